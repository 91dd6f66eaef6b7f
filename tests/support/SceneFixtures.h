#pragma once

// The app's windows as tests drive them, each on a throw-away home with seeded notes: a note
// window shown by the test with its own controller (NoteScene), the main window the app builds
// (ListScene) and its detail pane (DetailScene), and the pieces they share.

#include "TestSupport.h"
#include "app/TodoApp.h"
#include "windows/AssetIconProvider.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTest>

#include <memory>

namespace SceneFixtures {

using namespace Qt::Literals::StringLiterals;
using TestSupport::TemporaryHome;

inline QJsonObject todo(const QString &id, const QString &text, bool completed = false, const QString &priority = {})
{
    QJsonObject record {{u"id"_s, id}, {u"text"_s, text}, {u"completed"_s, completed}};
    if (!priority.isEmpty())
        record.insert(u"priority"_s, priority);
    return record;
}

inline QJsonObject note(const QString &id, const QString &title, const QJsonArray &todos)
{
    return {
        {u"id"_s, id},
        {u"title"_s, title},
        {u"todos"_s, todos},
        {u"position"_s, QJsonObject {{u"x"_s, 200}, {u"y"_s, 200}}},
        {u"size"_s, QJsonObject {{u"width"_s, 280}, {u"height"_s, 400}}},
        {u"visible"_s, true},
        {u"windowLayer"_s, u"normal"_s},
        {u"createdDate"_s, u"2024-06-01T08:00:00"_s},
        {u"updatedDate"_s, u"2024-06-01T08:00:00"_s},
    };
}

// The first item named `name` below `parent` (depth first), or null.
inline QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// True once `window` (shown already) is exposed and, asked to, active.
inline bool waitUntilActive(QWindow *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window))
        return false;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window);
}

// The note stored under `noteId` in the home's notes.json, or an empty object.
inline QJsonObject storedNote(const TemporaryHome &home, const QString &noteId)
{
    for (const QJsonValue &value : TestSupport::readJson(home.storageFile(u"notes.json"_s)).array()) {
        if (value.toObject().value(u"id"_s).toString() == noteId)
            return value.toObject();
    }
    return {};
}

// A TodoApp on a home seeded with `notes`, started by `start`.
class AppScene
{
public:
    explicit AppScene(const QJsonArray &notes)
        : seeded(home.seedNotes(notes))
    { }
    // A test runs no event loop of its own, so the windows and engines the app let go of with
    // deleteLater would outlive it: they go here, before the home does.
    ~AppScene()
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AppScene(const AppScene &) = delete;
    AppScene &operator=(const AppScene &) = delete;

    // Starts the app; false when the home could not be seeded.
    bool start()
    {
        if (!seeded)
            return false;
        app = std::make_unique<TodoApp>();
        app->start();
        return true;
    }

    TemporaryHome home;
    const bool seeded;
    std::unique_ptr<TodoApp> app;
};

// A note window as the app shows it: a started TodoApp on the seeded note, and a frameless,
// translucent view showing note/NoteWindow.qml with its controller.
class NoteScene final
{
public:
    explicit NoteScene(const QJsonObject &noteRecord)
        : noteId(noteRecord.value(u"id"_s).toString())
        , seeded(home.seedNotes({noteRecord}))
    { }

    // Starts the app on the seeded note and shows its window at `position`.
    bool open(const QPoint &position = {200, 200})
    {
        if (!seeded)
            return false;
        app = std::make_unique<TodoApp>();
        app->start();
        view = std::make_unique<QQuickView>();
        controller = new NoteController(app->notesStore(), app->noteWindows(), noteId, view.get());
        app->noteWindows().registerNoteController(controller);
        QSurfaceFormat format = view->format();
        format.setAlphaBufferSize(8);
        view->setFormat(format);
        view->setFlags(Qt::Window | Qt::FramelessWindowHint);
        view->setColor(Qt::transparent);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(280, 400);
        view->setPosition(position);
        view->rootContext()->setContextProperty(u"noteController"_s, controller);
        view->rootContext()->setContextProperty(u"app"_s, app.get());
        AssetIconProvider::install(view->engine());
        view->setSource(QUrl(u"qrc:/qt-project.org/imports/Quillet/note/NoteWindow.qml"_s));
        if (view->status() != QQuickView::Ready || !view->rootObject())
            return false;
        view->show();
        return waitUntilActive(view.get());
    }

    QQuickItem *root() const { return view->rootObject(); }

    QJsonObject storedNote() const { return SceneFixtures::storedNote(home, noteId); }
    QJsonArray storedTodos() const { return storedNote().value(u"todos"_s).toArray(); }

    const QString noteId;
    TemporaryHome home;
    const bool seeded;
    // Declared before the view: the scene refers to both until the view is gone.
    std::unique_ptr<TodoApp> app;
    std::unique_ptr<QQuickView> view;
    NoteController *controller = nullptr;
};

// The main window as the app shows it: a started TodoApp and its main window built by
// showListWindow.
class ListScene final : public AppScene
{
public:
    using AppScene::AppScene;

    // Starts the app and shows its main window; true once the window is exposed and active.
    bool open()
    {
        if (!start())
            return false;
        app->showListWindow();
        return waitUntilActive(window());
    }

    QQuickWindow *window() const { return app ? qobject_cast<QQuickWindow *>(app->listWindow()) : nullptr; }

    // The first item of the scene named `name`, or null.
    QQuickItem *item(const QString &name) const
    {
        QQuickWindow *shown = window();
        return shown ? findItem(shown->contentItem(), name) : nullptr;
    }
};

// The main window's detail pane as tests drive it: the main window with its wallpaper drawn,
// and the pane's items and the stored notes at hand.
class DetailScene final
{
public:
    explicit DetailScene(const QJsonArray &notes)
        : m_scene(notes)
    { }

    // Shows the main window, active, with its wallpaper drawn, then applies `settings`, which
    // the scene follows. A scene torn down while its wallpaper still loads leaves the loader's
    // objects behind for the leak checker.
    bool open(const QVariantMap &settings = {})
    {
        if (!m_scene.open())
            return false;
        app = m_scene.app.get();
        window = m_scene.window();
        QQuickItem *backdrop = item(u"wallpaperBackdrop"_s);
        if (!backdrop || !QTest::qWaitFor([backdrop] { return backdrop->property("pictureReady").toBool(); }))
            return false;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            app->updateSetting(it.key(), it.value());
        return true;
    }

    QObject *root() const { return window; }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QQuickItem *pane() const { return item(u"detailPane"_s); }
    QQuickItem *row(const QString &todoId) const { return findItem(pane(), u"detailTodoRow_"_s + todoId); }
    QQuickItem *editor(const QString &todoId) const { return findItem(pane(), u"todoEditor_"_s + todoId); }
    QQuickItem *paneItem(const QString &name) const { return findItem(pane(), name); }

    QJsonObject storedNote(const QString &noteId) const { return SceneFixtures::storedNote(m_scene.home, noteId); }

    QStringList storedIds(const QString &noteId) const
    {
        QStringList ids;
        for (const QJsonValue &value : storedNote(noteId).value(u"todos"_s).toArray())
            ids.append(value.toObject().value(u"id"_s).toString());
        return ids;
    }

    TodoApp *app = nullptr;
    QQuickWindow *window = nullptr;

private:
    ListScene m_scene;
};

// The drop table both windows' todo lists run: with wrapping on and off and a first row of
// one line or of several, the dragged row from display index `from` dropped on the middle of
// the slot of `to` gives `order` for the rows a to e.
inline void addDropTable()
{
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<bool>("longFirst");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");

    const QStringList fourToTwo {u"a"_s, u"d"_s, u"b"_s, u"c"_s, u"e"_s};
    const QStringList oneToThree {u"b"_s, u"c"_s, u"a"_s, u"d"_s, u"e"_s};
    const QStringList twoToOne {u"b"_s, u"a"_s, u"c"_s, u"d"_s, u"e"_s};
    const QStringList threeToFour {u"a"_s, u"b"_s, u"d"_s, u"c"_s, u"e"_s};
    for (const bool wrapping : {false, true}) {
        for (const bool longFirst : {false, true}) {
            const QString name = QString::fromLatin1(wrapping ? "wrapping" : "one line")
                + QString::fromLatin1(longFirst ? ", long first row" : ", short rows");
            QTest::addRow("%s, 4th to 2nd", qPrintable(name)) << wrapping << longFirst << 3 << 1 << fourToTwo;
            QTest::addRow("%s, 1st to 3rd", qPrintable(name)) << wrapping << longFirst << 0 << 2 << oneToThree;
            QTest::addRow("%s, 2nd to 1st", qPrintable(name)) << wrapping << longFirst << 1 << 0 << twoToOne;
            QTest::addRow("%s, 3rd to 4th", qPrintable(name)) << wrapping << longFirst << 2 << 3 << threeToFour;
        }
    }
}

} // namespace SceneFixtures
