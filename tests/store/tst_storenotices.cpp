/*
 * Drives StoreNotices through saved() and keptAside() and compares the texts its message signal
 * carries with the files rescueUnsaved() writes. Some tests call the notices directly with made-up
 * paths; others attach them as the observer of JsonFile objects in a temporary store, so that
 * load() and save() report to them. init() gives each test a new cache folder and turns
 * unannounced warnings into failures. An expected warning therefore has to be announced with
 * ignoreMessage before the call that logs it.
 */
#include "TestMain.h"
#include "TestSupport.h"
#include "store/StoreNotices.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

// The tests pass these paths to the notices as names only and create no files there.
const QString NotesPath = u"/store/notes.json"_s;
const QString SettingsPath = u"/store/settings.json"_s;
const QString EventsPath = u"/store/events.json"_s;
// As the store files report it: the system's text.
const QString Reason = qt_error_string(EROFS);

// Not empty, so a failed save of it leaves something to rescue; tests that want no rescue pass an
// empty array.
const QJsonDocument Notes(QJsonArray {QJsonObject {{u"id"_s, u"1"_s}, {u"title"_s, u"购物清单"_s}}});

// One save as the store files report it: the file and whether it failed.
struct Save
{
    QString path;
    // True is passed on as the Reason text, false as a null string, which reports a success.
    bool failed;
};

} // namespace

// Lets a data table carry a list of saves as one column.
Q_DECLARE_METATYPE(QList<Save>)

// What the user hears about store files, and the rescue of what could not be saved.
class TestStoreNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void failuresAreToldOncePerStreak_data();
    void failuresAreToldOncePerStreak();
    void reasonIsToldInChinese_data();
    void reasonIsToldInChinese();
    void messagesWaitUntilASceneShows();
    void keptAsideCopyIsNamed();
    void rescueHoldsWhatEachFileLastFailedToHold();
    void rescueNeverReplacesAnEarlierOne();
    void failedRescueIsLogged();

private:
    // Replaced in init(), which deletes the previous test's folder and its content.
    std::unique_ptr<QTemporaryDir> m_cache;
    // Only composes the path. Neither the folder nor its parent exists until a test or the rescue
    // itself creates it.
    QString rescueFolder() const { return m_cache->filePath(u"cache/Quillet待办"_s); }
};

void TestStoreNotices::init()
{
    // Holds for the current test only, so it is set again before each one and each data row.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
}

void TestStoreNotices::failuresAreToldOncePerStreak_data()
{
    QTest::addColumn<QList<Save>>("saves");
    // The number of messages expected over the whole list of saves, not per save.
    QTest::addColumn<int>("messages");

    QTest::newRow("successes only") << QList<Save> {{NotesPath, false}, {NotesPath, false}} << 0;
    QTest::newRow("one failure") << QList<Save> {{NotesPath, true}} << 1;
    QTest::newRow("failures in a row") << QList<Save> {{NotesPath, true}, {NotesPath, true}, {NotesPath, true}} << 1;
    // The first failure is told, the second is silent, the success resets the streak and the last
    // failure is told again: 2.
    QTest::newRow("a success ends the streak")
        << QList<Save> {{NotesPath, true}, {NotesPath, true}, {NotesPath, false}, {NotesPath, true}} << 2;
    // Two streaks run interleaved. Each is told at its first failure only, so four failures give 2
    // messages.
    QTest::newRow("each file has its own streak")
        << QList<Save> {{NotesPath, true}, {SettingsPath, true}, {NotesPath, true}, {SettingsPath, true}} << 2;
    // The settings success falls between two notes failures but leaves the notes streak running,
    // so the second one stays silent.
    QTest::newRow("another file's success ends nothing")
        << QList<Save> {{NotesPath, true}, {SettingsPath, false}, {NotesPath, true}} << 1;
}

void TestStoreNotices::failuresAreToldOncePerStreak()
{
    QFETCH(QList<Save>, saves);
    QFETCH(int, messages);

    // The predicate says that a scene is showing, so messages go out at once instead of waiting
    // for deliverPending().
    StoreNotices notices(rescueFolder(), [] { return true; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    for (const Save &save : saves)
        notices.saved(save.path, Notes, save.failed ? Reason : QString());

    QCOMPARE(spy.size(), messages);
    // The time stamp in the rescue's name is not known here, so only its form is matched: 8
    // digits, a dash, 6 digits. The folder is escaped because a path may hold characters with a
    // meaning in a pattern.
    const QRegularExpression text(u"^保存失败：存储位置为只读。未保存的内容将在退出时写入 "_s
                                  + QRegularExpression::escape(rescueFolder())
                                  + u"/(notes|settings)-rescue-\\d{8}-\\d{6}\\.json$"_s);
    for (const QList<QVariant> &arguments : std::as_const(spy))
        QVERIFY2(text.match(arguments.first().toString()).hasMatch(), qPrintable(arguments.first().toString()));
}

void TestStoreNotices::reasonIsToldInChinese_data()
{
    // The system's text is asked for at run time, so the rows follow the wording of the platform
    // they run on.
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("told");
    QTest::newRow("no permission") << qt_error_string(EACCES) << u"没有写入权限"_s;
    QTest::newRow("read-only") << qt_error_string(EROFS) << u"存储位置为只读"_s;
    QTest::newRow("disk full") << qt_error_string(ENOSPC) << u"磁盘空间不足"_s;
    QTest::newRow("quota") << qt_error_string(EDQUOT) << u"超出磁盘配额"_s;
    QTest::newRow("input/output error") << qt_error_string(EIO) << u"磁盘读写出错"_s;
    QTest::newRow("folder gone") << qt_error_string(ENOENT) << u"存储文件夹不存在"_s;
    // A text that belongs to none of the known errors falls back to the general phrase.
    QTest::newRow("any other text") << u"Cannot remove source file"_s << u"无法写入文件"_s;
}

void TestStoreNotices::reasonIsToldInChinese()
{
    QFETCH(QString, systemText);
    QFETCH(QString, told);
    StoreNotices notices(rescueFolder(), [] { return true; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    // Nothing to rescue: the message is the reason alone.
    notices.saved(EventsPath, QJsonDocument(QJsonArray()), systemText);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), u"保存失败："_s + told);
}

void TestStoreNotices::messagesWaitUntilASceneShows()
{
    // Captured by reference below: changing it changes the predicate's answer without any call to
    // the notices.
    bool shown = false;
    StoreNotices notices(rescueFolder(), [&] { return shown; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    notices.keptAside(SettingsPath, u"/store/settings.unreadable-20250310-090000.json"_s);
    // Nothing to rescue, so nothing is promised.
    notices.saved(EventsPath, QJsonDocument(QJsonArray()), Reason);
    // With no scene showing this must neither send the messages nor drop them; the delivery below
    // still finds both.
    notices.deliverPending();
    QCOMPARE(spy.size(), 0);

    shown = true;
    notices.deliverPending();
    QCOMPARE(spy.size(), 1);
    // Both waiting texts arrive as one message, in the order they happened, joined by a full-width
    // semicolon.
    QCOMPARE(spy.first().first().toString(),
             u"无法读取的 settings.json 已另存为 /store/settings.unreadable-20250310-090000.json；"
             u"保存失败：存储位置为只读"_s);
    // Told once: a later window hears nothing of it.
    notices.deliverPending();
    QCOMPARE(spy.size(), 1);
    // Once a scene shows, what happens is told at once.
    notices.saved(NotesPath, Notes, Reason);
    QCOMPARE(spy.size(), 2);
}

void TestStoreNotices::keptAsideCopyIsNamed()
{
    TemporaryStore store;
    QVERIFY(store.makeStorageFolder());
    // String, object and array are never closed, so the file cannot be parsed and load() keeps it
    // aside.
    QVERIFY(writeFile(store.storageFile(u"notes.json"_s), "[{\"title\": \"half a note"));
    StoreNotices notices(rescueFolder(), [] { return true; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    JsonFile file(store.storageFile(u"notes.json"_s), JsonFile::Shape::Array);
    // Must come before load(), which is when the copy is reported.
    file.setObserver(&notices);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Store file .* kept aside as "_s));
    file.load();

    QVERIFY(!file.keptAsidePath().isEmpty());
    QCOMPARE(spy.size(), 1);
    // The unreadable file is told by its name alone, the copy by its full path.
    QCOMPARE(spy.first().first().toString(), u"无法读取的 notes.json 已另存为 "_s + file.keptAsidePath());
}

void TestStoreNotices::rescueHoldsWhatEachFileLastFailedToHold()
{
    // With this mask a newly created file would normally be readable by others, so the 0600 below
    // has to come from the rescue itself.
    const UmaskGuard umask(022);
    TemporaryStore store;
    QVERIFY(store.makeStorageFolder());
    // A folder in place of notes.json: every save of it fails, also for root.
    QVERIFY(QDir().mkpath(store.storageFile(u"notes.json"_s)));
    StoreNotices notices(rescueFolder(), [] { return true; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    JsonFile notes(store.storageFile(u"notes.json"_s), JsonFile::Shape::Array);
    JsonFile settings(store.storageFile(u"settings.json"_s), JsonFile::Shape::Object);
    notes.setObserver(&notices);
    settings.setObserver(&notices);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to write .*notes\\.json"_s));
    // Two failed saves with different content: the rescue must hold the later one.
    QVERIFY(!notes.save(QJsonDocument(QJsonArray {u"first"_s})));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Failed to write .*notes\\.json"_s));
    QVERIFY(!notes.save(Notes));
    QVERIFY(settings.save(QJsonDocument(QJsonObject {{u"theme"_s, u"dark"_s}})));
    QCOMPARE(spy.size(), 1);
    // Takes everything after the first separator, which is the path the message promised. The
    // checks below hold the rescue to that very path.
    const QString rescuePath = spy.first().first().toString().section(u"写入 "_s, 1);
    QCOMPARE(QFileInfo(rescuePath).path(), rescueFolder());

    // ignoreMessage also fails the test if the warning never comes, so this checks the log line
    // word for word.
    QTest::ignoreMessage(QtWarningMsg,
                         u"Unsaved content of %1 written to %2"_s.arg(store.storageFile(u"notes.json"_s), rescuePath)
                             .toUtf8()
                             .constData());
    QCOMPARE(notices.rescueUnsaved(), QStringList {rescuePath});
    QCOMPARE(readJson(rescuePath), Notes);
    // The rescue holds the notes: only the user may read it.
    QCOMPARE(permissionsOf(rescuePath), 0600);
    // The settings were saved, so no second rescue file may appear.
    QCOMPARE(QDir(rescueFolder()).entryList(QDir::Files), QStringList {QFileInfo(rescuePath).fileName()});
}

void TestStoreNotices::rescueNeverReplacesAnEarlierOne()
{
    StoreNotices notices(rescueFolder(), [] { return true; });
    QSignalSpy spy(&notices, &StoreNotices::message);
    notices.saved(NotesPath, Notes, Reason);
    const QString rescuePath = spy.first().first().toString().section(u"写入 "_s, 1);
    // The failed save has only chosen a name so far; the folder must be made before a file can
    // occupy that name.
    QVERIFY(QDir().mkpath(rescueFolder()));
    QVERIFY(writeFile(rescuePath, "earlier"));

    // Cuts the 5 characters of ".json" and puts the counter before the suffix: "x.json" becomes
    // "x-2.json".
    const QString second = rescuePath.chopped(5) + u"-2.json"_s;
    QTest::ignoreMessage(QtWarningMsg,
                         u"Unsaved content of %1 written to %2"_s.arg(NotesPath, second).toUtf8().constData());
    QCOMPARE(notices.rescueUnsaved(), QStringList {second});
    QCOMPARE(readFile(rescuePath), QByteArray("earlier"));
    QCOMPARE(readJson(second), Notes);
}

void TestStoreNotices::failedRescueIsLogged()
{
    // A file where the rescue folder should be.
    QVERIFY(QDir().mkpath(QFileInfo(rescueFolder()).path()));
    // No folder can be made where a file already has the name, so the write fails whatever the
    // user's rights.
    QVERIFY(writeFile(rescueFolder(), "in the way"));
    StoreNotices notices(rescueFolder(), [] { return true; });
    notices.saved(NotesPath, Notes, Reason);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Failed to write "_s + QRegularExpression::escape(rescueFolder())));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Could not rescue the unsaved content of "_s
                                            + QRegularExpression::escape(NotesPath) + u" to "_s));
    // The result lists only files that were written, so a failed rescue leaves it empty.
    QCOMPARE(notices.rescueUnsaved(), QStringList());
}

QUILLET_TEST_GUILESS_MAIN(TestStoreNotices)
#include "tst_storenotices.moc"
