#include "EditingSupport.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"
#include "store/NotesStore.h"
#include "store/SettingsTable.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

const QString TipsTitle = u"待办使用技巧"_s;

// A value that is no object, or a note without a title, gives an undefined value here and so
// counts as no tips note.
bool isTipsNote(const QJsonValue &note)
{
    return note.toObject().value(u"title"_s) == TipsTitle;
}

} // namespace

class TestTodoAppStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void storageFolderFollowsHome();
    void firstStartCreatesFolderAndTipsNote();
    void destructorWritesAllStoreFiles();
    void tipsNoteOnlyForAStoreWithoutNotes_data();
    void tipsNoteOnlyForAStoreWithoutNotes();
    void corruptNotesFileIsKeptAside();
    void corruptSettingsFileFallsBackToDefaults();
    void everyStoreFileIsTheUsersAlone_data();
    void everyStoreFileIsTheUsersAlone();
};

void TestTodoAppStart::init()
{
    // Makes every warning a failure unless the test announced it with ignoreMessage() before it
    // came. Qt forgets the pattern after each test function, so it is set here and not once for
    // the class.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTodoAppStart::storageFolderFollowsHome()
{
    TemporaryHome home;
    QVERIFY(home.isValid());
    // Takes no folder argument, so it looks the folder up from the home; the TemporaryHome has to
    // be in place before this line.
    TodoApp app;
    QCOMPARE(app.storagePath(), home.storageFolder());
    QCOMPARE(app.notesStore().filePath(), home.storageFile(u"notes.json"_s));
    // Constructing alone writes only the telemetry device id; the store waits for start().
    QCOMPARE(QDir(home.storageFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {u"telemetry-state.json"_s});
    // Nothing is compared after this, but a warning from start() or from the destructor still
    // fails the test.
    app.start();
}

void TestTodoAppStart::firstStartCreatesFolderAndTipsNote()
{
    TemporaryStore home;
    auto app = std::make_unique<TodoApp>(home.storageFolder());
    app->start();

    QVERIFY(QFileInfo(home.storageFolder()).isDir());
    // Read while the app still lives, which shows that the tips note is saved during start() and
    // not first on destruction.
    const QJsonArray notes = readJson(home.storageFile(u"notes.json"_s)).array();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(app->notesStore().notes(), notes);

    const QJsonObject note = notes.first().toObject();
    QCOMPARE(note.value(u"title"_s).toString(), TipsTitle);
    QVERIFY(!note.value(u"id"_s).toString().isEmpty());
    // Only the presence of these keys is required. The position is checked further below: both
    // coordinates must be JSON numbers.
    for (const QString &key : {u"position"_s, u"size"_s, u"visible"_s, u"windowLayer"_s})
        QVERIFY2(note.contains(key), qPrintable(key));
    QVERIFY(note.value(u"position"_s).toObject().value(u"x"_s).isDouble());
    QVERIFY(note.value(u"position"_s).toObject().value(u"y"_s).isDouble());

    // Compared index by index, so the order counts. The texts must match to the character, with
    // their half-width and full-width exclamation marks and the two spaces in the ninth.
    const QList<std::pair<QString, QString>> expectedTips {
        {u"善用回车快速创建多个待办"_s, u"orange"_s},
        {u"鼠标悬浮待办可调整优先级"_s, u"blue"_s},
        {u"支持拖拽待办排序"_s, u"green"_s},
        {u"设置中支持多彩、简约模式"_s, u"gray"_s},
        {u"设置中支持黑色/白色卡片"_s, u"blue"_s},
        {u"设置中支持调节透明度"_s, u"gray"_s},
        {u"支持导入/导出，换机无忧"_s, u"green"_s},
        {u"! 待办支持钉在壁纸或强制置顶"_s, u"red"_s},
        {u"!  支持AI总结日报/周报/月报"_s, u"red"_s},
        {u"！设置中支持切换壁纸"_s, u"red"_s},
        {u"！支持一键同步到日历日程"_s, u"red"_s},
    };
    const QJsonArray todos = note.value(u"todos"_s).toArray();
    // Comes before the loop because a failed QCOMPARE leaves the function, which keeps
    // expectedTips.at(i) in range.
    QCOMPARE(todos.size(), expectedTips.size());
    // With the strict comparison below, starting from 0 also requires the first id to be positive.
    qint64 previousId = 0;
    for (qsizetype i = 0; i < todos.size(); ++i) {
        const QJsonObject todo = todos.at(i).toObject();
        QCOMPARE(todo.value(u"text"_s).toString(), expectedTips.at(i).first);
        QCOMPARE(todo.value(u"priority"_s).toString(), expectedTips.at(i).second);
        QCOMPARE(todo.value(u"completed"_s), QJsonValue(false));
        // Ids are decimal texts that grow from one todo to the next, so all differ.
        bool isNumber = false;
        const qint64 id = todo.value(u"id"_s).toString().toLongLong(&isNumber);
        QVERIFY2(isNumber, qPrintable(todo.value(u"id"_s).toString()));
        QVERIFY(id > previousId);
        previousId = id;
    }

    const QVariantList entries = app->notesList();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().toMap().value(u"title"_s).toString(), TipsTitle);
    // One for each entry of expectedTips.
    QCOMPARE(entries.first().toMap().value(u"total"_s).toInt(), 11);
}

void TestTodoAppStart::destructorWritesAllStoreFiles()
{
    TemporaryStore home;
    auto app = std::make_unique<TodoApp>(home.storageFolder());
    app->start();
    // Only the tips note is written at start.
    QVERIFY(QFileInfo::exists(home.storageFile(u"notes.json"_s)));
    QVERIFY(!QFileInfo::exists(home.storageFile(u"events.json"_s)));
    QVERIFY(!QFileInfo::exists(home.storageFile(u"settings.json"_s)));
    // Kept in a local because the store can't be asked once the app is destroyed.
    const QJsonArray notes = app->notesStore().notes();

    // Runs the destructor. The events and settings files, absent a moment ago, must exist from
    // here on.
    app.reset();
    QCOMPARE(readJson(home.storageFile(u"notes.json"_s)).array(), notes);
    QCOMPARE(readJson(home.storageFile(u"events.json"_s)).array(), QJsonArray());
    // Without a settings file every default is written, naming the real storage folder, with the
    // light desktop's appearance for the default wallpaper.
    QJsonObject expected = SettingsTable::defaults(home.storageFolder());
    expected.insert(u"mainWindowOpacity"_s, 0.405);
    expected.insert(u"mainRightPanelOpacity"_s, 0.7);
    expected.insert(u"mainWallpaperBlur"_s, 0.75);
    // Compares whole objects, so a key too many or too few fails as well as a wrong value.
    QCOMPARE(readJson(home.storageFile(u"settings.json"_s)).object(), expected);
}

void TestTodoAppStart::tipsNoteOnlyForAStoreWithoutNotes_data()
{
    QTest::addColumn<QByteArray>("notesFile");
    QTest::addColumn<bool>("expectTips");

    QTest::newRow("empty array") << QByteArray("[]") << true;
    QTest::newRow("one note") << QByteArray(R"([{"id":"1","title":"购物","todos":[]}])") << false;
    QTest::newRow("note without todos") << QByteArray(R"([{"id":"7"}])") << false;
}

void TestTodoAppStart::tipsNoteOnlyForAStoreWithoutNotes()
{
    QFETCH(QByteArray, notesFile);
    QFETCH(bool, expectTips);

    TemporaryStore home;
    QVERIFY(home.makeStorageFolder());
    QVERIFY(writeFile(home.storageFile(u"notes.json"_s), notesFile));
    // Parsed from the same bytes the file got. In the branch without tips, memory and file must
    // both equal it, so {"id":"7"} has to stay that one key and gain no defaults.
    const QJsonArray stored = QJsonDocument::fromJson(notesFile).array();

    TodoApp app(home.storageFolder());
    app.start();
    if (expectTips) {
        QCOMPARE(app.notesStore().notes().size(), 1);
        QVERIFY(isTipsNote(app.notesStore().notes().first()));
        QCOMPARE(readJson(home.storageFile(u"notes.json"_s)).array(), app.notesStore().notes());
    } else {
        QCOMPARE(app.notesStore().notes(), stored);
        QCOMPARE(readJson(home.storageFile(u"notes.json"_s)).array(), stored);
    }
}

void TestTodoAppStart::corruptNotesFileIsKeptAside()
{
    TemporaryStore home;
    QVERIFY(home.makeStorageFolder());
    QVERIFY(writeFile(home.storageFile(u"notes.json"_s), "[{\"id\": \"1\", \"title\": "));

    // Serves twice: it finds the name inside the longer warning text and later checks the file
    // name itself. A name such as notes.unreadable-20240601-080000.json matches.
    const QRegularExpression copyName(u"notes\\.unreadable-\\d{8}-\\d{6}\\.json"_s);
    // Must come before the app is constructed. It also demands the warning: Qt fails the test if
    // no such message arrives.
    QTest::ignoreMessage(QtWarningMsg, copyName);
    {
        TodoApp app(home.storageFolder());
        app.start();
        QCOMPARE(app.notesStore().notes().size(), 1);
        QVERIFY(isTipsNote(app.notesStore().notes().first()));
    }

    // The filter is wider than copyName, so a copy with a malformed time stamp is still counted
    // and then fails the match below.
    const QStringList copies = QDir(home.storageFolder()).entryList({u"notes.unreadable-*"_s}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QVERIFY2(copyName.match(copies.first()).hasMatch(), qPrintable(copies.first()));
    // The copy must hold the broken bytes unchanged, so that the user can still recover text from
    // them.
    QCOMPARE(readFile(home.storageFile(copies.first())), QByteArray("[{\"id\": \"1\", \"title\": "));
    QVERIFY(isTipsNote(readJson(home.storageFile(u"notes.json"_s)).array().first()));
}

void TestTodoAppStart::corruptSettingsFileFallsBackToDefaults()
{
    TemporaryStore home;
    QVERIFY(home.makeStorageFolder());
    // Valid JSON, but an array where the settings need an object, so it is treated as unreadable.
    // The "dark" in it must not reach the theme.
    QVERIFY(writeFile(home.storageFile(u"settings.json"_s), R"(["theme","dark"])"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"settings\\.unreadable-\\d{8}-\\d{6}\\.json"_s));
    {
        TodoApp app(home.storageFolder());
        app.start();
        QCOMPARE(app.theme(), u"system"_s);
        QCOMPARE(app.opacity(), 60);
    }
    QCOMPARE(QDir(home.storageFolder()).entryList({u"settings.unreadable-*"_s}, QDir::Files).size(), 1);
    // The destructor has written a new settings file with the defaults under the old name.
    QCOMPARE(readJson(home.storageFile(u"settings.json"_s)).object().value(u"theme"_s).toString(), u"system"_s);
}

void TestTodoAppStart::everyStoreFileIsTheUsersAlone_data()
{
    QTest::addColumn<bool>("earlierFiles");

    QTest::newRow("first start") << false;
    QTest::newRow("files an earlier version left readable") << true;
}

void TestTodoAppStart::everyStoreFileIsTheUsersAlone()
{
    QFETCH(bool, earlierFiles);

    // The usual login umask, which leaves new files readable by every local user.
    const UmaskGuard umask(022);
    TemporaryStore home;
    const QString folder = home.storageFolder();
    if (earlierFiles) {
        QVERIFY(QDir().mkpath(folder + u"/wallpapers"_s));
        QVERIFY(writeFile(home.storageFile(u"notes.json"_s), R"([{"id":"1","title":"购物","todos":[]}])"));
        QVERIFY(writeFile(home.storageFile(u"settings.json"_s), "{}"));
        // Makes start() put this file aside, so the walk below also meets an unreadable copy.
        QVERIFY(writeFile(home.storageFile(u"events.json"_s), "not json"));
        QVERIFY(writeFile(home.storageFile(u"wallpapers/main-window-wallpaper.png"_s), "png"));
        QVERIFY(writeFile(home.storageFile(u"notes.before-import-20240101-000000-000.json"_s), "[]"));
        // Confirms the starting point: under umask 022 a file asked for with 0666 gets 0644, and a
        // folder asked for with 0777 gets 0755. Without open modes here, the later checks could
        // pass though the app had tightened nothing.
        QCOMPARE(permissionsOf(home.storageFile(u"notes.json"_s)), 0644);
        QCOMPARE(permissionsOf(folder), 0755);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"events\\.unreadable-\\d{8}-\\d{6}\\.json"_s));
    }

    {
        TodoApp app(folder);
        app.start();
        // The folder itself is closed by the time start() returns. The walk below lists only what
        // is inside it, so it needs its own check.
        QCOMPARE(permissionsOf(folder), 0700);
        app.updateSetting(u"theme"_s, u"light"_s);
        app.saveEvent({{u"id"_s, u"e1"_s}, {u"title"_s, u"会议"_s}});
        // An import keeps a copy of the notes it replaces.
        auto script = std::make_shared<EditingSupport::ScriptedChooser::Script>();
        // Lies beside the storage folder, not in it, so the walk over the app's own files doesn't
        // meet it.
        script->openAnswer = home.storageFile(u"../package.json"_s);
        QVERIFY(writeFile(script->openAnswer, R"({"notes":[{"id":"2","title":"导入","todos":[]}]})"));
        // Answers the import's question for a file from the script, so no dialog waits for a user.
        app.setFileChooser(std::make_unique<EditingSupport::ScriptedChooser>(script));
        QCOMPARE(app.importData(), u"数据导入成功"_s);
    }

    // Every file the app keeps is 0600 and every folder 0700, whatever wrote it and when.
    QStringList seen;
    // Hidden and system entries are included so that dot files are checked too, and the walk goes
    // down into subfolders such as wallpapers.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        seen << info.fileName();
        QCOMPARE(permissionsOf(path), info.isDir() ? 0700 : 0600);
    }
    // Guards against a walk that passes because it found too little: these four must have been
    // among the files checked.
    for (const QString &expected : {u"notes.json"_s, u"events.json"_s, u"settings.json"_s, u"telemetry-state.json"_s})
        QVERIFY2(seen.contains(expected), qPrintable(seen.join(u", "_s)));
    QVERIFY2(!QDir(folder).entryList({u"notes.before-import-*"_s}).isEmpty(), qPrintable(seen.join(u", "_s)));
    if (earlierFiles)
        QVERIFY2(!QDir(folder).entryList({u"events.unreadable-*"_s}).isEmpty(), qPrintable(seen.join(u", "_s)));
}

QUILLET_TEST_MAIN(TestTodoAppStart)
#include "tst_todoappstart.moc"
