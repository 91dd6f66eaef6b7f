/*
 * Qt Test cases for the defaults that a launch writes into its own environment: platform plugin,
 * input method, render loop, Quick backend and Quick Controls style. An unset and an empty
 * variable both count as no choice. A value the user set stays, except that xcb becomes dxcb:xcb
 * when the dxcb plugin is available. Device, plugin and style folders are passed in as temporary
 * folders, so the results do not depend on the machine. The environment belongs to the whole
 * process, so init() puts the variables under a guard before each row and cleanup() drops it
 * afterwards.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "shell/StartupEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// The variables that the cases change or read. applyDefaults() loops over the array, but init()
// lists the entries by index, so a new one has to be added there as well.
const char *const Variables[] = {"QT_QPA_PLATFORM",
                                 "QT_IM_MODULE",
                                 "XMODIFIERS",
                                 "GTK_IM_MODULE",
                                 "QSG_RENDER_LOOP",
                                 "QT_QUICK_BACKEND",
                                 "QT_QUICK_CONTROLS_STYLE"};

// Creates each relative path in `files` under `root`, with its folders.
bool createFiles(const QString &root, const QStringList &files)
{
    // Stops at the first failure and leaves what was made so far. An empty list succeeds and
    // leaves `root` as it is. mkpath() accepts an existing folder, so several files may share one.
    for (const QString &file : files) {
        const QString path = root + u'/' + file;
        if (!QDir().mkpath(QFileInfo(path).path()) || !writeFile(path, "x"))
            return false;
    }
    return true;
}

} // namespace

class TestStartupEnvironment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void applyDefaults_data();
    void applyDefaults();
    void rendererDefault_data();
    void rendererDefault();
    void platformPluginAvailable_data();
    void platformPluginAvailable();
    void quickControlsStyle_data();
    void quickControlsStyle();

private:
    // Has to outlive init() and last through the test function, so it is a member behind a pointer
    // and not a local guard.
    std::unique_ptr<EnvironmentGuard> m_environment;
};

void TestStartupEnvironment::init()
{
    // No case here announces a warning, so a single one from the code under test fails the row.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // An initializer list cannot be built from an array, hence the entries one by one. Its type is
    // spelled out because make_unique() cannot deduce it from bare braces.
    m_environment = std::make_unique<EnvironmentGuard>(std::initializer_list<const char *> {
        Variables[0], Variables[1], Variables[2], Variables[3], Variables[4], Variables[5], Variables[6]});
}

void TestStartupEnvironment::cleanup()
{
    // Qt Test calls cleanup() after a failed row too, so the guard is dropped however the row
    // ended.
    m_environment.reset();
}

void TestStartupEnvironment::applyDefaults_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("dxcbAvailable");
    QTest::addColumn<QByteArray>("after");

    const QByteArray platform("QT_QPA_PLATFORM");
    QTest::newRow("platform unset, dxcb") << platform << false << QByteArray() << true << QByteArray("dxcb:xcb");
    QTest::newRow("platform unset, no dxcb") << platform << false << QByteArray() << false << QByteArray("xcb");
    QTest::newRow("platform empty, dxcb") << platform << true << QByteArray() << true << QByteArray("dxcb:xcb");
    QTest::newRow("platform empty, no dxcb") << platform << true << QByteArray() << false << QByteArray("xcb");
    // An explicit xcb is handled like no choice at all: it gives dxcb:xcb with the plugin and
    // plain xcb without it.
    QTest::newRow("platform xcb, dxcb") << platform << true << QByteArray("xcb") << true << QByteArray("dxcb:xcb");
    QTest::newRow("platform xcb, no dxcb") << platform << true << QByteArray("xcb") << false << QByteArray("xcb");
    // Any dxcb plugin is beside the point once another platform is named: wayland stays although
    // dxcb is available.
    QTest::newRow("platform wayland") << platform << true << QByteArray("wayland") << true << QByteArray("wayland");
    QTest::newRow("platform offscreen") << platform << true << QByteArray("offscreen") << false
                                        << QByteArray("offscreen");

    // The plugin flag differs between this row and the next, yet both give fcitx: it has no
    // bearing on the input method.
    QTest::newRow("input method unset") << QByteArray("QT_IM_MODULE") << false << QByteArray() << true
                                        << QByteArray("fcitx");
    QTest::newRow("input method empty") << QByteArray("QT_IM_MODULE") << true << QByteArray() << false
                                        << QByteArray("fcitx");
    QTest::newRow("input method ibus") << QByteArray("QT_IM_MODULE") << true << QByteArray("ibus") << true
                                       << QByteArray("ibus");
    // This variable takes the form @im=name, unlike the two input method variables that hold the
    // bare name.
    QTest::newRow("xmodifiers empty") << QByteArray("XMODIFIERS") << true << QByteArray() << true
                                      << QByteArray("@im=fcitx");
    QTest::newRow("xmodifiers ibus") << QByteArray("XMODIFIERS") << true << QByteArray("@im=ibus") << true
                                     << QByteArray("@im=ibus");
    QTest::newRow("gtk input method unset")
        << QByteArray("GTK_IM_MODULE") << false << QByteArray() << true << QByteArray("fcitx");
    QTest::newRow("gtk input method ibus")
        << QByteArray("GTK_IM_MODULE") << true << QByteArray("ibus") << false << QByteArray("ibus");
    QTest::newRow("render loop empty") << QByteArray("QSG_RENDER_LOOP") << true << QByteArray() << true
                                       << QByteArray("basic");
    QTest::newRow("render loop threaded")
        << QByteArray("QSG_RENDER_LOOP") << true << QByteArray("threaded") << true << QByteArray("threaded");
}

void TestStartupEnvironment::applyDefaults()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, isSet);
    QFETCH(QByteArray, before);
    QFETCH(bool, dxcbAvailable);
    QFETCH(QByteArray, after);

    // Clears all of them, so that settings of the session running the tests cannot leak into the
    // result.
    for (const char *name : Variables)
        qunsetenv(name);
    if (isSet)
        qputenv(variable.constData(), before);

    StartupEnvironment::applyDefaults(dxcbAvailable);
    QCOMPARE(qgetenv(variable.constData()), after);
}

void TestStartupEnvironment::rendererDefault_data()
{
    QTest::addColumn<QStringList>("driFiles");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QStringList renderNode {u"card0"_s, u"renderD128"_s};
    const QStringList displayOnly {u"card0"_s};
    // With a render node present the variable is left alone, so an empty value is expected
    // afterwards.
    QTest::newRow("render node") << renderNode << false << QByteArray() << QByteArray();
    // card0 by itself does not count as a render node, so this row ends like the one without
    // devices.
    QTest::newRow("display only") << displayOnly << false << QByteArray() << QByteArray("software");
    QTest::newRow("no devices") << QStringList() << false << QByteArray() << QByteArray("software");
    QTest::newRow("no devices, empty") << QStringList() << true << QByteArray() << QByteArray("software");
    QTest::newRow("no devices, user choice") << QStringList() << true << QByteArray("rhi") << QByteArray("rhi");
}

void TestStartupEnvironment::rendererDefault()
{
    QFETCH(QStringList, driFiles);
    QFETCH(bool, isSet);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    // Plain files stand in for the device nodes. That is enough because the check goes by what the
    // folder lists.
    QVERIFY(createFiles(dir.path(), driFiles));
    qunsetenv("QT_QUICK_BACKEND");
    if (isSet)
        qputenv("QT_QUICK_BACKEND", before);

    StartupEnvironment::applyRendererDefault(StartupEnvironment::renderNodeAvailable(dir.path()));
    // qgetenv() returns an empty array for an unset variable and for an empty one, so the render
    // node row accepts either.
    QCOMPARE(qgetenv("QT_QUICK_BACKEND"), after);
}

void TestStartupEnvironment::platformPluginAvailable_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("available");

    QTest::newRow("plugin present") << QStringList {u"plugins/platforms/libdxcb.so"_s} << true;
    QTest::newRow("no plugin") << QStringList {u"plugins/platforms/libqxcb.so"_s} << false;
    // The file has the right name but lies directly in the plugin folder. Only its `platforms`
    // subfolder counts.
    QTest::newRow("wrong folder") << QStringList {u"plugins/libdxcb.so"_s} << false;
    QTest::newRow("in a later folder") << QStringList {u"later/platforms/libdxcb.so"_s} << true;
}

void TestStartupEnvironment::platformPluginAvailable()
{
    QFETCH(QStringList, files);
    QFETCH(bool, available);

    QTemporaryDir dir;
    QVERIFY(createFiles(dir.path(), files));
    // The first folder is never made, so the search has to pass over it and go on. The last row is
    // found only in the third.
    const QStringList dirs {dir.path() + u"/missing"_s, dir.path() + u"/plugins"_s, dir.path() + u"/later"_s};
    QCOMPARE(StartupEnvironment::platformPluginAvailable(u"dxcb"_s, dirs), available);
}

void TestStartupEnvironment::quickControlsStyle_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("userChoice");
    QTest::addColumn<QByteArray>("applied");

    const QStringList chameleon {u"Chameleon/qmldir"_s};
    QTest::newRow("chameleon installed") << chameleon << u"Chameleon"_s << QByteArray() << QByteArray("Chameleon");
    // A style counts as installed only with its qmldir file. Other QML files in the folder are not
    // enough.
    QTest::newRow("folder without qmldir")
        << QStringList {u"Chameleon/Button.qml"_s} << u"Basic"_s << QByteArray() << QByteArray("Basic");
    // Only Chameleon is looked for: an installed Fusion is not picked, and the result falls back
    // to Basic.
    QTest::newRow("other styles only") << QStringList {u"Fusion/qmldir"_s} << u"Basic"_s << QByteArray()
                                       << QByteArray("Basic");
    QTest::newRow("nothing") << QStringList() << u"Basic"_s << QByteArray() << QByteArray("Basic");
    // The lookup still answers Chameleon here. Only applying the style respects the user's choice,
    // hence the two different expected values.
    QTest::newRow("the user's choice stays")
        << chameleon << u"Chameleon"_s << QByteArray("Fusion") << QByteArray("Fusion");
}

void TestStartupEnvironment::quickControlsStyle()
{
    QFETCH(QStringList, files);
    QFETCH(QString, style);
    QFETCH(QByteArray, userChoice);
    QFETCH(QByteArray, applied);

    QTemporaryDir empty;
    QTemporaryDir dir;
    QVERIFY(createFiles(dir.path(), files));
    // The first folder holds nothing, so Chameleon is found only if the search goes on to the
    // second.
    QCOMPARE(StartupEnvironment::quickControlsStyle({empty.path(), dir.path()}), style);

    qunsetenv("QT_QUICK_CONTROLS_STYLE");
    // An empty `userChoice` means that the variable stays unset. Unlike the cases above, this one
    // has no row for a variable set to nothing.
    if (!userChoice.isEmpty())
        qputenv("QT_QUICK_CONTROLS_STYLE", userChoice);
    StartupEnvironment::applyQuickControlsStyle({empty.path(), dir.path()});
    QCOMPARE(qgetenv("QT_QUICK_CONTROLS_STYLE"), applied);
}

QUILLET_TEST_GUILESS_MAIN(TestStartupEnvironment)
#include "tst_startupenvironment.moc"
