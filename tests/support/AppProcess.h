#pragma once

// Shared pieces of the process tests: a private environment for each app process, a QProcess
// wrapper that keeps everything the process logged, and waiting without fixed sleeps.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ProcessTest {

// Long enough for a start-up under the sanitizers on a busy machine.
constexpr int EventTimeoutMs = 30000;
// USER as every app process sees it; the instance socket is named after the account instead.
inline const QString UserName = QStringLiteral("quillet-tester");

// The instance socket's name: this account's name in the user database.
inline QString socketName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return QStringLiteral("quillet-todo-single-instance-") + QString::fromLocal8Bit(entry->pw_name);
}

// TMPDIR of every app process this test starts: the private socket folder the app makes
// there when it has no runtime folder is then the test's own.
inline QString privateTempFolder()
{
    static const QTemporaryDir dir;
    return dir.path();
}

inline QString appPath()
{
    return QStringLiteral(QUILLET_APP_PATH);
}

// Polls `condition`, handling events in between, until it holds or `timeoutMs` passes.
template<typename Condition> bool waitFor(Condition condition, int timeoutMs = EventTimeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A home folder of its own: the storage folder lives below it.
class PrivateHome
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString storageFolder() const { return path() + QStringLiteral("/Documents/Quillet待办"); }
    QString storageFile(const QString &name) const { return storageFolder() + QLatin1Char('/') + name; }
    // Every entry below the home folder, for checking that nothing was created there.
    QStringList entries() const
    {
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

// A private runtime folder (0700, like the one logind gives a user) holding the instance socket.
class PrivateRuntime
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString socketPath() const { return path() + QLatin1Char('/') + socketName(); }

private:
    QTemporaryDir m_dir;
};

inline QProcessEnvironment appEnvironment(const QString &home, const QString &runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.insert(QStringLiteral("USER"), UserName);
    environment.insert(QStringLiteral("TMPDIR"), privateTempFolder());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}: %{message}"));
    if (environment.value(QStringLiteral("DISPLAY")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

inline bool isSocket(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// What the user wrote in each note (id, title, todos), leaving out what the app itself keeps
// up to date, such as window geometry, visibility and dates.
inline QJsonArray noteContent(const QJsonArray &notes)
{
    QJsonArray content;
    for (const QJsonValue &value : notes) {
        const QJsonObject note = value.toObject();
        content.append(QJsonObject {{QStringLiteral("id"), note.value(QStringLiteral("id"))},
                                    {QStringLiteral("title"), note.value(QStringLiteral("title"))},
                                    {QStringLiteral("todos"), note.value(QStringLiteral("todos"))}});
    }
    return content;
}

// Each line the app logs reads "<type>: <message>" (see appEnvironment()), so warnings can be
// told apart from the information it logs as it works.
inline QString infoLine(const QString &message)
{
    return QStringLiteral("info: ") + message;
}

inline QString warningLine(const QString &message)
{
    return QStringLiteral("warning: ") + message;
}

// The message an instance logs for each launch it routes.
inline QString routingLine(const QStringList &arguments)
{
    return QStringLiteral("External launch routing: arguments = ") + arguments.join(QLatin1Char(' '));
}

inline QString quitLine(int signalNumber)
{
    return QStringLiteral("Quit requested by signal ") + QString::number(signalNumber);
}

// One child process. Its stderr goes to a file, so every line it wrote before some event is
// there to read at once. Kills the process if the test ends while it still runs.
class AppProcess
{
public:
    explicit AppProcess(const QProcessEnvironment &environment, QString program = appPath())
        : m_program(std::move(program))
    {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(stderrPath());
    }
    ~AppProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(EventTimeoutMs);
        }
    }
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    // Runs `wrapper` (e.g. setpriv) with its own arguments in front of the program.
    void setWrapper(const QString &wrapper, const QStringList &wrapperArguments)
    {
        m_wrapper = wrapper;
        m_wrapperArguments = wrapperArguments;
    }

    bool start(const QStringList &arguments = {})
    {
        if (m_wrapper.isEmpty())
            m_process.start(m_program, arguments);
        else
            m_process.start(m_wrapper, m_wrapperArguments + QStringList {m_program} + arguments);
        return m_process.waitForStarted(EventTimeoutMs);
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    bool sendSignal(int signalNumber) const { return ::kill(pid_t(m_process.processId()), signalNumber) == 0; }
    bool waitForExit(int timeoutMs = EventTimeoutMs)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    }
    // True for a clean exit with code 0.
    bool exitedCleanly() const { return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0; }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

    // Every complete line the process wrote to stderr so far.
    QStringList stderrLines() const
    {
        QStringList lines = QString::fromUtf8(readFile(stderrPath())).split(QLatin1Char('\n'));
        lines.removeLast(); // the unfinished line, or the empty rest after the final newline
        return lines;
    }
    // Everything on stderr but information: warnings, errors and any text that is not a Qt
    // message at all, such as a sanitizer report. Failed telemetry uploads are left out too: no
    // server listens at the default endpoint, so any run may log them.
    QStringList problemLines() const
    {
        QStringList lines = stderrLines();
        lines.removeIf([](const QString &line) {
            return line.startsWith(QStringLiteral("info: ")) || line.startsWith(QStringLiteral("debug: "))
                || line.startsWith(warningLine(QStringLiteral("Telemetry upload failed ")));
        });
        return lines;
    }
    // The routing messages, in order.
    QStringList routingLines() const
    {
        const QString info = infoLine({});
        QStringList routed;
        for (const QString &line : stderrLines()) {
            if (line.startsWith(info + QStringLiteral("External launch routing: arguments =")))
                routed << line.mid(info.size());
        }
        return routed;
    }
    bool hasLine(const QString &line) const { return stderrLines().contains(line); }
    // Waits for `line` on stderr; gives up early when the process ends without writing it.
    bool waitForLine(const QString &line) const
    {
        return waitFor([&] { return hasLine(line) || !isRunning(); }) && hasLine(line);
    }
    // Waits until stdout holds `text`; false when the process ends first.
    bool waitForOutput(const QByteArray &text)
    {
        const QDeadlineTimer deadline(EventTimeoutMs);
        while (!m_stdout.contains(text)) {
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                return false;
            m_stdout += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Everything the process wrote to stdout so far.
    QByteArray standardOutput()
    {
        m_stdout += m_process.readAllStandardOutput();
        return m_stdout;
    }
    // True once the process catches `signalNumber`, read from /proc (Linux).
    bool catchesSignal(int signalNumber) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:")) {
                bool ok = false;
                const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
                return ok && ((mask >> (signalNumber - 1)) & 1) != 0;
            }
        }
        return false;
    }
    // Waits for the end of the app's start-up: its quit signal handlers come last, after the
    // instance socket, the store and the routing of its own launch. A SIGTERM sent before
    // that would simply kill it.
    bool waitUntilStarted() const
    {
        return waitFor([&] { return catchesSignal(SIGTERM) || !isRunning(); }) && isRunning();
    }
    // A readable account of the process for failure messages.
    QString describe() const
    {
        return QStringLiteral("exit status %1, exit code %2, stderr:\n%3")
            .arg(int(m_process.exitStatus()))
            .arg(m_process.exitCode())
            .arg(QString::fromUtf8(readFile(stderrPath())));
    }

private:
    QString stderrPath() const { return m_logDir.filePath(QStringLiteral("stderr.log")); }

    QTemporaryDir m_logDir;
    QString m_program;
    QString m_wrapper;
    QStringList m_wrapperArguments;
    QProcess m_process;
    QByteArray m_stdout;
};

} // namespace ProcessTest
