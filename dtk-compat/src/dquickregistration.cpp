// The stand-in of DTK's Qt Quick module "org.deepin.dtk" 1.0: the singletons DTK and
// ApplicationHelper, the attached DWindow, and the controls, which are QML documents in
// this layer's own resources. Each QML engine gets its own small singleton objects that
// forward to the one application helper, so any number of engines can import the module.

#include "dquickapplicationhelper.h"
#include "dquickglobalobject.h"
#include "dquickwindow.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUrl>

namespace {

void registerQuickModule()
{
    using namespace Dtk::Quick;
    const char *uri = "org.deepin.dtk";
    qmlRegisterSingletonType<QuickGlobalObject>(
        uri, 1, 0, "DTK", [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new QuickGlobalObject(engine); });
    qmlRegisterSingletonType<QuickApplicationHelper>(
        uri, 1, 0, "ApplicationHelper", [](QQmlEngine *, QJSEngine *) -> QObject * {
            return new QuickApplicationHelper;
        });
    qmlRegisterUncreatableType<DQuickWindow>(uri, 1, 0, "DWindow", QStringLiteral("DWindow is attached to windows"));

    const char *controls[] = {
        "ApplicationWindow",
        "TitleBar",
        "Menu",
        "MenuItem",
        "MenuSeparator",
        "Button",
        "IconButton",
        "RecommandButton",
        "Switch",
    };
    for (const char *name : controls) {
        const QUrl url(QStringLiteral("qrc:/dtk-compat/") + QLatin1String(name) + QStringLiteral(".qml"));
        qmlRegisterType(url, uri, 1, 0, name);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerQuickModule)
