#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

#include <functional>

// Keeps at most one main window: built from its scene with an engine of its own, brought to
// the front while the X server still shows it, and built afresh once it was hidden, minimised or
// closed. The engine lives exactly as long as its window.
class MainWindowHost final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Resolves the wallpaper the scene shows again.
        std::function<void()> refreshWallpaper;
        // Reports that the main window was shown.
        std::function<void()> reportOpened;
        // A new main window exists and is about to show: its screen decides the wallpaper.
        std::function<void(QWindow *)> windowBuilt;
    };

    // `contextObject` becomes the scenes' "app"; `sceneUrl` is the scene whose root is the window.
    MainWindowHost(QObject *contextObject, QUrl sceneUrl, Hooks hooks, QObject *parent = nullptr);
    ~MainWindowHost() override;

    // Shows, raises and activates the main window, building it when there is none to reuse.
    void showListWindow();

    QWindow *listWindow() const { return m_listWindow; }
    QQmlEngine *listEngine() const { return m_listEngine; }

private:
    bool canReuse(const QWindow &window) const;
    void build();
    void adopt(QWindow *window, QQmlEngine *engine);

    QObject *const m_contextObject;
    const QUrl m_sceneUrl;
    const Hooks m_hooks;
    QPointer<QWindow> m_listWindow;
    QPointer<QQmlEngine> m_listEngine;
};
