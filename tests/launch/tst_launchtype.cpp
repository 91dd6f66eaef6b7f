/*
 * Checks how the app finds out by what means it was started. The path runs from the process's
 * cgroup text, through findInstance, to the instance id, then through candidateElements to
 * possible object paths, which the application manager is asked for one by one; childNodeNames
 * supplies further candidates from its introspection. The first tests take these steps one at a
 * time. The last two run resolveLaunchType as a whole, against a double that answers and one that
 * hangs. They need a session bus, and a cgroup file in a temporary folder replaces the real one.
 */
#include "ApplicationManagerDouble.h"
#include "SilentDouble.h"
#include "TestMain.h"
#include "launch/LaunchTypeResolver.h"
#include "launch/RoutingBudget.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace LaunchTypeResolver;

namespace {

// The id in lower case, as object paths use it; ManagedCgroup spells its last six digits in upper
// case to test the conversion.
const QString InstanceId = u"0123456789abcdef0123456789abcdef"_s;
// A process the application manager started: its unit sits in the user manager's app.slice.
const QString ManagedCgroup = u"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                              u"app-DDE-quillet\\x2dtodo@0123456789abcdef0123456789ABCDEF.service\n"_s;
// A login session's scope: it holds no application unit, so the process counts as not managed.
const QString TerminalCgroup = u"0::/user.slice/user-1000.slice/session-2.scope\n"_s;

// Builds root, application element and instance id into one path. The element must already be
// escaped, for example quillet_2dtodo.
QString instancePathOf(const QString &element)
{
    return ApplicationManagerDouble::RootPath + u'/' + element + u'/' + InstanceId;
}

} // namespace

// Each step has a pair of slots, a table of rows and the check itself. The slots share the
// temporary folder and the process-wide desktop file name.
class TestLaunchType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void escapeObjectPathElement_data();
    void escapeObjectPathElement();
    void findInstance_data();
    void findInstance();
    void candidateElements_data();
    void candidateElements();
    void childNodeNames_data();
    void childNodeNames();
    void resolveLaunchType_data();
    void resolveLaunchType();
    void hangingManager_data();
    void hangingManager();

private:
    // Holds the cgroup file that resolveLaunchType is pointed at.
    QTemporaryDir m_dir;
};

void TestLaunchType::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The doubles and the code under test meet on this bus, so without it the run stops here with
    // a clear reason.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (scripts/test-session.sh)");
}

void TestLaunchType::init()
{
    // Applies to every row, so a lookup that finds nothing must also do so without a warning,
    // unless the test has announced one.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestLaunchType::cleanup()
{
    // The desktop file name is static state of QGuiApplication. It is cleared after each row, also
    // a failed one, so that it cannot add a candidate to the next.
    QGuiApplication::setDesktopFileName(QString());
}

// Letters and digits stay; any other byte in these rows becomes an underscore and its two
// lower-case hex digits, so the dash, 0x2d, turns into _2d.
void TestLaunchType::escapeObjectPathElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("dash") << u"quillet-todo"_s << u"quillet_2dtodo"_s;
    QTest::newRow("dots keep letter case") << u"org.foo.Bar"_s << u"org_2efoo_2eBar"_s;
    // The underscore is the escape sign and must be escaped itself, or the texts a/b and a_2fb
    // would both become a_2fb.
    QTest::newRow("underscore") << u"a_b"_s << u"a_5fb"_s;
    QTest::newRow("slash") << u"a/b"_s << u"a_2fb"_s;
    QTest::newRow("letters and digits") << u"Quillet2"_s << u"Quillet2"_s;
    // Each of the two characters takes three bytes in UTF-8, so they give six escapes: e5 be 85
    // and e5 8a 9e.
    QTest::newRow("non-ASCII, per UTF-8 byte") << u"Quillet待办"_s << u"Quillet_e5_be_85_e5_8a_9e"_s;
    QTest::newRow("accent") << u"é"_s << u"_c3_a9"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestLaunchType::escapeObjectPathElement()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);

    // The namespace has to be spelled out: inside the class, the slot of the same name hides the
    // function in spite of the using directive.
    QCOMPARE(LaunchTypeResolver::escapeObjectPathElement(text), escaped);
}

// A process is managed when its cgroup path ends in an application unit with an instance id of 32
// hex digits after the @.
void TestLaunchType::findInstance_data()
{
    QTest::addColumn<QString>("cgroup");
    QTest::addColumn<bool>("managed");
    QTest::addColumn<QString>("instanceId");
    QTest::addColumn<QString>("unitAppId");

    QTest::newRow("terminal session") << TerminalCgroup << false << QString() << QString();
    QTest::newRow("empty file") << QString() << false << QString() << QString();
    QTest::newRow("the user manager itself")
        << u"0::/user.slice/user-1000.slice/user@1000.service/init.scope\n"_s << false << QString() << QString();
    // One digit short of an id, so the unit is not taken for an instance.
    QTest::newRow("31 hex digits")
        << u"0::/app.slice/app-DDE-quillet\\x2dtodo@0123456789abcdef0123456789abcde.service"_s << false << QString()
        << QString();
    // The unit name has to be the last part of the path; a cgroup nested below it does not count.
    QTest::newRow("below the instance unit")
        << u"0::/app.slice/app-DDE-quillet\\x2dtodo@0123456789abcdef0123456789abcdef.service/sub\n"_s << false
        << QString() << QString();
    // The unit name carries the dash as systemd's \x2d, and the expected application id has it as
    // _2d, the form used in object paths. The trailing line break is removed here; the next row
    // keeps it.
    QTest::newRow("DDE unit, id lower-cased") << ManagedCgroup.trimmed() << true << InstanceId << u"quillet_2dtodo"_s;
    QTest::newRow("DDE unit, line ends") << ManagedCgroup << true << InstanceId << u"quillet_2dtodo"_s;
    // Several lines in the older layout name the same unit. The dots of the application id are
    // passed on unchanged.
    QTest::newRow("DDE unit among cgroup v1 lines")
        << u"12:pids:/user.slice/user-1000.slice/user@1000.service/app.slice/"
           u"app-DDE-org.quillet.todo@0123456789abcdef0123456789abcdef.service\n"
           u"1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/"
           u"app-DDE-org.quillet.todo@0123456789abcdef0123456789abcdef.service\n"_s
        << true << InstanceId << u"org.quillet.todo"_s;
    // Still a managed instance with a usable id, but the application id is taken from DDE units
    // alone and stays empty.
    QTest::newRow("instance unit of another launcher")
        << u"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
           u"app-gnome-quillet\\x2dtodo@0123456789abcdef0123456789abcdef.service\n"_s
        << true << InstanceId << QString();
}

void TestLaunchType::findInstance()
{
    QFETCH(QString, cgroup);
    QFETCH(bool, managed);
    QFETCH(QString, instanceId);
    QFETCH(QString, unitAppId);

    const std::optional<CgroupInstance> instance = LaunchTypeResolver::findInstance(cgroup);
    QCOMPARE(instance.has_value(), managed);
    // The id columns of the unmanaged rows are placeholders and are not compared.
    if (instance) {
        QCOMPARE(instance->instanceId, instanceId);
        QCOMPARE(instance->unitAppId, unitAppId);
    }
}

// The order is the order of the later questions: the unit's id, the desktop file name, then two
// fixed names. Empty and repeated ones are left out.
void TestLaunchType::candidateElements_data()
{
    QTest::addColumn<QString>("unitAppId");
    QTest::addColumn<QString>("desktopFileName");
    QTest::addColumn<QStringList>("candidates");

    // The unit's id, the escaped desktop file name and the first fixed name are all quillet_2dtodo
    // here, so three sources give one candidate.
    QTest::newRow("as the app runs") << u"quillet_2dtodo"_s << u"quillet-todo"_s
                                     << QStringList {u"quillet_2dtodo"_s, u"org_2equillet_2etodo"_s};
    QTest::newRow("no unit id, no desktop file name")
        << QString() << QString() << QStringList {u"quillet_2dtodo"_s, u"org_2equillet_2etodo"_s};
    QTest::newRow("other ids first") << u"quillet_2dtodo_2ddev"_s << u"org.example.Notes"_s
                                     << QStringList {u"quillet_2dtodo_2ddev"_s,
                                                     u"org_2eexample_2eNotes"_s,
                                                     u"quillet_2dtodo"_s,
                                                     u"org_2equillet_2etodo"_s};
    // The unit's id is used as it stands, with its dots, whereas a desktop file name is escaped
    // first.
    QTest::newRow("unit id as systemd keeps it")
        << u"org.quillet.todo"_s << QString()
        << QStringList {u"org.quillet.todo"_s, u"quillet_2dtodo"_s, u"org_2equillet_2etodo"_s};
}

void TestLaunchType::candidateElements()
{
    QFETCH(QString, unitAppId);
    QFETCH(QString, desktopFileName);
    QFETCH(QStringList, candidates);

    // candidateElements takes just the unit's id as an argument; the desktop file name reaches it
    // through this static setting.
    QGuiApplication::setDesktopFileName(desktopFileName);
    QCOMPARE(LaunchTypeResolver::candidateElements(unitAppId), candidates);
}

void TestLaunchType::childNodeNames_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("names");

    // Names come in document order. The root's own name is left out, and so are an empty name, a
    // missing one and one with a slash, which could not be a single path element. The nested
    // instance node is listed too, so the result is not limited to direct children.
    QTest::newRow("introspection of the manager")
        << u"<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
           u"\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
           u"<node name=\"/org/desktopspec/ApplicationManager1\">\n"
           u"  <interface name=\"org.desktopspec.ApplicationManager1\">\n"
           u"    <property name=\"List\" type=\"ao\" access=\"read\"/>\n"
           u"  </interface>\n"
           u"  <node name=\"deepin_2dterminal\"/>\n"
           u"  <node name=\"quillet_2dtodo\"><node name=\"0123456789abcdef0123456789abcdef\"/></node>\n"
           u"  <node name=\"\"/>\n"
           u"  <node/>\n"
           u"  <node name=\"a/b\"/>\n"
           u"</node>\n"_s
        << QStringList {u"deepin_2dterminal"_s, u"quillet_2dtodo"_s, u"0123456789abcdef0123456789abcdef"_s};
    QTest::newRow("no children") << u"<node/>"_s << QStringList();
    // The tag of the second node is never closed, so its name is not delivered, while the first
    // one is kept.
    QTest::newRow("broken XML keeps what came before")
        << u"<node><node name=\"first\"/><node name=\"second\""_s << QStringList {u"first"_s};
    QTest::newRow("empty") << QString() << QStringList();
}

void TestLaunchType::childNodeNames()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, names);

    QCOMPARE(LaunchTypeResolver::childNodeNames(xml), names);
}

// Rows for the whole lookup. A row fixes what the cgroup file says and what the manager knows,
// then the result and the elements asked for, in order.
void TestLaunchType::resolveLaunchType_data()
{
    using LaunchTypes = QHash<QString, QString>;
    QTest::addColumn<QString>("cgroup"); // empty: no cgroup file
    QTest::addColumn<QString>("desktopFileName");
    QTest::addColumn<bool>("managerRuns");
    QTest::addColumn<LaunchTypes>("launchTypes"); // what the manager answers, by instance path
    QTest::addColumn<QStringList>("applicationNodes");
    QTest::addColumn<bool>("managed");
    QTest::addColumn<QString>("launchType");
    QTest::addColumn<QString>("instancePath");
    // Elements rather than full paths; the test builds the paths with instancePathOf.
    QTest::addColumn<QStringList>("askedElements");

    const QString unitPath = instancePathOf(u"quillet_2dtodo"_s);
    const QString packagedPath = instancePathOf(u"org_2equillet_2etodo"_s);
    // The two built-in candidates, which are also asked for when nothing else is known.
    const QStringList fixed {u"quillet_2dtodo"_s, u"org_2equillet_2etodo"_s};

    // The manager could answer for the path, but without a cgroup file there is no instance id, so
    // no question may be sent.
    QTest::newRow("no cgroup file") << QString() << u"quillet-todo"_s << true << LaunchTypes {{unitPath, u"unknown"_s}}
                                    << QStringList() << false << QString() << QString() << QStringList();
    QTest::newRow("started from a terminal")
        << TerminalCgroup << u"quillet-todo"_s << true << LaunchTypes {{unitPath, u"unknown"_s}} << QStringList()
        << false << QString() << QString() << QStringList();
    QTest::newRow("autostart") << ManagedCgroup << u"quillet-todo"_s << true
                               << LaunchTypes {{unitPath, u"dde-application-manager-autostart"_s}} << QStringList()
                               << true << u"dde-application-manager-autostart"_s << unitPath
                               << QStringList {u"quillet_2dtodo"_s};
    QTest::newRow("unknown") << ManagedCgroup << u"quillet-todo"_s << true << LaunchTypes {{unitPath, u"unknown"_s}}
                             << QStringList() << true << u"unknown"_s << unitPath << QStringList {u"quillet_2dtodo"_s};
    // Both paths have an answer. The unit's own id comes first, and the second candidate is not
    // asked once there is a result.
    QTest::newRow("first candidate wins")
        << ManagedCgroup << u"quillet-todo"_s << true
        << LaunchTypes {{packagedPath, u"dde-application-manager-autostart"_s}, {unitPath, u"unknown"_s}}
        << QStringList() << true << u"unknown"_s << unitPath << QStringList {u"quillet_2dtodo"_s};
    // The manager knows the application but not the instance. Introspection repeats a candidate
    // that has already failed, so it leads to no third question.
    QTest::newRow("instance not registered yet")
        << ManagedCgroup << u"quillet-todo"_s << true << LaunchTypes() << QStringList {u"quillet_2dtodo"_s} << true
        << QString() << QString() << fixed;
    // The cgroup alone decides that the process is managed, so this stays true although nobody can
    // tell the launch type.
    QTest::newRow("no application manager") << ManagedCgroup << u"quillet-todo"_s << false << LaunchTypes()
                                            << QStringList() << true << QString() << QString() << QStringList();
    // The unit's id is the first candidate, but its dots are not allowed in a D-Bus object path.
    // The first question therefore goes to quillet_2dtodo, and the second finds the packaged name.
    QTest::newRow("packaged application id")
        << u"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
           u"app-DDE-org.quillet.todo@0123456789abcdef0123456789abcdef.service\n"_s
        << u"quillet-todo"_s << true << LaunchTypes {{packagedPath, u"dde-application-manager-autostart"_s}}
        << QStringList() << true << u"dde-application-manager-autostart"_s << packagedPath << fixed;
    // Another launcher's unit gives no application id, so the desktop file name moves to the front
    // and answers at once.
    QTest::newRow("desktop file name") << u"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                          u"app-gnome-notes@0123456789abcdef0123456789abcdef.service\n"_s
                                       << u"org.example.Notes"_s << true
                                       << LaunchTypes {{instancePathOf(u"org_2eexample_2eNotes"_s), u"dde-launchpad"_s}}
                                       << QStringList() << true << u"dde-launchpad"_s
                                       << instancePathOf(u"org_2eexample_2eNotes"_s)
                                       << QStringList {u"org_2eexample_2eNotes"_s};
    // Both fixed candidates fail, so the manager's nodes are tried in the order listed.
    // quillet_2dtodo is skipped as already asked, which makes four questions in all.
    QTest::newRow("found through introspection")
        << ManagedCgroup << u"quillet-todo"_s << true
        << LaunchTypes {{instancePathOf(u"com_2eexample_2eQuillet"_s), u"dde-application-manager-autostart"_s}}
        << QStringList {u"deepin_2dterminal"_s, u"quillet_2dtodo"_s, u"com_2eexample_2eQuillet"_s} << true
        << u"dde-application-manager-autostart"_s << instancePathOf(u"com_2eexample_2eQuillet"_s)
        << fixed + QStringList {u"deepin_2dterminal"_s, u"com_2eexample_2eQuillet"_s};
    QTest::newRow("introspection lists nothing new")
        << ManagedCgroup << u"quillet-todo"_s << true << LaunchTypes()
        << QStringList {u"quillet_2dtodo"_s, u"org_2equillet_2etodo"_s} << true << QString() << QString() << fixed;
}

void TestLaunchType::resolveLaunchType()
{
    using LaunchTypes = QHash<QString, QString>;
    QFETCH(QString, cgroup);
    QFETCH(QString, desktopFileName);
    QFETCH(bool, managerRuns);
    // QFETCH is a macro, and the comma in QHash<QString, QString> would split its arguments; the
    // alias avoids that.
    QFETCH(LaunchTypes, launchTypes);
    QFETCH(QStringList, applicationNodes);
    QFETCH(bool, managed);
    QFETCH(QString, launchType);
    QFETCH(QString, instancePath);
    QFETCH(QStringList, askedElements);

    const QString cgroupPath = m_dir.filePath(u"cgroup"_s);
    // The folder outlives the row, so a file left by the previous one would hide the case without
    // a cgroup file.
    QFile::remove(cgroupPath);
    if (!cgroup.isEmpty()) {
        // The inner scope closes the file, which writes out its data before resolveLaunchType
        // reads it.
        QFile file(cgroupPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(cgroup.toUtf8()) > 0);
    }
    QGuiApplication::setDesktopFileName(desktopFileName);
    std::unique_ptr<ApplicationManagerDouble> manager;
    if (managerRuns) {
        manager = std::make_unique<ApplicationManagerDouble>(launchTypes, applicationNodes);
        QVERIFY(manager->isServing());
    }

    // Both outputs start with wrong values, the opposite flag and a stale path, so the test
    // notices when the function leaves one of them unset.
    bool foundManaged = !managed;
    QString foundInstancePath = u"stale"_s;
    // Time stands still: the budget lasts.
    const RoutingBudget budget([] { return qint64(0); });
    QCOMPARE(LaunchTypeResolver::resolveLaunchType(&foundManaged, &foundInstancePath, budget, cgroupPath), launchType);
    QCOMPARE(foundManaged, managed);
    QCOMPARE(foundInstancePath, instancePath);
    // Without a manager nobody has recorded the questions, so there is nothing to compare.
    if (manager) {
        QStringList askedPaths;
        for (const QString &element : std::as_const(askedElements))
            askedPaths << instancePathOf(element);
        // Compares order and number as well, so a repeated question or one after the answer fails
        // the test.
        QCOMPARE(manager->requestedPaths(), askedPaths);
    }
}

void TestLaunchType::hangingManager_data()
{
    QTest::addColumn<bool>("budgetLeft");
    QTest::addColumn<int>("calls");

    // The budget runs out while the first call waits: no other candidate, no introspection.
    QTest::newRow("budget left: one call, to its time-out") << true << 1;
    QTest::newRow("budget spent: no call") << false << 0;
}

// An application manager that never answers may cost one short wait; the cgroup's finding must
// survive it.
void TestLaunchType::hangingManager()
{
    QFETCH(bool, budgetLeft);
    QFETCH(int, calls);

    const QString cgroupPath = m_dir.filePath(u"cgroup"_s);
    QFile file(cgroupPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(ManagedCgroup.toUtf8()) > 0);
    // Closed explicitly because the file object lives until the end of the test, and buffered text
    // might not be on disk yet when it is read.
    file.close();
    QGuiApplication::setDesktopFileName(u"quillet-todo"_s);
    const SilentDouble manager(u"org.desktopspec.ApplicationManager1"_s, ApplicationManagerDouble::RootPath);
    QVERIFY(manager.isServing());
    // The clock jumps past the budget once the double has taken a call.
    qint64 nowMs = 0;
    // The double's call counter drives the clock: from the first call on, the time is TotalMs
    // later and the budget is used up. In the other row, nowMs is moved before the lookup starts.
    const RoutingBudget budget([&] { return nowMs + (manager.callCount() > 0 ? RoutingBudget::TotalMs : 0); });
    if (!budgetLeft)
        nowMs = RoutingBudget::TotalMs;
    // The message has to be announced before the call, and just in the row that produces it, as an
    // announced warning that stays away fails the test too.
    if (calls > 0)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^D-Bus call Get LaunchType of org\\.desktopspec\\."
                                                u"ApplicationManager1 failed: org\\.freedesktop\\.DBus\\.Error\\."
                                                u"NoReply "_s));

    QElapsedTimer elapsed;
    elapsed.start();
    bool managed = false;
    QString instancePath = u"stale"_s;
    QCOMPARE(LaunchTypeResolver::resolveLaunchType(&managed, &instancePath, budget, cgroupPath), QString());
    // Holds for both rows: reading the cgroup file does not depend on the budget.
    QVERIFY(managed);
    // Without an answer the stale path must be cleared, not kept.
    QCOMPARE(instancePath, QString());
    // One call shows that neither the second candidate nor the introspection was tried after the
    // time-out.
    QCOMPARE(manager.callCount(), calls);
    // One short time-out, not the bus's default of 25 s.
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
}

// The desktop file name can be set without a QGuiApplication object, as its setter is static.
QUILLET_TEST_GUILESS_MAIN(TestLaunchType)
#include "tst_launchtype.moc"
