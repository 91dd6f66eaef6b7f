/*
 * Checks how the program reads its arguments and which X display it would use, by calling the
 * CommandLine and DisplayCheck functions directly with argument lists. Most tests are tables of an
 * input list and the expected answer, and the first list entry is the program path. The display
 * tests also set environment variables, because the answer depends on both sources. The texts
 * printed to the user are compared literally, so a change of wording must be made here too.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "shell/CommandLine.h"
#include "shell/DisplayCheck.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

// Test data columns store their values through QMetaType, so the enum is declared to it for the
// "expected" column.
Q_DECLARE_METATYPE(CommandLine::Request)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void request_data();
    void request();
    void unknownOptions_data();
    void unknownOptions();
    void usageLineNamesTheOptions();
    void xDisplayName_data();
    void xDisplayName();
    void unreachableDisplay();
};

void TestCommandLine::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Request>("expected");

    QTest::newRow("none") << QStringList {u"app"_s} << CommandLine::Request::Launch;
    // Launch flags do not alter the request; the app starts just as it does without arguments.
    QTest::newRow("flags") << QStringList {u"app"_s, u"--list"_s, u"--settings"_s} << CommandLine::Request::Launch;
    QTest::newRow("help") << QStringList {u"app"_s, u"--help"_s} << CommandLine::Request::Help;
    QTest::newRow("-h") << QStringList {u"app"_s, u"-h"_s} << CommandLine::Request::Help;
    QTest::newRow("version") << QStringList {u"app"_s, u"--version"_s} << CommandLine::Request::Version;
    QTest::newRow("-v") << QStringList {u"app"_s, u"-v"_s} << CommandLine::Request::Version;
    // The search does not stop at --list, and --version wins here over the --help that comes after
    // it.
    QTest::newRow("version among flags") << QStringList {u"app"_s, u"--list"_s, u"--version"_s, u"--help"_s}
                                         << CommandLine::Request::Version;
    // Only the program path is no request, whatever it is called.
    QTest::newRow("program named --help") << QStringList {u"--help"_s} << CommandLine::Request::Launch;
    // Options are matched with their letter case, so --HELP does not ask for help.
    QTest::newRow("other letter case") << QStringList {u"app"_s, u"--HELP"_s} << CommandLine::Request::Launch;
}

void TestCommandLine::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, expected);

    QCOMPARE(CommandLine::request(arguments), expected);
}

void TestCommandLine::unknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    // Neither the program path nor a known launch flag may be reported, so the expected list is
    // empty.
    QTest::newRow("launch flags") << QStringList {u"/usr/bin/quillet-todo"_s,
                                                  u"--autostart"_s,
                                                  u"--show-all"_s,
                                                  u"--list"_s,
                                                  u"--effects"_s,
                                                  u"--settings"_s}
                                  << QStringList();
    // Words without a leading dash are not options and are passed over.
    QTest::newRow("plain words") << QStringList {u"app"_s, u"购物 清单"_s, u"file.json"_s} << QStringList();
    // Only --foo and -x remain, in the order they were given.
    QTest::newRow("unknown") << QStringList {u"app"_s, u"--list"_s, u"--foo"_s, u"-x"_s, u"word"_s}
                             << QStringList {u"--foo"_s, u"-x"_s};
    QTest::newRow("other letter case") << QStringList {u"app"_s, u"--LIST"_s} << QStringList {u"--LIST"_s};
    // An option is compared as a whole, so a known flag with a value attached counts as unknown
    // and is reported with its value.
    QTest::newRow("flag with a value") << QStringList {u"app"_s, u"--list=1"_s} << QStringList {u"--list=1"_s};
}

void TestCommandLine::unknownOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    QCOMPARE(CommandLine::unknownOptions(arguments), expected);
}

void TestCommandLine::usageLineNamesTheOptions()
{
    QCOMPARE(CommandLine::usageLine({u"--foo"_s}),
             u"quillet-todo: unknown option --foo (usage: quillet-todo [--autostart | --show-all | --list | "
             "--effects | --settings] [--help] [--version])\n"_s);
    // Two or more unknown options switch the wording to the plural and are joined by spaces.
    QVERIFY(CommandLine::usageLine({u"--foo"_s, u"-x"_s}).startsWith(u"quillet-todo: unknown options --foo -x ("_s));
    QCOMPARE(CommandLine::versionText(), u"quillet-todo 2.1.1\n"_s);
    for (const QString &flag : {u"--autostart"_s, u"--show-all"_s, u"--list"_s, u"--effects"_s, u"--settings"_s})
        QVERIFY2(CommandLine::helpText().contains(flag), qPrintable(flag));
}

void TestCommandLine::xDisplayName_data()
{
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM
    QTest::addColumn<QStringList>("arguments");
    // Tells whether a display name is expected at all; the "expected" column is compared only when
    // this is true.
    QTest::addColumn<bool>("isX11");
    QTest::addColumn<QByteArray>("expected");

    const QStringList plain {u"app"_s};
    QTest::newRow("dxcb") << QByteArray("dxcb:xcb") << plain << true << QByteArray(":42");
    QTest::newRow("xcb") << QByteArray("xcb") << plain << true << QByteArray(":42");
    QTest::newRow("xcb fallbacks") << QByteArray("dxcb;xcb") << plain << true << QByteArray(":42");
    QTest::newRow("wayland") << QByteArray("wayland") << plain << false << QByteArray();
    // The first platform in the list decides. With "wayland;xcb" the later xcb does not make it an
    // X11 run, while "dxcb;xcb" above is one.
    QTest::newRow("wayland, then xcb") << QByteArray("wayland;xcb") << plain << false << QByteArray();
    QTest::newRow("offscreen") << QByteArray("offscreen") << plain << false << QByteArray();
    // The argument beats the environment: xcb is set there, but -platform offscreen leaves no X
    // display to name.
    QTest::newRow("-platform") << QByteArray("xcb") << QStringList {u"app"_s, u"-platform"_s, u"offscreen"_s} << false
                               << QByteArray();
    QTest::newRow("--platform") << QByteArray("offscreen") << QStringList {u"app"_s, u"--platform"_s, u"xcb"_s} << true
                                << QByteArray(":42");
    // The argument beats DISPLAY as well, giving :7 and not the :42 that the test sets.
    QTest::newRow("-display") << QByteArray("xcb") << QStringList {u"app"_s, u"-display"_s, u":7"_s} << true
                              << QByteArray(":7");
}

void TestCommandLine::xDisplayName()
{
    QFETCH(QByteArray, platform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, isX11);
    QFETCH(QByteArray, expected);

    // Both variables changed below are named to the guard before they are overwritten.
    EnvironmentGuard guard {"QT_QPA_PLATFORM", "DISPLAY"};
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", ":42");
    // An empty optional means that the platform does not use X11, which differs from an X11
    // platform whose display name is empty.
    const std::optional<QByteArray> display = DisplayCheck::xDisplayName(arguments);
    QCOMPARE(display.has_value(), isX11);
    // The optional may be read only when it holds a value. The comparison above leaves the test on
    // a mismatch, so isX11 is a sufficient check here.
    if (isX11)
        QCOMPARE(*display, expected);
}

void TestCommandLine::unreachableDisplay()
{
    // No X server answers on a display number this high.
    QVERIFY(!DisplayCheck::canConnect(":65000"));
    QCOMPARE(DisplayCheck::unreachableLine(":65000"), u"quillet-todo: cannot connect to the X display \":65000\"\n"_s);
    // An empty name gets a message of its own, which points at the unset variable and does not
    // quote an empty string.
    QCOMPARE(DisplayCheck::unreachableLine({}),
             u"quillet-todo: cannot connect to the X display: DISPLAY is not set\n"_s);
}

QUILLET_TEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
