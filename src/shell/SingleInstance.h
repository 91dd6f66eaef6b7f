#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// One running instance per user: later launches hand their arguments to it over a local socket.
namespace SingleInstance {

// "quillet-todo-single-instance-" + $USER ("default" when unset).
QString serverName();
// Where the socket lives: the user's runtime folder when there is one, else Qt's default.
QString serverAddress();

// The instance message: every argument, as a compact JSON array.
QByteArray encodeMessage(const QStringList &arguments);
// The arguments a message asks for; nullopt for an empty message (nothing to route).
// Anything but a non-empty JSON array stands for a plain relaunch with `ownArguments`.
std::optional<QStringList> decodeMessage(const QByteArray &message, const QStringList &ownArguments);

// True when the peer process on `socketDescriptor` runs as this user.
bool peerIsSameUser(qintptr socketDescriptor);

// Forwards `arguments` to a running instance. False when none of this user answered.
bool forwardToRunningInstance(const QString &address, const QStringList &arguments);

// The running instance's end: listens and announces each forwarded launch.
class Server final : public QObject
{
    Q_OBJECT
public:
    // `ownArguments` stand in for a message that is not a usable argument list.
    explicit Server(QStringList ownArguments, QObject *parent = nullptr);
    ~Server() override;

    // Removes a stale socket and listens; logs a warning and returns false on failure.
    bool listen(const QString &address);

Q_SIGNALS:
    // A second launch asked for these arguments.
    void launchRequested(const QStringList &arguments);

private:
    void serveConnections();
    void serve(QLocalSocket *socket);

    QLocalServer *m_server;
    QStringList m_ownArguments;
};

} // namespace SingleInstance
