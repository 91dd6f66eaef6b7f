/*
 * Works out whether the application looks light or dark, announces changes and loads translations.
 * A palette type set by the application wins; while it is UnknownType, the theme follows the
 * window colour of the application palette. Palette events and setPaletteType() both end in
 * updateThemeType(), which compares the fresh result with the last announced one and signals only
 * a difference.
 */
#include "dguiapplicationhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

namespace Dtk::Gui {

namespace {

// Window colours lighter than this read as a light theme.
constexpr int LightWindowLightness = 191;

QStringList translationDirs()
{
    QStringList dirs;
    const QString appName = QCoreApplication::applicationName();
    for (const QString &dataDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << dataDir + QLatin1Char('/') + appName + QStringLiteral("/translations");
    dirs << QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    dirs << QDir::currentPath() + QStringLiteral("/translations");
    return dirs;
}

// Locales form the outer loop, so a preferred locale found in the last directory still beats a
// fallback locale in the first. The first file that loads ends the search for this name.
bool installTranslation(const QString &name, const QList<QLocale> &locales, const QStringList &dirs)
{
    for (const QLocale &locale : locales) {
        for (const QString &dir : dirs) {
            auto *translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(name + QLatin1Char('_') + locale.name(), dir)) {
                QCoreApplication::installTranslator(translator);
                return true;
            }
            delete translator;
        }
    }
    return false;
}

} // namespace

DGuiApplicationHelper::DGuiApplicationHelper()
{
    m_themeType = themeType();
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

bool DGuiApplicationHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        updateThemeType();
    return QObject::eventFilter(watched, event);
}

DGuiApplicationHelper *DGuiApplicationHelper::instance()
{
    // The helper is a child of the application and dies with it; the QPointer then reads null, so
    // a later call builds a new helper instead of returning a dangling pointer.
    static QPointer<DGuiApplicationHelper> helper;
    if (!helper) {
        helper = new DGuiApplicationHelper;
        helper->setParent(QCoreApplication::instance());
    }
    return helper;
}

DGuiApplicationHelper::ColorType DGuiApplicationHelper::themeType() const
{
    if (m_paletteType != UnknownType)
        return m_paletteType;
    const int lightness = QGuiApplication::palette().window().color().lightness();
    // QColor lightness runs from 0 to 255, and the threshold itself counts as dark: 191 gives
    // DarkType, 192 gives LightType.
    return lightness > LightWindowLightness ? LightType : DarkType;
}

DGuiApplicationHelper::ColorType DGuiApplicationHelper::paletteType() const
{
    return m_paletteType;
}

void DGuiApplicationHelper::setPaletteType(ColorType paletteType)
{
    if (!qGuiApp) {
        qWarning("DGuiApplicationHelper::setPaletteType: no application object yet");
        return;
    }
    if (paletteType == m_paletteType)
        return;
    m_paletteType = paletteType;
    Q_EMIT paletteTypeChanged(m_paletteType);
    // The effective theme may stay the same, for instance when LightType is set over an already
    // light palette; then only the palette type signal goes out.
    updateThemeType();
}

void DGuiApplicationHelper::updateThemeType()
{
    const ColorType current = themeType();
    if (current == m_themeType)
        return;
    // A caller that blocks our signals while it sets the palette type still wants the scenes
    // to follow the new theme: announce it once the signals flow again.
    if (signalsBlocked()) {
        // m_themeType keeps its old value here, so the queued run still sees the difference. That
        // run computes the theme afresh and stays silent if it has changed back meanwhile.
        QMetaObject::invokeMethod(this, &DGuiApplicationHelper::updateThemeType, Qt::QueuedConnection);
        return;
    }
    m_themeType = current;
    Q_EMIT themeTypeChanged(m_themeType);
}

bool DGuiApplicationHelper::loadTranslator(const QList<QLocale> &localeFallback)
{
    if (!QCoreApplication::instance())
        return false;
    const QStringList dirs = translationDirs();
    bool loaded = false;
    // The install call stands left of the || so that it runs for each name even after an earlier
    // one has loaded.
    for (const QString &name : {QStringLiteral("qt"), QStringLiteral("qtbase"), QCoreApplication::applicationName()})
        loaded = installTranslation(name, localeFallback, dirs) || loaded;
    return loaded;
}

} // namespace Dtk::Gui
