#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;
class StoreLock;

// One running instance per user: later launches hand their arguments to it over a local socket.
namespace SingleInstance {

// "quillet-todo-single-instance-" + this user's name in the user database ("default" when it
// has none), whatever USER says.
QString serverName();

// A folder that may hold the instance socket.
struct SocketFolder
{
    QString path;
    // Made, with mode 0700, when missing.
    bool create = false;
};
// Where the socket may live, in order: the runtime folder ($XDG_RUNTIME_DIR), a private folder
// "quillet-todo-<uid>" in the temporary folder, a private folder in the user's cache folder.
QList<SocketFolder> socketFolders();
// `name` in the first of `folders` that only this user can enter (a real folder owned by this
// user, mode 0700) and whose full path fits a local socket address. Each refused folder that
// exists is logged. Empty when none qualifies.
QString socketPathIn(const QList<SocketFolder> &folders, const QString &name);
// This user's instance socket: serverName() in the first of socketFolders() that qualifies.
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

// What a launch becomes.
enum class Role {
    Forwarded, // an instance took its arguments
    Instance, // it runs as the instance (owning the store when `lock` could be taken at all)
    Unreachable, // another process owns the store but took no arguments
};
// Forwards `arguments` to an instance at `address`; failing that, takes `lock` and becomes the
// instance. While another process holds the lock, keeps trying `address`, the address that
// owner recorded, and the lock, until `handOverMs` passes.
Role claim(StoreLock &lock, const QString &address, const QStringList &arguments, int handOverMs);

// Longest instance message accepted; a launch's arguments take a small part of it.
inline constexpr qsizetype MaxMessageBytes = 64 * 1024;

// The running instance's end: listens and announces each forwarded launch. Messages are read as
// they arrive, each connection with a deadline of its own, so a peer that connects and stays
// silent holds up neither the event loop nor the launches behind it.
class Server final : public QObject
{
    Q_OBJECT
public:
    // `ownArguments` stand in for a message that is not a usable argument list.
    explicit Server(QStringList ownArguments, QObject *parent = nullptr);
    ~Server() override;

    // Removes a stale socket and listens; logs a warning (with the address and the system's
    // error) and returns false on failure.
    bool listen(const QString &address);

Q_SIGNALS:
    // A second launch asked for these arguments.
    void launchRequested(const QStringList &arguments);

private:
    void serveConnections();
    void receive(QLocalSocket *socket);
    void readFrom(QLocalSocket *socket);
    // Ends the connection and routes what it sent.
    void finish(QLocalSocket *socket);

    QLocalServer *m_server;
    // What each open connection has sent so far.
    QHash<QLocalSocket *, QByteArray> m_messages;
    QStringList m_ownArguments;
    QString m_address;
};

} // namespace SingleInstance
