#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The icon in the desktop's tray, from start-up until the app ends: a plain click brings a
// note forward, its menu opens the app's windows, asks for summaries and quits.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> showListWindow;
        std::function<void()> createNewNote;
        // Each returns the text to show the user in a balloon.
        std::function<QString()> summarizeWeek;
        std::function<QString()> summarizeMonth;
        std::function<void()> showFeedbackDialog;
        std::function<void()> showSettingsWindow;
        std::function<void()> bringLatestNoteForward;
    };

    explicit TrayIcon(Actions actions, QObject *parent = nullptr);
    ~TrayIcon() override;

private:
    void showSummary(const std::function<QString()> &summarize);

    const Actions m_actions;
    QSystemTrayIcon *m_icon;
    // A parentless widget: the icon only refers to it.
    std::unique_ptr<QMenu> m_menu;
};
