/*
 * Runs AssistantHandOff::sendPromptToUosAi() against an AssistantDouble on the session bus and
 * fake xdotool and gtk-launch scripts that log their calls to files. The prompt goes over D-Bus
 * first; if that call fails or times out, a shell script pastes it from the clipboard into the
 * assistant's window through xdotool. usePath() has to run before the hand-off so that the fakes
 * are found, and cleanup() puts the search path back. The tests compare the returned text, the
 * recorded calls and the clipboard, which must end with its earlier content.
 */
#include "AssistantDouble.h"
#include "TestMain.h"
#include "summary/AssistantHandOff.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Sent = u"已发送到 UOS AI 助手"_s;
const QString Failed = u"发送到Quillet同学失败，请稍后重试"_s;
const QString Busy = u"正在发送到Quillet同学，请稍候"_s;
// Added after the cut, so it does not count towards the 12000 units kept of the prompt.
const QString TruncationNote = u"\n\n（内容较多，已自动截断，请基于以上内容总结。）"_s;
// Differs from every prompt sent here, so a clipboard that was not restored shows up.
const QString EarlierClipboard = u"剪贴板里原来的文字"_s;
// Holds a line break, quotes, a command substitution, backticks and a place marker. A shell or
// QString::arg() would change these if the text ever became part of a script or a format, so a
// whole arrival proves that it did not.
const QString Prompt = u"请总结：\n1. [未完成] 写周报 \"$(rm -rf ~)\" `id` %1"_s;

// Stands in for xdotool: logs every call, lists the windows and geometries the test gives it
// and keeps a copy of the paste script's command line. While the file "hold" exists its
// window search waits (with the real sleep).
const QByteArray FakeXdotool = R"(#!/bin/sh
dir="$FAKE_TOOLS_DIR"
printf '%s\n' "$*" >> "$dir/xdotool.log"
case "$1" in
search)
    [ -e "$dir/script-arguments" ] || cat "/proc/$PPID/cmdline" > "$dir/script-arguments"
    while [ -e "$dir/hold" ]; do ")" SCRIPT_TOOLS_DIR R"(/sleep" 0.05; done
    cat "$dir/windows" 2>/dev/null
    ;;
getwindowgeometry)
    cat "$dir/geometry-$3" 2>/dev/null || exit 1
    ;;
getmouselocation)
    cat "$dir/pointer" 2>/dev/null
    ;;
esac
exit 0
)";

// Records its arguments and starts nothing.
const QByteArray FakeGtkLaunch = R"(#!/bin/sh
printf '%s\n' "$*" >> "$FAKE_TOOLS_DIR/gtk-launch.log"
)";

// Where the fake windows sit on the screen.
// The prompt call's time-out in the cases: the double's slow reply comes 4 s late, beyond it
// as beyond the app's own.
constexpr int PromptTimeoutMs = 500;
// Stops the build if the app's own time-out reaches the 4 s of the double's slow reply, which
// would then no longer count as late.
static_assert(AssistantClient::PromptTimeoutMs < 4000);

// Reported as the position of every fake window. The two differ and are not zero, so a click point
// that leaves them out or swaps them does not match the expected one.
constexpr int WindowLeft = 40;
constexpr int WindowTop = 30;

struct Window
{
    // Printed by the fake's window search and used in the name of the window's geometry file.
    int id;
    int width;
    int height;
    // When false no geometry file is written, and the fake's getwindowgeometry exits with 1.
    bool geometryReadable = true;
};

// A fake gtk-launch and, when asked for, a fake xdotool, in a folder that is the first of the
// test's search path.
class FakeTools final
{
public:
    explicit FakeTools(bool withXdotool)
    {
        write(u"gtk-launch"_s, FakeGtkLaunch, true);
        if (withXdotool)
            write(u"xdotool"_s, FakeXdotool, true);
    }

    QString path() const { return m_dir.path(); }

    // Keeps the order of the list, since the fake search prints it as written and equal areas are
    // decided by that order.
    void setWindows(const QList<Window> &windows)
    {
        QByteArray list;
        for (const Window &window : windows) {
            list += QByteArray::number(window.id) + '\n';
            if (window.geometryReadable) {
                // The KEY=value lines that xdotool prints with --shell.
                write(u"geometry-%1"_s.arg(window.id),
                      "WINDOW=" + QByteArray::number(window.id) + "\nX=" + QByteArray::number(WindowLeft)
                          + "\nY=" + QByteArray::number(WindowTop) + "\nWIDTH=" + QByteArray::number(window.width)
                          + "\nHEIGHT=" + QByteArray::number(window.height) + "\nSCREEN=0\n");
            }
        }
        write(u"windows"_s, list);
    }

    // Without this call the fake prints no pointer position, and the paste script is expected to
    // move the pointer.
    void setPointer(int x, int y)
    {
        write(u"pointer"_s, "X=" + QByteArray::number(x) + "\nY=" + QByteArray::number(y) + "\nSCREEN=0\nWINDOW=1\n");
    }
    // Only the file's existence counts. The fake search keeps waiting until release() removes it.
    void hold() { write(u"hold"_s, {}); }
    void release() { QFile::remove(file(u"hold"_s)); }

    QStringList xdotoolCalls() const { return logLines(u"xdotool.log"_s); }
    QStringList gtkLaunches() const { return logLines(u"gtk-launch.log"_s); }
    // The paste script's command line, one element per argument.
    QStringList scriptArguments() const
    {
        QFile arguments(file(u"script-arguments"_s));
        if (!arguments.open(QIODevice::ReadOnly))
            return {};
        // The kernel ends each argument with a zero byte, the last one too, so the split leaves
        // one empty element at the end, which is removed below.
        QStringList result = QString::fromUtf8(arguments.readAll()).split(QChar(0));
        if (!result.isEmpty() && result.constLast().isEmpty())
            result.removeLast();
        return result;
    }

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Aborts the whole run on failure, since results obtained without the fakes would say nothing.
    void write(const QString &name, const QByteArray &content, bool executable = false) const
    {
        QFile out(file(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write a fake tool");
        out.write(content);
        out.close();
        if (executable)
            out.setPermissions(out.permissions() | QFile::ExeOwner);
    }

    QStringList logLines(const QString &name) const
    {
        QFile log(file(name));
        // The log is created by the tool's first call, so a missing file means that it was never
        // called.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Each call logs one line. Skipping empty parts drops the piece after the last line break.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
};

// The class pattern is anchored at both ends, so a class that merely contains the name does not
// match.
const QString Search = u"search --onlyvisible --class ^uos-ai-assistant$"_s;

// The paste script's xdotool calls once it has picked `window`.
QStringList deliveryCalls(const Window &window, bool pointerOnInput = false)
{
    const QString id = QString::number(window.id);
    // The chosen window's geometry is read once more here, in addition to the reading made while
    // the windows were compared.
    QStringList calls {
        u"getwindowgeometry --shell "_s + id,
        u"windowraise "_s + id,
        u"windowactivate --sync "_s + id,
        u"getmouselocation --shell"_s,
    };
    if (!pointerOnInput) {
        // Half the width across and 105 px above the bottom edge: an 800 x 600 window at 40, 30
        // gives 440, 525.
        calls.append(u"mousemove --sync %1 %2"_s.arg(QString::number(WindowLeft + window.width / 2),
                                                     QString::number(WindowTop + window.height - 105)));
    }
    // Selecting everything first makes the paste replace whatever the input already held; Return
    // then sends it.
    calls << u"click 1"_s << u"key --clearmodifiers ctrl+a"_s << u"key --clearmodifiers ctrl+v"_s
          << u"key --clearmodifiers Return"_s;
    return calls;
}

// Call it before the hand-off. An announced warning that never comes fails the test too, so the
// flag must match the case: with the double on the bus launchChatPage succeeds and only the prompt
// call is warned about.
void expectNativeFailureWarnings(bool assistantOnBus)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI native prompt interface unavailable: "_s));
    if (!assistantOnBus)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI launchChatPage failed: "_s));
}

} // namespace

// Declaring the element type also makes QList<Window> usable as a data column.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(std::optional<AssistantDouble::Mode>)

class TestAssistantHandOff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nativeDelivery_data();
    void nativeDelivery();
    void compatibilityDelivery_data();
    void compatibilityDelivery();
    void windowChoice_data();
    void windowChoice();
    void pointerAlreadyOnTheInput();
    void withoutAssistantOrXdotool();
    void busyDuringCompatibilityDelivery();

private:
    // Replaces the search path with the fake tools' folder until cleanup.
    void usePath(const FakeTools &tools);

    // The search path as it was before the first test.
    QByteArray m_path;
};

void TestAssistantHandOff::initTestCase()
{
    // A failure here keeps all the tests from running.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
    m_path = qgetenv("PATH");
    // Sanitizer runs preload their runtime; the scripts' tools are no programs of ours.
    qunsetenv("LD_PRELOAD");
}

void TestAssistantHandOff::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // Gives every test and data row the same known clipboard to be restored.
    QGuiApplication::clipboard()->setText(EarlierClipboard);
}

void TestAssistantHandOff::cleanup()
{
    // Runs after a failed test as well, so the next one does not inherit a path to a deleted
    // folder.
    qputenv("PATH", m_path);
    qunsetenv("FAKE_TOOLS_DIR");
}

void TestAssistantHandOff::usePath(const FakeTools &tools)
{
    // The fake tools, an instant sleep (the scripts' pauses are for a real window), the ordinary tools.
    qputenv("PATH",
            QFile::encodeName(tools.path() + u':' + QStringLiteral(SCRIPT_PAUSES_DIR) + u':'
                              + QStringLiteral(SCRIPT_TOOLS_DIR)));
    // The fake scripts inherit this and find their data and logs through it.
    qputenv("FAKE_TOOLS_DIR", QFile::encodeName(tools.path()));
}

void TestAssistantHandOff::nativeDelivery_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("delivered");

    // 11999 units and a different last one, 12000 in all, so a cut that is one unit short loses
    // the last character and is noticed.
    const QString limit = QString(11999, u'字') + u'尾';
    QTest::newRow("short") << Prompt << Prompt;
    QTest::newRow("12000 units stay whole") << limit << limit;
    // The unit beyond the limit is dropped and the 12000th stays.
    QTest::newRow("12001 units are cut") << limit + u'多' << limit + TruncationNote;
    // One-byte characters here, three-byte ones in UTF-8 above: the same limit in both shows that
    // it counts UTF-16 units, not bytes.
    QTest::newRow("far beyond") << QString(30000, u'x') << QString(12000, u'x') + TruncationNote;
}

void TestAssistantHandOff::nativeDelivery()
{
    QFETCH(QString, prompt);
    QFETCH(QString, delivered);

    // Present although nothing should use them: a wrong fall-back to pasting then shows in their
    // logs.
    FakeTools tools(true);
    usePath(tools);
    const AssistantDouble assistant(AssistantDouble::Mode::Accepting);
    QVERIFY(assistant.isServing());

    QCOMPARE(AssistantHandOff().sendPromptToUosAi(prompt), Sent);

    const QList<AssistantDouble::Call> calls = assistant.calls();
    // The prompt is handed over first, then the chat page is opened.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).path, u"/org/deepin/copilot/chat"_s);
    QCOMPARE(calls.at(0).interface, u"org.deepin.copilot.chat"_s);
    QCOMPARE(calls.at(0).member, u"dockInputPrompt"_s);
    QCOMPARE(calls.at(0).arguments, QVariantList {delivered});
    QCOMPARE(calls.at(1).path, u"/com/deepin/copilot"_s);
    QCOMPARE(calls.at(1).interface, u"com.deepin.copilot"_s);
    QCOMPARE(calls.at(1).member, u"launchChatPage"_s);
    QVERIFY(calls.at(1).arguments.isEmpty());
    // No paste: no xdotool call, no start of the assistant, the clipboard untouched.
    QVERIFY(tools.xdotoolCalls().isEmpty());
    QVERIFY(tools.gtkLaunches().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), EarlierClipboard);
}

void TestAssistantHandOff::compatibilityDelivery_data()
{
    QTest::addColumn<std::optional<AssistantDouble::Mode>>("mode");
    // The digit the paste script receives: 0 when the assistant is on the bus, 1 when it has to be
    // started.
    QTest::addColumn<QString>("coldStart");

    QTest::newRow("error reply") << std::optional(AssistantDouble::Mode::ErrorReply) << u"0"_s;
    QTest::newRow("reply beyond the time-out") << std::optional(AssistantDouble::Mode::Slow) << u"0"_s;
    QTest::newRow("assistant absent: cold start") << std::optional<AssistantDouble::Mode>() << u"1"_s;
}

void TestAssistantHandOff::compatibilityDelivery()
{
    QFETCH(std::optional<AssistantDouble::Mode>, mode);
    QFETCH(QString, coldStart);

    if (!mode && QFile::exists(u"/usr/bin/uos-ai-assistant"_s))
        QSKIP("a real assistant is installed; it would be started");
    FakeTools tools(true);
    usePath(tools);
    const Window window {22, 800, 600};
    tools.setWindows({window});
    // Stays null in the row without a mode, which leaves the assistant's name off the bus.
    const std::unique_ptr<AssistantDouble> assistant = mode ? std::make_unique<AssistantDouble>(*mode) : nullptr;
    QVERIFY(!assistant || assistant->isServing());

    expectNativeFailureWarnings(assistant != nullptr);
    // The time-out is passed in, so the slow row gives up after 500 ms instead of waiting for the
    // reply at 4 s.
    QCOMPARE(AssistantHandOff(QDBusConnection::sessionBus(), PromptTimeoutMs).sendPromptToUosAi(Prompt), Sent);

    QCOMPARE(tools.xdotoolCalls(), QStringList({Search, u"getwindowgeometry --shell 22"_s}) + deliveryCalls(window));
    // The script's text is fixed; its only argument is the cold-start digit.
    const QStringList arguments = tools.scriptArguments();
    // Shell, -c, the script's text, "sh" as the script's $0 and the digit as its $1.
    QCOMPARE(arguments.size(), 5);
    QCOMPARE(arguments.at(1), u"-c"_s);
    QCOMPARE(arguments.mid(3), (QStringList {u"sh"_s, coldStart}));
    // A command line can be read by other processes, so the prompt must not appear in it.
    QVERIFY(!arguments.join(u' ').contains(u"写周报"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), EarlierClipboard);
    if (assistant) {
        const QList<AssistantDouble::Call> calls = assistant->calls();
        // The chat page is still opened over the bus after the prompt call has failed, so
        // gtk-launch is not needed.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).member, u"dockInputPrompt"_s);
        QCOMPARE(calls.at(0).arguments, QVariantList {Prompt});
        QCOMPARE(calls.at(1).member, u"launchChatPage"_s);
        QVERIFY(tools.gtkLaunches().isEmpty());
    } else {
        QCOMPARE(tools.gtkLaunches(), QStringList {u"uos-ai-assistant"_s});
    }
}

void TestAssistantHandOff::windowChoice_data()
{
    QTest::addColumn<QList<Window>>("windows");
    // The id of the window expected to be chosen, or -1 when the delivery must fail.
    QTest::addColumn<int>("picked");

    // 900 x 700 is 630000 against 350000, although the smaller one is listed first.
    QTest::newRow("the larger of two") << QList<Window> {{21, 700, 500}, {22, 900, 700}} << 22;
    // Both areas are 480000, so the later window must not replace the earlier one.
    QTest::newRow("equal areas: the first listed") << QList<Window> {{21, 800, 600}, {22, 600, 800}} << 21;
    // The smallest size accepted: both limits are inclusive.
    QTest::newRow("exactly 600 x 450") << QList<Window> {{23, 600, 450}} << 23;
    // 599 x 2000 and 2000 x 449 have far larger areas than 640 x 480, so each side has to be
    // checked before areas are compared.
    QTest::newRow("too narrow and too low are skipped")
        << QList<Window> {{21, 599, 2000}, {22, 2000, 449}, {23, 640, 480}} << 23;
    // Window 21 would win by its size if its geometry could be read.
    QTest::newRow("unreadable geometry is skipped") << QList<Window> {{21, 1600, 1200, false}, {22, 800, 600}} << 22;
    QTest::newRow("none large enough: twelve tries, then failure") << QList<Window> {{21, 500, 400}} << -1;
    QTest::newRow("no window") << QList<Window>() << -1;
}

void TestAssistantHandOff::windowChoice()
{
    QFETCH(QList<Window>, windows);
    QFETCH(int, picked);

    FakeTools tools(true);
    usePath(tools);
    tools.setWindows(windows);
    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());

    expectNativeFailureWarnings(true);
    // The text after the colon starts with 3 when no window qualifies and with 2 when xdotool is
    // missing, so the log tells the two failures apart.
    if (picked < 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI compatibility prompt delivery failed: 3 "_s));
    QCOMPARE(AssistantHandOff().sendPromptToUosAi(Prompt), picked < 0 ? Failed : Sent);

    const QStringList calls = tools.xdotoolCalls();
    if (picked < 0) {
        // The search is repeated 12 times before giving up; the instant sleep on the search path
        // keeps that short.
        QCOMPARE(calls.count(Search), 12);
        QVERIFY(!calls.join(u'\n').contains(u"mousemove"_s));
    } else {
        // Every picked id of 0 or more is in its row's list, so the iterator can be dereferenced.
        const auto window
            = std::find_if(windows.begin(), windows.end(), [picked](const Window &w) { return w.id == picked; });
        QCOMPARE(calls.count(Search), 1);
        const QStringList expected = deliveryCalls(*window);
        // Only the end is compared, because the number of geometry calls before it depends on how
        // many windows were listed.
        QCOMPARE(calls.mid(calls.size() - expected.size()), expected);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), EarlierClipboard);
}

void TestAssistantHandOff::pointerAlreadyOnTheInput()
{
    FakeTools tools(true);
    usePath(tools);
    const Window window {22, 800, 600};
    tools.setWindows({window});
    // Exactly the point deliveryCalls() works out for this window: 440, 525.
    tools.setPointer(WindowLeft + 400, WindowTop + 600 - 105);
    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());

    expectNativeFailureWarnings(true);
    QCOMPARE(AssistantHandOff().sendPromptToUosAi(Prompt), Sent);
    // No move that would wait for a change of position; the click lands where the pointer is.
    QCOMPARE(tools.xdotoolCalls(),
             QStringList({Search, u"getwindowgeometry --shell 22"_s}) + deliveryCalls(window, true));
}

void TestAssistantHandOff::withoutAssistantOrXdotool()
{
    if (QFile::exists(u"/usr/bin/uos-ai-assistant"_s))
        QSKIP("a real assistant is installed; it would be started");
    // Only gtk-launch is faked here, no xdotool.
    FakeTools tools(false);
    usePath(tools);

    expectNativeFailureWarnings(false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^UOS AI compatibility prompt delivery failed: 2 "_s));
    QCOMPARE(AssistantHandOff().sendPromptToUosAi(Prompt), Failed);

    // The assistant's start was still attempted, and the clipboard holds what it held before.
    QCOMPARE(tools.gtkLaunches(), QStringList {u"uos-ai-assistant"_s});
    QCOMPARE(QGuiApplication::clipboard()->text(), EarlierClipboard);
}

void TestAssistantHandOff::busyDuringCompatibilityDelivery()
{
    FakeTools tools(true);
    usePath(tools);
    tools.setWindows({{22, 800, 600}});
    // Set before the hand-off, so the script stops in its first search and leaves time for the
    // second request.
    tools.hold();
    const AssistantDouble assistant(AssistantDouble::Mode::ErrorReply);
    QVERIFY(assistant.isServing());
    const AssistantHandOff handOff;

    // Once the paste script runs, a second request comes in from the event loop.
    QString secondMessage;
    QString clipboardMeanwhile;
    QTimer poll;
    // Fires only if the hand-off keeps the event loop running while it waits for the script.
    connect(&poll, &QTimer::timeout, this, [&] {
        // The first logged call proves that the script is running, and by then the prompt must be
        // on the clipboard.
        if (tools.xdotoolCalls().isEmpty())
            return;
        poll.stop();
        // Read before the second request is made, so what it holds can only come from the first.
        clipboardMeanwhile = QGuiApplication::clipboard()->text();
        // Made through another AssistantHandOff object, so the busy state must be shared between
        // objects and not kept in each.
        secondMessage = AssistantHandOff().sendPromptToUosAi(u"第二个请求"_s);
        // Without this the script would go on waiting in its search and the first request could
        // not succeed.
        tools.release();
    });
    poll.start(20);

    expectNativeFailureWarnings(true);
    QCOMPARE(handOff.sendPromptToUosAi(Prompt), Sent);

    QCOMPARE(secondMessage, Busy);
    QCOMPARE(clipboardMeanwhile, Prompt);
    QCOMPARE(QGuiApplication::clipboard()->text(), EarlierClipboard);
    // The second request reached nobody.
    const QList<AssistantDouble::Call> calls = assistant.calls();
    // Both calls belong to the first request: its prompt and the opening of the chat page.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).arguments, QVariantList {Prompt});
    QCOMPARE(tools.xdotoolCalls().count(u"key --clearmodifiers ctrl+v"_s), 1);
}

QUILLET_TEST_MAIN(TestAssistantHandOff)
#include "tst_assistanthandoff.moc"
