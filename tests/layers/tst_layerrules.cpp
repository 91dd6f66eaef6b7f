/*
 * Checks the layer rules and the applier without a window manager. Table-driven tests pin down how
 * layer names are normalized, cycled and turned into window flags. The others run the applier on
 * plain windows and mostly use RecordingHints to see when hints are written and for which layer.
 * Because some writes are delayed, the tests distinguish what is recorded right after a call from
 * what is added once the event loop has run.
 */
#include "LayerTestSupport.h"
#include "TestMain.h"
#include "platform/WindowHints.h"
#include "records/NoteRecords.h"
#include "windows/WindowLayers.h"

#include <QRegularExpression>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace LayerTestSupport;

// Layer names, flags and the applying routine without a window manager (offscreen platform).
class TestLayerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void normalizeWindowLayer_data();
    void normalizeWindowLayer();
    void nextWindowLayer_data();
    void nextWindowLayer();
    void cycleReturnsToStartAfterThreeSteps();
    void layerWindowFlags_data();
    void layerWindowFlags();

    void hiddenWindowGetsFlagsButStaysHidden_data();
    void hiddenWindowGetsFlagsButStaysHidden();
    void visibleWindowGetsHintsThreeTimes_data();
    void visibleWindowGetsHintsThreeTimes();
    void unchangedFlagsAreNotRewritten();
    void delayedHintsVanishWithTheWindow();
    void nullWindowIsIgnored();
    void platformWithoutHintsStillGetsFlags();
};

void TestLayerRules::init()
{
    // Makes any warning fail the test, so a test that expects one has to announce it with
    // ignoreMessage().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// Names match exactly: there is no case folding and no trimming, so "Top" and " top" fall back to
// "normal" just as empty, null and unknown names do.
void TestLayerRules::normalizeWindowLayer_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("top") << u"top"_s << u"top"_s;
    QTest::newRow("bottom") << u"bottom"_s << u"bottom"_s;
    QTest::newRow("normal") << u"normal"_s << u"normal"_s;
    QTest::newRow("other case") << u"Top"_s << u"normal"_s;
    QTest::newRow("upper case") << u"BOTTOM"_s << u"normal"_s;
    QTest::newRow("padded") << u" top"_s << u"normal"_s;
    QTest::newRow("empty") << u""_s << u"normal"_s;
    QTest::newRow("null") << QString() << u"normal"_s;
    QTest::newRow("unknown") << u"x"_s << u"normal"_s;
}

void TestLayerRules::normalizeWindowLayer()
{
    QFETCH(QString, layer);
    QFETCH(QString, expected);

    QCOMPARE(NoteRecords::normalizeWindowLayer(layer), expected);
}

// The cycle is normal, bottom, top and back to normal. A name that is not known counts as
// "normal", so its successor is "bottom" and not "normal" itself.
void TestLayerRules::nextWindowLayer_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("normal") << u"normal"_s << u"bottom"_s;
    QTest::newRow("bottom") << u"bottom"_s << u"top"_s;
    QTest::newRow("top") << u"top"_s << u"normal"_s;
    QTest::newRow("other case counts as normal") << u"Top"_s << u"bottom"_s;
    QTest::newRow("empty counts as normal") << QString() << u"bottom"_s;
}

void TestLayerRules::nextWindowLayer()
{
    QFETCH(QString, layer);
    QFETCH(QString, expected);

    QCOMPARE(WindowLayers::nextWindowLayer(layer), expected);
}

void TestLayerRules::cycleReturnsToStartAfterThreeSteps()
{
    // Feeds each result back in, so the test also proves that every returned name is a valid input
    // for the next step.
    QStringList visited;
    QString layer = u"normal"_s;
    for (int step = 0; step < 3; ++step) {
        layer = WindowLayers::nextWindowLayer(layer);
        visited.append(layer);
    }
    QCOMPARE(visited, QStringList({u"bottom"_s, u"top"_s, u"normal"_s}));
}

// The last column holds what the layer adds to the common note flags. An open launcher takes the
// stay-on-top hint away from "top" and makes no difference to "normal" and "bottom".
void TestLayerRules::layerWindowFlags_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("launcherVisible");
    QTest::addColumn<Qt::WindowFlags>("added");

    const Qt::WindowFlags none;
    QTest::newRow("top") << u"top"_s << false << Qt::WindowFlags(Qt::WindowStaysOnTopHint);
    QTest::newRow("top, launcher open") << u"top"_s << true << none;
    QTest::newRow("normal") << u"normal"_s << false << none;
    QTest::newRow("normal, launcher open") << u"normal"_s << true << none;
    QTest::newRow("bottom") << u"bottom"_s << false << Qt::WindowFlags(Qt::WindowStaysOnBottomHint);
    QTest::newRow("bottom, launcher open") << u"bottom"_s << true << Qt::WindowFlags(Qt::WindowStaysOnBottomHint);
    QTest::newRow("unknown") << u"Top"_s << false << none;
}

void TestLayerRules::layerWindowFlags()
{
    QFETCH(QString, layer);
    QFETCH(bool, launcherVisible);
    QFETCH(Qt::WindowFlags, added);

    // Spelled out here instead of taken from noteWindowFlags(), so that a change to the common
    // flags is noticed. For "bottom" the expected value is this base plus WindowStaysOnBottomHint.
    const Qt::WindowFlags base = Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    QCOMPARE(WindowLayers::noteWindowFlags(), base);
    QCOMPARE(WindowLayers::layerWindowFlags(layer, launcherVisible), base | added);
}

void TestLayerRules::hiddenWindowGetsFlagsButStaysHidden_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("shownBefore");

    for (const QString &layer : {u"top"_s, u"normal"_s, u"bottom"_s}) {
        QTest::addRow("%s, never shown", qPrintable(layer)) << layer << false;
        QTest::addRow("%s, hidden again", qPrintable(layer)) << layer << true;
    }
}

void TestLayerRules::hiddenWindowGetsFlagsButStaysHidden()
{
    QFETCH(QString, layer);
    QFETCH(bool, shownBefore);

    // Shared with the applier, so that the test can still read the record after handing the object
    // over.
    auto hints = std::make_shared<RecordingHints>();
    const WindowLayerApplier applier(hints);
    QWindow window;
    // Starts from flags that differ from those of every layer, so that applying the layer is a
    // real change and triggers the write counted below.
    window.setFlags(Qt::Window);
    const QRect geometry(140, 90, 280, 400);
    window.setGeometry(geometry);
    // Setting flags on a window that was visible once must not bring it back, which is why both
    // histories are tried.
    if (shownBefore) {
        window.show();
        window.hide();
    }

    // Asks for activation on purpose: for a hidden window it must have no visible effect.
    applier.applyWindowLayer(&window, layer, false, true);

    QVERIFY(!window.isVisible());
    QCOMPARE(window.flags(), WindowLayers::layerWindowFlags(layer, false));
    QCOMPARE(window.geometry(), geometry);
    // Only the write that follows the flag change: nothing is repeated for a hidden window.
    QCOMPARE(hints->layers, QList<QString>({layer}));
}

// The second column is the layer that the hints receive. "Bottom" with a capital is not a known
// name, so the applier has to pass on "normal" and not the raw text.
void TestLayerRules::visibleWindowGetsHintsThreeTimes_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("writtenLayer");

    QTest::newRow("top") << u"top"_s << u"top"_s;
    QTest::newRow("normal") << u"normal"_s << u"normal"_s;
    QTest::newRow("bottom") << u"bottom"_s << u"bottom"_s;
    QTest::newRow("unknown") << u"Bottom"_s << u"normal"_s;
}

void TestLayerRules::visibleWindowGetsHintsThreeTimes()
{
    QFETCH(QString, layer);
    QFETCH(QString, writtenLayer);

    auto hints = std::make_shared<RecordingHints>();
    const WindowLayerApplier applier(hints);
    QWindow window;
    const QRect geometry(300, 200, 260, 320);
    window.setGeometry(geometry);
    window.show();
    // Depends on the written layer, as the row with "Bottom" is treated as "normal" and is not
    // lowered. Each ignoreMessage() call covers one message and fails the test if it does not
    // come, so the loop also checks that the window is lowered three times.
    if (writtenLayer == u"bottom"_s) {
        // Now, on the next turn and 120 ms later; this platform has no stacking.
        for (int call = 0; call < 3; ++call)
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support lower()");
    }

    // Returns without running the event loop, so right after it the list holds just the two
    // immediate writes.
    applier.applyWindowLayer(&window, layer, false, false);

    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), geometry);
    QCOMPARE(window.flags(), WindowLayers::layerWindowFlags(layer, false));
    // One write after the flag change, then now, on the next turn and 160 ms later.
    QCOMPARE(hints->layers.size(), 2);
    // Polling runs the event loop, which lets the delayed writes happen. The last one comes after
    // the final lowering at 120 ms, so all three expected warnings have appeared by then.
    QTRY_COMPARE(hints->layers.size(), 4);
    QCOMPARE(hints->layers, QList<QString>(4, writtenLayer));
}

// The window already has the flags of "top" and is hidden. No flag change means no write after it,
// and a hidden window gets no repetitions, so the record stays empty.
void TestLayerRules::unchangedFlagsAreNotRewritten()
{
    auto hints = std::make_shared<RecordingHints>();
    const WindowLayerApplier applier(hints);
    QWindow window;
    window.setFlags(WindowLayers::layerWindowFlags(u"top"_s, false));

    applier.applyWindowLayer(&window, u"top"_s, false, false);

    QVERIFY(hints->layers.isEmpty());
}

void TestLayerRules::delayedHintsVanishWithTheWindow()
{
    auto hints = std::make_shared<RecordingHints>();
    const WindowLayerApplier applier(hints);
    auto window = std::make_unique<QWindow>();
    // Visible, because repeated hints are what this test is about and a hidden window would not
    // get them.
    window->show();

    applier.applyLayerHints(window.get(), u"bottom"_s);
    // Destroys the window before the event loop has run, so that both repetitions are still
    // pending. The write made during the call itself stays as the single entry.
    window.reset();
    // Waits past the last repetition; none of them may reach the destroyed window.
    QTest::qWait(400);

    QCOMPARE(hints->layers, QList<QString>({u"bottom"_s}));
}

void TestLayerRules::nullWindowIsIgnored()
{
    auto hints = std::make_shared<RecordingHints>();
    const WindowLayerApplier applier(hints);

    // Both entry points accept a null window, and activation is requested to cover that path too.
    applier.applyWindowLayer(nullptr, u"top"_s, false, true);
    applier.applyLayerHints(nullptr, u"top"_s);
    // Runs the pending events once, so that a write postponed to the next turn would show up in
    // the record.
    QTest::qWait(0);

    QVERIFY(hints->layers.isEmpty());
}

void TestLayerRules::platformWithoutHintsStillGetsFlags()
{
    // Takes the hints that the factory provides on this platform instead of a recording double.
    // There is no record to inspect, so the test looks at the window itself: new flags, same
    // geometry, still visible.
    const WindowLayerApplier applier(createWindowHints());
    QWindow window;
    const QRect geometry(10, 20, 240, 200);
    window.setGeometry(geometry);
    window.show();

    applier.applyWindowLayer(&window, u"top"_s, false, false);

    QCOMPARE(window.flags(), WindowLayers::layerWindowFlags(u"top"_s, false));
    QCOMPARE(window.geometry(), geometry);
    QVERIFY(window.isVisible());
}

QUILLET_TEST_MAIN(TestLayerRules)
#include "tst_layerrules.moc"
