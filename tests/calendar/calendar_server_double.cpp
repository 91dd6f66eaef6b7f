// The calendar data server double as a program, for the bus to start on demand (D-Bus
// activation). CALENDAR_DOUBLE_MODE in the activation environment picks its behaviour:
// "exit" leaves at once without taking the name, anything else serves the Chinese type list.

#include "CalendarAccountDouble.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("CALENDAR_DOUBLE_MODE") == "exit"_L1)
        return 1;

    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto account = std::make_unique<CalendarAccountDouble>();
    if (!bus.registerVirtualObject(u"/com/deepin/dataserver/Calendar"_s, account.get(), QDBusConnection::SubPath)
        || !bus.registerService(u"com.deepin.dataserver.Calendar"_s)) {
        return 1;
    }
    // Activated services outlive a test's bus unless they notice it went away.
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected())
            QCoreApplication::quit();
    });
    busCheck.start(1000);
    const int status = QCoreApplication::exec();
    bus.unregisterObject(u"/com/deepin/dataserver/Calendar"_s, QDBusConnection::UnregisterTree);
    return status;
}
