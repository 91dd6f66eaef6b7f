#pragma once

// A note window as the app shows it: a throw-away home with a seeded notes.json, a started
// TodoApp, and a frameless, translucent view showing note/NoteWindow.qml with its controller.

#include "app/TodoApp.h"
#include "windows/AssetIconProvider.h"
#include "windows/NoteController.h"
#include "windows/NoteWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace NoteSceneFixture {

using namespace Qt::Literals::StringLiterals;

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

// HOME and XDG_CONFIG_HOME point into a temporary folder while alive; TodoApp derives its
// storage folder from them when it is constructed.
class TemporaryHome final
{
public:
    TemporaryHome()
        : m_oldHome(qgetenv("HOME"))
        , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + u"/.config"_s));
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    QString storageFile(const QString &name) const { return m_dir.path() + u"/Documents/Quillet待办/"_s + name; }

    // Writes notes.json, and settings.json with telemetry off: no server listens at the default
    // endpoint, and the failed uploads would be warnings.
    bool seedNotes(const QJsonArray &notes) const
    {
        return QDir().mkpath(QFileInfo(storageFile(u"notes.json"_s)).path())
            && write(u"notes.json"_s, QJsonDocument(notes).toJson())
            && write(u"settings.json"_s, QJsonDocument(QJsonObject {{u"telemetryEnabled"_s, false}}).toJson());
    }

private:
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(storageFile(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QTemporaryDir m_dir;
};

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
        if (!QTest::qWaitForWindowExposed(view.get()))
            return false;
        view->requestActivate();
        return QTest::qWaitForWindowActive(view.get());
    }

    QQuickItem *root() const { return view->rootObject(); }

    QJsonObject storedNote() const
    {
        QFile file(home.storageFile(u"notes.json"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
            if (value.toObject().value(u"id"_s).toString() == noteId)
                return value.toObject();
        }
        return {};
    }
    QJsonArray storedTodos() const { return storedNote().value(u"todos"_s).toArray(); }

    const QString noteId;
    TemporaryHome home;
    const bool seeded;
    // Declared before the view: the scene refers to both until the view is gone.
    std::unique_ptr<TodoApp> app;
    std::unique_ptr<QQuickView> view;
    NoteController *controller = nullptr;
};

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

} // namespace NoteSceneFixture
