#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// A usage event as operations report it.
struct UsageEvent
{
    QString name; // what happened, e.g. "todo_created"
    QString type; // one of UsageEventType
    QString module; // area of the app, e.g. "todo"
    QJsonObject properties;
    double durationSeconds = 0.0;
};

// The categories usage events are reported under.
namespace UsageEventType {
inline const QString FeatureClick = QStringLiteral("功能点击");
inline const QString PageVisit = QStringLiteral("页面访问");
inline const QString AppStart = QStringLiteral("应用启动");
inline const QString AppExit = QStringLiteral("应用退出");
inline const QString Heartbeat = QStringLiteral("心跳");
inline const QString Feedback = QStringLiteral("反馈提交");
inline const QString Error = QStringLiteral("错误");
} // namespace UsageEventType

// True for the few events that may reach the telemetry queue.
bool isTelemetryEventAllowed(const QString &eventName, const QString &eventType);

// The session events, reported at start, every heartbeat and exit.
UsageEvent appStartEvent(int noteCount, const QString &theme, const QString &wallpaperMode);
UsageEvent sessionHeartbeatEvent(int visibleNoteWindows, bool mainWindowVisible, double sessionSeconds);
UsageEvent appExitEvent(double sessionSeconds);

// The one road of usage events: every report is announced, and those allowed are handed to
// the telemetry queue.
class UsageEventHook final : public QObject
{
    Q_OBJECT
public:
    explicit UsageEventHook(QObject *parent = nullptr)
        : QObject(parent)
    { }

    using Sink = std::function<void(const UsageEvent &)>;

    // Connects the telemetry queue; until then every report is dropped.
    void setSink(Sink sink) { m_sink = std::move(sink); }

    void report(const UsageEvent &event);

Q_SIGNALS:
    // Every reported event, allowed or not.
    void reported(const QString &name,
                  const QString &type,
                  const QString &module,
                  const QJsonObject &properties,
                  double durationSeconds);

private:
    Sink m_sink;
};
