/*
 * Shows a tray icon and turns clicks on it and its menu into calls of the functions passed in as
 * Actions. The constructor wires up menu and click handling before it makes the icon visible. The
 * two summary entries go through showSummary, which runs the function first and then shows its
 * text in a balloon. The functions are called without a check, and an empty std::function throws,
 * so every member of Actions must be set.
 */
#include "TrayIcon.h"

#include "shell/ApplicationIcon.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

constexpr int BalloonMs = 10000;

const QString AppName = QStringLiteral("Quillet待办");

} // namespace

TrayIcon::TrayIcon(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_icon(new QSystemTrayIcon(applicationIcon(), this))
    , m_menu(std::make_unique<QMenu>())
{
    m_menu->addAction(QStringLiteral("打开主窗口"), this, [this] { m_actions.showListWindow(); });
    m_menu->addAction(QStringLiteral("新建桌面待办页"), this, [this] { m_actions.createNewNote(); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("AI总结本周"), this, [this] { showSummary(m_actions.summarizeWeek); });
    m_menu->addAction(QStringLiteral("AI总结本月"), this, [this] { showSummary(m_actions.summarizeMonth); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("反馈建议"), this, [this] { m_actions.showFeedbackDialog(); });
    m_menu->addAction(QStringLiteral("设置"), this, [this] { m_actions.showSettingsWindow(); });
    m_menu->addAction(QStringLiteral("退出"), qApp, &QCoreApplication::quit);
    m_icon->setContextMenu(m_menu.get());
    m_icon->setToolTip(AppName);
    // Only a plain click: a double or middle click, or the menu's own request, does nothing more.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_actions.bringLatestNoteForward();
    });
    m_icon->setVisible(true);
}

TrayIcon::~TrayIcon()
{
    m_icon->hide();
    // m_menu is destroyed before the QObject base deletes the icon, its child, so the icon must
    // let go of the menu first.
    m_icon->setContextMenu(nullptr);
}

void TrayIcon::showSummary(const std::function<QString()> &summarize)
{
    // Shown whatever the text says: it also tells of a failed hand-over.
    m_icon->showMessage(AppName, summarize(), QSystemTrayIcon::Information, BalloonMs);
}
