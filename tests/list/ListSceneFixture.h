#pragma once

// The main window as the app shows it: a throw-away home with a seeded notes.json, a started
// TodoApp, and its main window built by showListWindow.

#include "../qml/NoteSceneFixture.h"

#include <QQuickWindow>

namespace ListSceneFixture {

using namespace NoteSceneFixture;

class ListScene final
{
public:
    explicit ListScene(const QJsonArray &notes)
        : seeded(home.seedNotes(notes))
    { }
    // A test runs no event loop of its own, so the windows and engines the app let go of with
    // deleteLater would outlive it: they go here, before the home does.
    ~ListScene()
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ListScene(const ListScene &) = delete;
    ListScene &operator=(const ListScene &) = delete;

    // Starts the app and shows its main window; true once the window is exposed and active.
    bool open()
    {
        if (!seeded)
            return false;
        app = std::make_unique<TodoApp>();
        app->start();
        app->showListWindow();
        QQuickWindow *shown = window();
        if (!shown || !QTest::qWaitForWindowExposed(shown))
            return false;
        shown->requestActivate();
        return QTest::qWaitForWindowActive(shown);
    }

    QQuickWindow *window() const { return app ? qobject_cast<QQuickWindow *>(app->listWindow()) : nullptr; }

    // The first item of the scene named `name`, or null.
    QQuickItem *item(const QString &name) const
    {
        QQuickWindow *shown = window();
        return shown ? findItem(shown->contentItem(), name) : nullptr;
    }

    TemporaryHome home;
    const bool seeded;
    std::unique_ptr<TodoApp> app;
};

} // namespace ListSceneFixture
