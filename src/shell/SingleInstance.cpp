/*
 * Lets one process per user own the store and passes the arguments of later launches to it over a
 * local socket. serverAddress() picks a socket path in a private folder, and claim() then either
 * forwards the arguments there or wins the store lock. The winner's Server listens on the path,
 * collects what each connection sends and emits launchRequested() with the decoded arguments. A
 * message has no length field: it ends when the sender disconnects. Both ends check that the other
 * side runs as the same user.
 */
#include "SingleInstance.h"

#include "StoreLock.h"
#include "files/StorageLocation.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SingleInstance {

namespace {

constexpr int ConnectTimeoutMs = 200;
constexpr int WriteTimeoutMs = 300;
constexpr int ReadTimeoutMs = 100;
// Between hand-over attempts while the store's owner is still starting.
constexpr int HandOverPauseMs = 20;

QString systemError(const QString &operation, int error)
{
    return operation + QStringLiteral(" failed: ") + qt_error_string(error);
}

// Why `folder` may not hold the socket; empty when it may. A missing folder is made 0700 when
// `folder.create` is set.
QString folderProblem(const SocketFolder &folder)
{
    const QByteArray path = QFile::encodeName(folder.path);
    // lstat() examines a symbolic link itself instead of its target, which lets the link test
    // below work.
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT)
            return systemError(QStringLiteral("examining it"), errno);
        if (!folder.create)
            return QStringLiteral("it does not exist");
        // The result is not needed: if a parent is still missing, mkdir() below fails and reports
        // why.
        QDir().mkpath(QFileInfo(folder.path).path());
        if (::mkdir(path.constData(), 0700) == 0)
            ::chmod(path.constData(), 0700); // the umask may have taken bits away
        else if (errno != EEXIST)
            return systemError(QStringLiteral("creating it"), errno);
        // Reached also when another process made the folder in the meantime (EEXIST), so whatever
        // is there now goes through the same tests.
        if (::lstat(path.constData(), &info) != 0)
            return systemError(QStringLiteral("examining it"), errno);
    }
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("it is not a folder");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to user id %1").arg(info.st_uid);
    // The mask covers the set-id and sticky bits too, so 01700 is refused just like 0755. The mode
    // is printed as four octal digits.
    if ((info.st_mode & 07777) != 0700)
        return QStringLiteral("its mode is %1, not 0700").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

void refuseTooLong()
{
    qWarning() << "Refused a single instance message longer than" << MaxMessageBytes << "bytes";
}

void closeConnection(QLocalSocket *socket)
{
    // Called from handlers of the socket's own signals, where deleting it at once would destroy
    // the object that is still emitting.
    socket->disconnectFromServer();
    socket->deleteLater();
}

} // namespace

// The name depends on the effective user alone, so every launch by that user arrives at the same
// one.
QString serverName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    const QString user = entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
    return QStringLiteral("quillet-todo-single-instance-%1").arg(user.isEmpty() ? QStringLiteral("default") : user);
}

// Listed by preference. Two launches meet at the same address when they settle on the same folder,
// so order and names matter. The runtime folder is used but not created; the temporary folder is
// shared between users, hence the user id in the name.
QList<SocketFolder> socketFolders()
{
    QList<SocketFolder> folders;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        folders.append({runtimeDir, false});
    // Qt gives no temporary folder when TMPDIR names one that does not exist.
    QString tempFolder = QDir::tempPath();
    if (tempFolder.isEmpty())
        tempFolder = QStringLiteral("/tmp");
    folders.append({tempFolder + QStringLiteral("/quillet-todo-%1").arg(::geteuid()), true});
    const QString home = StorageLocation::homeFolder();
    if (!home.isEmpty())
        folders.append({home + QStringLiteral("/.cache/quillet-todo"), true});
    return folders;
}

QString socketPathIn(const QList<SocketFolder> &folders, const QString &name)
{
    for (const SocketFolder &folder : folders) {
        const QString path = folder.path + QLatin1Char('/') + name;
        // Measured in encoded bytes, with one left for the closing zero: where sun_path has 108
        // bytes, a path may have 107. Testing this before folderProblem() avoids creating a folder
        // that could not be used.
        if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
            qInfo().noquote() << "Single instance folder" << folder.path << "not used: the socket path" << path
                              << "is longer than a local socket address allows";
            continue;
        }
        const QString problem = folderProblem(folder);
        if (problem.isEmpty())
            return path;
        qWarning().noquote() << "Single instance folder" << folder.path << "not used:" << problem;
    }
    return {};
}

// An empty result is a valid argument for the rest: forwardToRunningInstance() then returns false
// and Server::listen() fails with a warning.
QString serverAddress()
{
    const QString address = socketPathIn(socketFolders(), serverName());
    if (address.isEmpty())
        qWarning() << "No private folder for the single instance socket of this user";
    return address;
}

QByteArray encodeMessage(const QStringList &arguments)
{
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
}

// An empty message yields nullopt, so a connection that sends nothing starts nothing. Unreadable
// JSON, a non-array or an empty array still counts as a launch, with the receiver's own arguments
// standing in. Array elements that are not strings become empty strings.
std::optional<QStringList> decodeMessage(const QByteArray &message, const QStringList &ownArguments)
{
    if (message.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty())
        return ownArguments;
    QStringList arguments;
    for (const QJsonValue &value : document.array())
        arguments << value.toString();
    return arguments;
}

bool peerIsSameUser(qintptr socketDescriptor)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, not the peer. If they cannot be read, the peer counts
    // as another user.
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool forwardToRunningInstance(const QString &address, const QStringList &arguments)
{
    if (address.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(address, QIODevice::WriteOnly);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    // Must come before the write, so that the arguments do not reach another user's process.
    if (!peerIsSameUser(socket.socketDescriptor())) {
        qWarning().noquote() << "Single instance socket" << address << "belongs to another user; not forwarding";
        socket.abort();
        return false;
    }
    socket.write(encodeMessage(arguments));
    socket.flush();
    socket.waitForBytesWritten(WriteTimeoutMs);
    // Tells the receiver that the message is complete.
    socket.disconnectFromServer();
    return true;
}

// Tries the socket before the lock, so a launch beside a running instance does not touch the lock.
// Each further round tries the lock again, which lets this launch take over if the owner exits
// while it waits.
Role claim(StoreLock &lock, const QString &address, const QStringList &arguments, int handOverMs)
{
    if (forwardToRunningInstance(address, arguments))
        return Role::Forwarded;
    const QDeadlineTimer deadline(handOverMs);
    while (true) {
        // Without a lock (an unwritable folder, logged) only the socket keeps instances apart.
        if (lock.tryLock() != StoreLock::Result::HeldByOther)
            return Role::Instance;
        // The owner may be starting, or listen where this launch does not look.
        const QString ownerAddress = lock.ownerAddress();
        if (forwardToRunningInstance(address, arguments)
            || (ownerAddress != address && forwardToRunningInstance(ownerAddress, arguments)))
            return Role::Forwarded;
        // Tested after the attempts, so a `handOverMs` of 0 still gets one full round.
        if (deadline.hasExpired())
            return Role::Unreachable;
        QThread::msleep(HandOverPauseMs);
    }
}

Server::Server(QStringList ownArguments, QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_ownArguments(std::move(ownArguments))
{
    connect(m_server, &QLocalServer::newConnection, this, &Server::serveConnections);
}

// m_address is set at the end of a successful listen(), so a server that never got that far
// removes no file here.
Server::~Server()
{
    // A server made from a bound descriptor leaves its socket file behind.
    if (!m_address.isEmpty()) {
        m_server->close();
        ::unlink(QFile::encodeName(m_address).constData());
    }
}

// Call this once claim() has returned Role::Instance: it removes whatever is at `address`, and
// doing so under a running instance would cut that one off from later launches.
bool Server::listen(const QString &address)
{
    // The socket is bound here rather than by QLocalServer, whose errors ("Name error",
    // "Unknown error") do not say what went wrong.
    const QByteArray path = QFile::encodeName(address);
    // Zeroed, which supplies the closing zero that the copy below does not write.
    sockaddr_un socketAddress {};
    socketAddress.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof(socketAddress.sun_path))) {
        qWarning().noquote() << "Failed to create single instance server: no usable socket path" << address;
        return false;
    }
    std::copy(path.cbegin(), path.cend(), socketAddress.sun_path);

    // The folder is ours alone, so anything at the address is a socket left by a crash.
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        qWarning().noquote() << "Failed to create single instance server: removing the stale socket" << address
                             << "failed:" << qt_error_string(errno);
        return false;
    }
    // SOCK_CLOEXEC keeps programs started by this process from inheriting the socket.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qWarning().noquote() << "Failed to create single instance server: creating a socket failed:"
                             << qt_error_string(errno);
        return false;
    }
    const auto fail = [&](const char *operation) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        qWarning().noquote() << "Failed to create single instance server:" << operation << address
                             << "failed:" << qt_error_string(error);
        return false;
    };
    // Only this user may connect, even where the folder would let others in.
    const mode_t previousMask = ::umask(0077);
    // Creates the socket file with mode 0777 less the umask, here 0700. The umask applies to the
    // whole process, so it is put back right away; umask() cannot fail and leaves bind()'s errno
    // for the message.
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof(socketAddress));
    ::umask(previousMask);
    if (bound != 0)
        return fail("binding");
    // QLocalServer::listen() expects a descriptor that is already listening.
    if (::listen(fd, SOMAXCONN) != 0)
        return fail("listening on");
    if (!m_server->listen(fd)) {
        ::close(fd);
        qWarning().noquote() << "Failed to create single instance server: serving" << address
                             << "failed:" << m_server->errorString();
        return false;
    }
    m_address = address;
    return true;
}

void Server::serveConnections()
{
    // Several connections may be waiting when the signal is handled, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (peerIsSameUser(socket->socketDescriptor())) {
            receive(socket);
        } else {
            qWarning() << "Refused a single instance connection from another user";
            closeConnection(socket);
        }
    }
}

void Server::receive(QLocalSocket *socket)
{
    // The map entry marks the message as open. Size limit, disconnect and deadline can each end
    // it; the first to do so removes the entry, and the others then find nothing and return.
    m_messages.insert(socket, {});
    // Connected with the server as context: nothing is routed once it is being destroyed.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
    // The message ends when the sender disconnects; give it 100 ms in all.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] { finish(socket); });
    deadline->start(ReadTimeoutMs);
    // Bytes, or even the disconnect, may have arrived before the signals were connected, so both
    // are checked by hand here.
    readFrom(socket);
    if (socket->state() != QLocalSocket::ConnectedState)
        finish(socket);
}

void Server::readFrom(QLocalSocket *socket)
{
    const auto message = m_messages.find(socket);
    if (message == m_messages.end())
        return;
    message.value() += socket->readAll();
    if (message->size() > MaxMessageBytes) {
        // Erased before closing, because disconnecting can call finish() at once, which must then
        // find no entry.
        m_messages.erase(message);
        refuseTooLong();
        closeConnection(socket);
    }
}

void Server::finish(QLocalSocket *socket)
{
    if (!m_messages.contains(socket))
        return;
    QByteArray message = m_messages.take(socket);
    // Bytes that came in time may still wait in the socket when the deadline is handled first.
    message += socket->readAll();
    // A wait of 0 does not block. It may emit readyRead, but readFrom() finds no entry any more
    // and leaves the bytes for this loop. Passing the limit ends the loop, so a sender that keeps
    // writing cannot hold it.
    while (message.size() <= MaxMessageBytes && socket->waitForReadyRead(0))
        message += socket->readAll();
    closeConnection(socket);
    if (message.size() > MaxMessageBytes) {
        refuseTooLong();
        return;
    }
    if (const std::optional<QStringList> arguments = decodeMessage(message, m_ownArguments))
        Q_EMIT launchRequested(*arguments);
}

} // namespace SingleInstance
