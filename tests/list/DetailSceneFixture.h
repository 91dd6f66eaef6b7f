#pragma once

// The main window's detail pane as tests drive it: a throw-away home with seeded notes, a
// started TodoApp, and a window showing the pane under a scene root that keeps the pane's
// contract (qrc:/tests/ListStandIn.qml).

#include "NoteSceneFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace DetailSceneFixture {

using namespace Qt::Literals::StringLiterals;
using NoteSceneFixture::findItem;

class DetailScene final
{
public:
    explicit DetailScene(const QJsonArray &notes)
        : seeded(home.seedNotes(notes))
    { }

    // Starts the app, applies `settings` and shows the window, active.
    bool open(const QVariantMap &settings = {})
    {
        if (!seeded)
            return false;
        app = std::make_unique<TodoApp>();
        app->start();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            app->updateSetting(it.key(), it.value());
        engine = std::make_unique<QQmlEngine>();
        engine->rootContext()->setContextProperty(u"app"_s, app.get());
        QQmlComponent component(engine.get(), QUrl(u"qrc:/tests/ListStandIn.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning() << component.errors();
            return false;
        }
        window->setPosition(100, 100);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window.get());
    }

    QObject *root() const { return window.get(); }
    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }
    QQuickItem *pane() const { return item(u"detailPane"_s); }
    QQuickItem *row(const QString &todoId) const { return item(u"detailTodoRow_"_s + todoId); }
    QQuickItem *editor(const QString &todoId) const { return item(u"todoEditor_"_s + todoId); }

    QJsonObject storedNote(const QString &noteId) const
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

    QStringList storedIds(const QString &noteId) const
    {
        QStringList ids;
        for (const QJsonValue &value : storedNote(noteId).value(u"todos"_s).toArray())
            ids.append(value.toObject().value(u"id"_s).toString());
        return ids;
    }

    NoteSceneFixture::TemporaryHome home;
    const bool seeded;
    // Declared in the order they may be destroyed in reverse: the window first, the app last.
    std::unique_ptr<TodoApp> app;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace DetailSceneFixture
