#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (a logout), SIGINT and SIGHUP into an orderly application quit, so the final store
// writes run. The signal handler only writes to a pipe; the quit happens on the event loop.
class QuitSignals final : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    void handleSignal();

    QSocketNotifier *m_notifier = nullptr;
};
