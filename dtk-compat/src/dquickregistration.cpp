// The stand-in of DTK's Qt Quick module "org.deepin.dtk" 1.0: the singletons DTK and
// ApplicationHelper, through which the scenes follow the desktop's light or dark theme.
// Each QML engine gets its own small objects that forward to the one application helper, so
// any number of engines can import the module.

#include "dguiapplicationhelper.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace {

using Helper = Dtk::Gui::DGuiApplicationHelper;

// QML's "ApplicationHelper": the helper's palette and theme types with its ColorType values.
class QuickApplicationHelper final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ColorType themeType READ themeType NOTIFY themeTypeChanged)
    Q_PROPERTY(ColorType paletteType READ paletteType WRITE setPaletteType NOTIFY paletteTypeChanged)

public:
    enum ColorType {
        UnknownType = Helper::UnknownType,
        LightType = Helper::LightType,
        DarkType = Helper::DarkType,
    };
    Q_ENUM(ColorType)

    QuickApplicationHelper()
    {
        connect(Helper::instance(), &Helper::themeTypeChanged, this, &QuickApplicationHelper::themeTypeChanged);
        connect(Helper::instance(), &Helper::paletteTypeChanged, this, &QuickApplicationHelper::paletteTypeChanged);
    }

    ColorType themeType() const { return static_cast<ColorType>(Helper::instance()->themeType()); }
    ColorType paletteType() const { return static_cast<ColorType>(Helper::instance()->paletteType()); }

public Q_SLOTS:
    void setPaletteType(ColorType paletteType)
    {
        Helper::instance()->setPaletteType(static_cast<Helper::ColorType>(paletteType));
    }

Q_SIGNALS:
    void themeTypeChanged();
    void paletteTypeChanged();
};

// QML's "DTK": the global object; only the theme type is provided.
class QuickGlobalObject final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QuickApplicationHelper::ColorType themeType READ themeType NOTIFY themeTypeChanged)

public:
    QuickGlobalObject()
    {
        connect(Helper::instance(), &Helper::themeTypeChanged, this, &QuickGlobalObject::themeTypeChanged);
    }

    QuickApplicationHelper::ColorType themeType() const
    {
        return static_cast<QuickApplicationHelper::ColorType>(Helper::instance()->themeType());
    }

Q_SIGNALS:
    void themeTypeChanged();
};

void registerQuickModule()
{
    const char *uri = "org.deepin.dtk";
    qmlRegisterSingletonType<QuickGlobalObject>(
        uri, 1, 0, "DTK", [](QQmlEngine *, QJSEngine *) -> QObject * { return new QuickGlobalObject; });
    qmlRegisterSingletonType<QuickApplicationHelper>(
        uri, 1, 0, "ApplicationHelper", [](QQmlEngine *, QJSEngine *) -> QObject * {
            return new QuickApplicationHelper;
        });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerQuickModule)

#include "dquickregistration.moc"
