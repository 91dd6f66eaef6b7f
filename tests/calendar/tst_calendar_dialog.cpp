#include "CalendarServerDouble.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// The dialog as the main window holds it: given the app, its message kept as the window's.
const QByteArray Scene = R"(
import QtQuick
import Quillet

Window {
    width: 960
    height: 680
    visible: true
    property string shownMessage

    SyncDateDialog {
        objectName: "syncDateDialog"
        appObject: app
        onSyncCompleted: message => shownMessage = message
    }
}
)";

// Searches depth first through childItems(), the visual tree, because findChild follows QObject
// parents, which need not match it. The parent itself is not tested, and null means that no item
// below it has the name.
QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The sync date dialog driving the real calendar sync: the picked day reaches the calendar
// server, the note keeps its calendar keys and the main window gets the message to show.
class TestCalendarDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pickedDayIsSynced();
};

void TestCalendarDialog::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestCalendarDialog::pickedDayIsSynced()
{
    TemporaryStore folder;
    QVERIFY(folder.makeStorageFolder());
    const QJsonObject note {{u"id"_s, u"1718000000000"_s},
                            {u"title"_s, u"周报"_s},
                            {u"createdDate"_s, u"2025-06-03T08:00:00"_s},
                            {u"updatedDate"_s, u"2025-06-03T08:00:00"_s},
                            {u"todos"_s,
                             QJsonArray {QJsonObject {{u"id"_s, u"11"_s}, {u"text"_s, u"买牛奶"_s}},
                                         QJsonObject {{u"id"_s, u"12"_s}, {u"text"_s, u"交周报"_s}}}}};
    QVERIFY(writeFile(folder.storageFile(u"notes.json"_s), QJsonDocument(QJsonArray {note}).toJson()));
    CalendarServerDouble server;
    QVERIFY(server.isServing());
    // Slow enough for the running sync to be seen.
    server.account().setScheduleReplyDelay(500);
    TodoApp app(folder.storageFolder());
    app.start();

    // Destruction runs in reverse order: the window goes first, then the component and the engine,
    // and last the app that the QML bindings refer to.
    QQmlEngine engine;
    // Has to be set before create(), since the scene binds appObject to this name while it is
    // being built.
    engine.rootContext()->setContextProperty(u"app"_s, &app);
    QQmlComponent component(&engine);
    component.setData(Scene, QUrl(u"qrc:/tst_calendar_dialog.qml"_s));
    // The caller owns what create() returns. If the scene does not load, the pointer is null and
    // the component's error text explains the failure.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QObject *dialog = window->contentItem()->findChild<QObject *>(u"syncDateDialog"_s);
    QVERIFY(dialog);

    QVERIFY(QMetaObject::invokeMethod(dialog, "openForNote", Q_ARG(QString, u"1718000000000"_s)));
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Fixes the page shown, so the test does not depend on today's date. Months count from 0 here,
    // so 2 is March. With Monday as the first column, the 1st lands in cell 6 and the 5th in cell
    // 6 + 4 = 10.
    dialog->setProperty("displayYear", 2026);
    dialog->setProperty("displayMonth", 2);
    const auto click = [&window](const QString &name) {
        QQuickItem *item = findItem(window->contentItem(), name);
        QVERIFY2(item, qPrintable(name));
        // The item's centre is in its own coordinates; mouseClick needs it relative to the window,
        // which the scene coordinates give.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    };
    // March 2026 starts on a Sunday: its 5th is the eleventh cell.
    click(u"dayCell_10"_s);
    click(u"syncNowButton"_s);

    // The dialog shows the sync running and turns a second one away.
    QQuickItem *syncNow = findItem(window->contentItem(), u"syncNowButton"_s);
    QVERIFY(syncNow);
    // Checked without waiting: the dialog must switch to its busy state on the click itself, well
    // before the first reply is due after 500 ms.
    QCOMPARE(syncNow->property("text").toString(), u"正在同步…"_s);
    QVERIFY(!syncNow->isEnabled());
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(window->property("shownMessage").toString(), QString());

    QTRY_COMPARE_WITH_TIMEOUT(window->property("shownMessage").toString(), u"已同步 2 条到系统日历"_s, 30000);
    // The dialog closes by itself after a successful sync, and its button is back to the idle text
    // for the next opening.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(syncNow->property("text").toString(), u"马上同步"_s);
    const QList<CalendarAccountDouble::Event> events = server.account().events();
    QCOMPARE(events.size(), 2);
    for (const CalendarAccountDouble::Event &event : events)
        QCOMPARE(event.start, u"20260305"_s);
    const QJsonObject stored = readJson(folder.storageFile(u"notes.json"_s)).array().first().toObject();
    for (const QJsonValue &todo : stored.value(u"todos"_s).toArray())
        QVERIFY(!todo.toObject().value(u"calendarScheduleId"_s).toString().isEmpty());
}

QUILLET_TEST_MAIN(TestCalendarDialog)
#include "tst_calendar_dialog.moc"
