// The effects in the app on the test session's display: the fiftieth todo dissolves the real
// main window 220 ms later, once, and brings it back where it was; the test panel plays the
// fireworks.

#include "EditingSupport.h"
#include "EffectViews.h"
#include "EffectsLog.h"
#include "TestMain.h"
#include "X11Probe.h"
#include "app/TodoApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace EditingSupport;
using namespace EffectViews;

constexpr int PowderDelayMs = 220;

QJsonArray notesWithTodos(int count)
{
    QJsonArray todos;
    for (int i = 0; i < count; ++i)
        todos.append(todo(u"t%1"_s.arg(i), u"todo %1"_s.arg(i)));
    return {note(u"n1"_s, u"Many"_s, todos)};
}

} // namespace

class EffectsAppTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fiftiethTodoDissolvesTheMainWindowOnce()
    {
        EffectsLog::Collector log;
        StartedApp fixture(notesWithTodos(49));
        QVERIFY(fixture.isValid());
        fixture.app.showListWindow();
        QWindow *main = fixture.app.listWindow();
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Moved by the user through the window manager, as a drag does.
        const QPoint placed(300, 150);
        X11Probe::requestMove(main->winId(), placed);
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::rootGeometry(main->winId()).topLeft(), placed, X11Probe::WaitMs);
        log.clear();

        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!fixture.app.addTodoToNote(u"n1"_s, u"the fiftieth"_s).isEmpty());
        QCOMPARE(log.count(u"effects: trigger powder"_s), 0);
        QTRY_COMPARE(log.count(u"effects: trigger powder"_s), 1);
        QVERIFY(elapsed.elapsed() >= PowderDelayMs);
        QTRY_COMPARE(log.count(u"effects: show overlay \"powder\""_s), 1);
        QVERIFY(!main->isVisible());
        finishEffect(viewOf(u"qrc:/qt-project.org/imports/Quillet/effects/EffectOverlayWindow.qml"_s), PowderMs);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(main->isVisible());
        QCOMPARE(fixture.app.listWindow(), main);
        // Where it was, not where the window manager puts a new window.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_COMPARE_WITH_TIMEOUT(X11Probe::rootGeometry(main->winId()).topLeft(), placed, X11Probe::WaitMs);

        // The 51st earns nothing; the overlay of the 50th came once.
        QVERIFY(!fixture.app.addTodoToNote(u"n1"_s, u"the fifty-first"_s).isEmpty());
        QTest::qWait(2 * PowderDelayMs);
        QCOMPARE(log.count(u"effects: trigger powder"_s), 1);
        QCOMPARE(log.count(u"effects: show overlay"_s), 1);
    }

    void testPanelPlaysFireworks()
    {
        EffectsLog::Collector log;
        StartedApp fixture(notesWithTodos(3));
        QVERIFY(fixture.isValid());

        fixture.app.showEffectsTestWindow();
        QQuickView *panel = viewOf(u"qrc:/qt-project.org/imports/Quillet/effects/EffectsTestWindow.qml"_s);
        QVERIFY(panel);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->rootContext()->contextProperty(u"app"_s).value<QObject *>(), &fixture.app);
        fixture.app.showEffectsTestWindow();
        QCOMPARE(viewOf(u"qrc:/qt-project.org/imports/Quillet/effects/EffectsTestWindow.qml"_s), panel);

        click(panel, "fireworksButton");
        QCOMPARE(log.count(u"effects: trigger fireworks"_s), 1);
        QQuickView *overlay = viewOf(u"qrc:/qt-project.org/imports/Quillet/effects/EffectOverlayWindow.qml"_s);
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), QGuiApplication::primaryScreen()->geometry());

        click(panel, "closeButton");
        QTRY_VERIFY(!panel->isVisible());
    }
};

QUILLET_TEST_MAIN(EffectsAppTest)
#include "tst_effectsapp.moc"
