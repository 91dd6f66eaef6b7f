#pragma once

// The main window's detail pane as tests drive it: the main window of a started TodoApp on a
// throw-away home with seeded notes, and the pane's items and the stored notes at hand.

#include "ListSceneFixture.h"

namespace DetailSceneFixture {

using namespace Qt::Literals::StringLiterals;
using NoteSceneFixture::findItem;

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

    QJsonObject storedNote(const QString &noteId) const
    {
        QFile file(m_scene.home.storageFile(u"notes.json"_s));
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

    TodoApp *app = nullptr;
    QQuickWindow *window = nullptr;

private:
    ListSceneFixture::ListScene m_scene;
};

} // namespace DetailSceneFixture
