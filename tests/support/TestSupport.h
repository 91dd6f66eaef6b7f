#pragma once

// Small helpers shared by the tests: environment guards, a throw-away home folder, file access
// and a collector for warnings whose exact text a test wants to check.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace TestSupport {

using namespace Qt::Literals::StringLiterals;

// Remembers the given environment variables and restores them (set or unset) when destroyed.
class EnvironmentGuard final
{
public:
    EnvironmentGuard(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~EnvironmentGuard()
    {
        for (const Saved &saved : std::as_const(m_saved)) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    struct Saved
    {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

// A home folder of its own for the lifetime of the object, for code that reads HOME (the
// default storage folder, the data package's start paths). It lives in `parent`, or in the
// temp folder when that is empty. Units that take a folder get a QTemporaryDir instead.
class TemporaryHome final
{
public:
    explicit TemporaryHome(const QString &parent = {})
        : m_dir(parent.isEmpty() ? QDir::temp().filePath(u"home-XXXXXX"_s) : parent + u"/home-XXXXXX"_s)
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + u"/.config"_s));
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString storageFolder() const { return m_dir.path() + u"/Documents/Quillet待办"_s; }
    QString storageFile(const QString &fileName) const { return storageFolder() + u'/' + fileName; }
    bool makeStorageFolder() const { return QDir().mkpath(storageFolder()); }

    // Writes notes.json, and settings.json with telemetry off: no server listens at the default
    // endpoint, and the failed uploads would be warnings.
    bool seedNotes(const QJsonArray &notes) const
    {
        return makeStorageFolder() && write(u"notes.json"_s, QJsonDocument(notes).toJson())
            && write(u"settings.json"_s, QJsonDocument(QJsonObject {{u"telemetryEnabled"_s, false}}).toJson());
    }

private:
    bool write(const QString &fileName, const QByteArray &bytes) const
    {
        QFile file(storageFile(fileName));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    EnvironmentGuard m_environment {"HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir m_dir;
};

// A throw-away storage folder for the units and the app, which take their folder as an argument.
class TemporaryStore final
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString storageFolder() const { return m_dir.path() + u"/Quillet待办"_s; }
    QString storageFile(const QString &fileName) const { return storageFolder() + u'/' + fileName; }
    bool makeStorageFolder() const { return QDir().mkpath(storageFolder()); }

private:
    QTemporaryDir m_dir;
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QJsonDocument readJson(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path));
}

// The permission bits of `path` itself (a link is not followed), or -1 when it is missing.
inline int permissionsOf(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// Sets the process's umask while alive, as a login session would.
class UmaskGuard final
{
public:
    explicit UmaskGuard(mode_t mask)
        : m_previous(::umask(mask))
    { }
    ~UmaskGuard() { ::umask(m_previous); }
    UmaskGuard(const UmaskGuard &) = delete;
    UmaskGuard &operator=(const UmaskGuard &) = delete;

private:
    mode_t m_previous;
};

// Ends the test process with a message when a call that must return at once hangs (a read of a
// FIFO, a read of /dev/zero), instead of leaving ctest to time out ten minutes later.
class HangGuard final
{
public:
    HangGuard(const char *what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
                qFatal("%s did not return within %lld s", what, static_cast<long long>(limit.count()));
        })
    { }
    ~HangGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Collects every warning while alive instead of passing it to the test log, so a test can
// check what a warning says (for example the name of a file only known afterwards).
class WarningCollector final
{
public:
    WarningCollector()
        : m_previous(qInstallMessageHandler(&WarningCollector::handle))
    {
        s_active = this;
    }
    ~WarningCollector()
    {
        s_active = nullptr;
        qInstallMessageHandler(m_previous);
    }
    WarningCollector(const WarningCollector &) = delete;
    WarningCollector &operator=(const WarningCollector &) = delete;

    const QStringList &warnings() const { return m_warnings; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_active->m_warnings.append(message);
        else if (s_active->m_previous)
            s_active->m_previous(type, context, message);
    }

    static inline WarningCollector *s_active = nullptr;
    QtMessageHandler m_previous;
    QStringList m_warnings;
};

// Whether QCOMPARE takes `actual` for `expected`: finite values compare fuzzily, and near zero
// stands for zero.
inline bool comparesEqual(double actual, double expected)
{
    return qFuzzyIsNull(expected) ? qFuzzyIsNull(actual) : qFuzzyCompare(actual, expected);
}

} // namespace TestSupport

// QTRY_COMPARE waits for exact equality and compares fuzzily only once its time is up (and twice
// that again), so a position that settles a rounding away from the wanted one waits all of it out.
// This waits for what QCOMPARE accepts, then compares.
#define QTRY_COMPARE_REAL(actual, expected)                                                                            \
    do {                                                                                                               \
        static_cast<void>(QTest::qWaitFor([&] { return TestSupport::comparesEqual((actual), (expected)); }));          \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
