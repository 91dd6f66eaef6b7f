// What the app tells the user about its store files in its windows. On a storage folder that
// refuses every write it says so once per failure streak, in Chinese, the notes stay in memory,
// and on quit they go to a rescue file while the files on disk stay as they were. A store file
// kept aside at start, or a save that failed while no window showed, is announced in the first
// window that opens: a note window, the main window or the settings window.

#include "FullFilesystem.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "app/TodoApp.h"
#include "store/NotesStore.h"
#include "windows/NoteWindows.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace TestSupport;

namespace {

QJsonObject note(const QString &id, const QString &title, bool visible)
{
    return {{u"id"_s, id},
            {u"title"_s, title},
            {u"todos"_s, QJsonArray {QJsonObject {{u"id"_s, id + u"1"_s}, {u"text"_s, u"早就存下的"_s}}}},
            {u"position"_s, QJsonObject {{u"x"_s, 40}, {u"y"_s, 50}}},
            {u"size"_s, QJsonObject {{u"width"_s, 300}, {u"height"_s, 420}}},
            {u"visible"_s, visible},
            {u"windowLayer"_s, u"normal"_s},
            {u"createdDate"_s, u"2024-06-01T08:00:00"_s},
            {u"updatedDate"_s, u"2024-06-01T08:00:00"_s}};
}

// The texts of the floating messages the window shows.
QStringList floatingMessages(QQuickWindow *window)
{
    QStringList texts;
    QList<QQuickItem *> items {window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == u"floatingMessageText"_s)
            texts.append(item->property("text").toString());
        items.append(item->childItems());
    }
    return texts;
}

QStringList todoTexts(const QJsonArray &notes)
{
    QStringList texts;
    for (const QJsonValue &note : notes) {
        for (const QJsonValue &todo : note.toObject().value(u"todos"_s).toArray())
            texts.append(todo.toObject().value(u"text"_s).toString());
    }
    return texts;
}

} // namespace

class TestStoreMessages : public QObject
{
    Q_OBJECT

public:
    // Why the process has no private mount namespace; empty when it has one, or needs none.
    TestStoreMessages(QString namespaceError, bool privateMounts)
        : m_namespaceError(std::move(namespaceError))
        , m_privateMounts(privateMounts)
    { }

private Q_SLOTS:
    void init();
    void failedSavesAreToldOnceAndRescuedOnQuit();
    void keptAsideFileIsToldInTheFirstWindow();
    void failedSaveWaitsForTheMainOrSettingsWindow_data();
    void failedSaveWaitsForTheMainOrSettingsWindow();

private:
    // Skips the test where a read-only storage folder cannot be had.
    bool readOnlyFolderPossible() const;

    QString m_namespaceError;
    bool m_privateMounts;
};

void TestStoreMessages::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestStoreMessages::failedSavesAreToldOnceAndRescuedOnQuit()
{
    if (!m_namespaceError.isEmpty())
        QSKIP(qPrintable(u"Root writes into read-only folders unless a read-only mount stops it, and no private "
                         u"mount namespace could be had ("_s
                         + m_namespaceError + u")"_s));
    TemporaryStore store;
    QVERIFY(store.makeStorageFolder());
    EnvironmentGuard environment {"XDG_CACHE_HOME"};
    qputenv("XDG_CACHE_HOME", QFile::encodeName(store.path() + u"/cache"_s));
    const QJsonArray seeded {note(u"1700000000000"_s, u"购物"_s, false), note(u"1700000000001"_s, u"工作"_s, false)};
    const QByteArray onDisk = QJsonDocument(seeded).toJson();
    QVERIFY(writeFile(store.storageFile(u"notes.json"_s), onDisk));
    FullFilesystem::ReadOnlyFolder readOnly(store.storageFolder(), m_privateMounts);
    QVERIFY2(readOnly.isValid(), qPrintable(readOnly.errorString()));
    // The log gives the system's reason, the user reads it in Chinese.
    const QString reason = qt_error_string(m_privateMounts ? EROFS : EACCES);
    const QString told = m_privateMounts ? u"存储位置为只读"_s : u"没有写入权限"_s;

    QJsonArray inMemory;
    QStringList warnings;
    QStringList messages;
    QString toastText;
    {
        WarningCollector collector;
        auto app = std::make_unique<TodoApp>(store.storageFolder());
        QSignalSpy spy(app.get(), &TodoApp::storeMessage);
        app->start();
        // Opening the note marks it visible, which already fails; the window says so once it shows.
        app->openNote(u"1700000000000"_s);
        QQuickView *view = app->noteWindows().noteWindow(u"1700000000000"_s);
        QVERIFY(view && view->rootObject());
        QObject *toast = view->rootObject()->findChild<QObject *>(u"toast"_s);
        QVERIFY(toast);
        toastText = toast->property("message").toString();
        QVERIFY(!app->addTodoToNote(u"1700000000000"_s, u"牛奶"_s).isEmpty());
        QVERIFY(!app->addTodoToNote(u"1700000000001"_s, u"周报"_s).isEmpty());
        for (const QList<QVariant> &arguments : std::as_const(spy))
            messages.append(arguments.first().toString());
        inMemory = app->notesStore().notes();
        app.reset();
        warnings = collector.warnings();
    }

    // One message for the streak of notes.json, shown in the note window.
    QCOMPARE(messages.size(), 1);
    const QString message = messages.first();
    QVERIFY2(message.startsWith(u"保存失败："_s + told + u"。"_s), qPrintable(message));
    QCOMPARE(toastText, message);
    // Nothing lost: every todo is in the rescue file the message named, and the file on disk
    // is untouched.
    QCOMPARE(todoTexts(inMemory), (QStringList {u"早就存下的"_s, u"牛奶"_s, u"早就存下的"_s, u"周报"_s}));
    const QString rescuePath = message.section(u"写入 "_s, 1);
    QCOMPARE(QFileInfo(rescuePath).path(), store.path() + u"/cache/"_s + QCoreApplication::applicationName());
    QCOMPARE(readJson(rescuePath).array(), inMemory);
    QCOMPARE(readFile(store.storageFile(u"notes.json"_s)), onDisk);
    // The log names the rescue file; every other warning is a failed write with its reason (the
    // telemetry files in the folder fail too).
    QVERIFY2(
        warnings.contains(u"Unsaved content of %1 written to %2"_s.arg(store.storageFile(u"notes.json"_s), rescuePath)),
        qPrintable(warnings.join(u'\n')));
    for (const QString &warning : std::as_const(warnings)) {
        QVERIFY2(((warning.startsWith(u"Failed to write "_s + store.storageFolder())
                   || warning.startsWith(u"Failed to create "_s + store.storageFolder() + u"/telemetry-"_s))
                  && warning.endsWith(reason))
                     || warning.startsWith(u"Unsaved content of "_s),
                 qPrintable(warning));
    }
}

void TestStoreMessages::keptAsideFileIsToldInTheFirstWindow()
{
    TemporaryStore store;
    QVERIFY(store.makeStorageFolder());
    QVERIFY(writeFile(store.storageFile(u"notes.json"_s), "[{\"title\": \"half a note"));
    auto app = std::make_unique<TodoApp>(store.storageFolder());
    QSignalSpy spy(app.get(), &TodoApp::storeMessage);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Store file .*notes\\.json is not valid JSON"_s));
    app->start();
    const QStringList copies
        = QDir(store.storageFolder()).entryList({u"notes.unreadable-*.json"_s}, QDir::Files, QDir::Name);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(spy.size(), 0);

    const QString tipsId = app->notesStore().notes().first().toObject().value(u"id"_s).toString();
    app->openNote(tipsId);
    QCOMPARE(spy.size(), 1);
    const QString text = u"无法读取的 notes.json 已另存为 "_s + store.storageFile(copies.first());
    QCOMPARE(spy.first().first().toString(), text);
    QQuickView *view = app->noteWindows().noteWindow(tipsId);
    QVERIFY(view && view->rootObject());
    QCOMPARE(view->rootObject()->findChild<QObject *>(u"toast"_s)->property("message").toString(), text);
    // Once only: the next window hears nothing of it.
    QVERIFY(!app->createNewNote().isEmpty());
    QCOMPARE(spy.size(), 1);
}

bool TestStoreMessages::readOnlyFolderPossible() const
{
    return m_namespaceError.isEmpty();
}

void TestStoreMessages::failedSaveWaitsForTheMainOrSettingsWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << u"main"_s;
    QTest::newRow("settings window") << u"settings"_s;
}

void TestStoreMessages::failedSaveWaitsForTheMainOrSettingsWindow()
{
    QFETCH(QString, window);
    if (!readOnlyFolderPossible())
        QSKIP(qPrintable(u"No private mount namespace could be had ("_s + m_namespaceError + u")"_s));
    TemporaryStore store;
    QVERIFY(store.makeStorageFolder());
    EnvironmentGuard environment {"XDG_CACHE_HOME"};
    qputenv("XDG_CACHE_HOME", QFile::encodeName(store.path() + u"/cache"_s));
    QVERIFY(writeFile(store.storageFile(u"notes.json"_s),
                      QJsonDocument(QJsonArray {note(u"1700000000000"_s, u"购物"_s, false)}).toJson()));
    FullFilesystem::ReadOnlyFolder readOnly(store.storageFolder(), m_privateMounts);
    QVERIFY2(readOnly.isValid(), qPrintable(readOnly.errorString()));
    const QString told = u"保存失败："_s + (m_privateMounts ? u"存储位置为只读"_s : u"没有写入权限"_s);

    WarningCollector collector;
    auto app = std::make_unique<TodoApp>(store.storageFolder());
    QSignalSpy spy(app.get(), &TodoApp::storeMessage);
    app->start();
    // No window shows: the failure waits.
    QVERIFY(!app->addTodoToNote(u"1700000000000"_s, u"牛奶"_s).isEmpty());
    QCOMPARE(spy.size(), 0);

    QString shown;
    if (window == u"main"_s) {
        app->showListWindow();
        QQuickWindow *main = qobject_cast<QQuickWindow *>(app->listWindow());
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_VERIFY(!floatingMessages(main).isEmpty());
        shown = floatingMessages(main).join(u'\n');
    } else {
        app->showSettingsWindow();
        QQuickView *settings = app->settingsWindow();
        QVERIFY(settings && settings->rootObject());
        shown = settings->rootObject()->property("toastMessage").toString();
    }
    QCOMPARE(spy.size(), 1);
    const QString message = spy.first().first().toString();
    QVERIFY2(message.startsWith(told + u"。未保存的内容将在退出时写入 "_s), qPrintable(message));
    QCOMPARE(shown, message);
    app.reset();
}

namespace {

int run(int argc, char **argv)
{
    // Before Qt starts any thread. Root needs a read-only mount, which wants a private mount
    // namespace; anyone else is stopped by the folder's mode.
    const bool root = ::geteuid() == 0;
    QString namespaceError = root ? FullFilesystem::enterPrivateMountNamespace() : QString();
    QGuiApplication app(argc, argv);
    TestStoreMessages test(std::move(namespaceError), root);
    return QTest::qExec(&test, argc, argv);
}

} // namespace

QUILLET_TEST_RUN(run)

#include "tst_storemessages.moc"
