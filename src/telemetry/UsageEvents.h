#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// A usage event as operations report it.
struct UsageEvent
{
    QString name; // what happened, e.g. "todo_created"
    QString type; // Chinese category, e.g. "功能点击"
    QString module; // area of the app, e.g. "todo"
    QJsonObject properties;
    double durationSeconds = 0.0;
};

// True for the few events that may reach the telemetry queue.
bool isTelemetryEventAllowed(const QString &eventName, const QString &eventType);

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
