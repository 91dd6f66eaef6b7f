#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QQuickView;

// Keeps the one settings window. Closing it only hides the view, so the next request shows the
// same scene with its state (the selected page, a template being edited).
class SettingsWindowHost final : public QObject
{
    Q_OBJECT

public:
    // `contextObject` becomes the scene's "app"; `reportOpened` runs on every request.
    SettingsWindowHost(QObject *contextObject,
                       QUrl sceneUrl,
                       std::function<void()> reportOpened,
                       QObject *parent = nullptr);
    ~SettingsWindowHost() override;

    // Shows, raises and activates the settings window, building it on the first request.
    void showSettingsWindow();

    // The settings window once it was built.
    QQuickView *settingsWindow() const;

private:
    QObject *const m_contextObject;
    const QUrl m_sceneUrl;
    const std::function<void()> m_reportOpened;
    QPointer<QQuickView> m_settingsWindow;
};
