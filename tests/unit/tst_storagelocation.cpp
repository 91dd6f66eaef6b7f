/*
 * Checks which home folder and default storage folder StorageLocation reports. One test runs
 * inside a TemporaryHome and then adds a user-dirs.dirs file; the other takes HOME away and
 * compares with the user database entry of the effective user. Both work on the environment of the
 * whole process, and the answers must follow each change made while the test runs.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "files/StorageLocation.h"

#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

QString userDatabaseHome()
{
    return QFile::decodeName(::getpwuid(::geteuid())->pw_dir);
}

} // namespace

class TestStorageLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storageFolderFollowsHome();
    void homeComesFromUserDatabaseWithoutHome_data();
    void homeComesFromUserDatabaseWithoutHome();
};

void TestStorageLocation::storageFolderFollowsHome()
{
    TemporaryHome home;
    QVERIFY(home.isValid());
    QCOMPARE(StorageLocation::homeFolder(), home.path());
    QCOMPARE(StorageLocation::defaultStorageFolder(), home.storageFolder());

    // A Documents folder of another name, as the desktop's user folders file gives it.
    QVERIFY(QDir().mkpath(home.path() + u"/.config"_s));
    // Written after the first defaultStorageFolder() call, so a folder name remembered from that
    // call would fail the next check.
    QVERIFY(writeFile(home.path() + u"/.config/user-dirs.dirs"_s, "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n"));
    QCOMPARE(StorageLocation::defaultStorageFolder(), home.path() + u"/文档/Quillet待办"_s);
}

void TestStorageLocation::homeComesFromUserDatabaseWithoutHome_data()
{
    QTest::addColumn<bool>("isSet");

    QTest::newRow("HOME unset") << false;
    QTest::newRow("HOME empty") << true;
}

void TestStorageLocation::homeComesFromUserDatabaseWithoutHome()
{
    QFETCH(bool, isSet);

    // XDG_CONFIG_HOME goes too, or Qt could read a Documents folder from a user-dirs.dirs that has
    // nothing to do with HOME.
    EnvironmentGuard guard {"HOME", "XDG_CONFIG_HOME"};
    qunsetenv("XDG_CONFIG_HOME");
    if (isSet)
        qputenv("HOME", QByteArray());
    else
        qunsetenv("HOME");
    const QString home = userDatabaseHome();
    QCOMPARE(StorageLocation::homeFolder(), home);
    // Never below the root folder, as Qt would have it without HOME.
    QCOMPARE(StorageLocation::defaultStorageFolder(), home + u"/Quillet待办"_s);

    // With HOME set again the folder lies below Documents, whose name depends on the user's own
    // configuration, so Qt is asked for it.
    StorageLocation::setHomeFromUserDatabase();
    QCOMPARE(qEnvironmentVariable("HOME"), home);
    QCOMPARE(StorageLocation::defaultStorageFolder(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/Quillet待办"_s);
    QVERIFY(StorageLocation::defaultStorageFolder().startsWith(home + u'/'));
}

QUILLET_TEST_GUILESS_MAIN(TestStorageLocation)
#include "tst_storagelocation.moc"
