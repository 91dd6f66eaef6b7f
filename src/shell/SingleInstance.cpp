#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace SingleInstance {

namespace {

constexpr int ConnectTimeoutMs = 200;
constexpr int WriteTimeoutMs = 300;
constexpr int ReadTimeoutMs = 100;

} // namespace

QString serverName()
{
    const QString user = qEnvironmentVariable("USER");
    return QStringLiteral("quillet-todo-single-instance-%1").arg(user.isEmpty() ? QStringLiteral("default") : user);
}

QString serverAddress()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir())
        return runtimeDir + QLatin1Char('/') + serverName();
    return serverName();
}

QByteArray encodeMessage(const QStringList &arguments)
{
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
}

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
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

bool forwardToRunningInstance(const QString &address, const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(address, QIODevice::WriteOnly);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    if (!peerIsSameUser(socket.socketDescriptor())) {
        qWarning().noquote() << "Single instance socket" << address << "belongs to another user; not forwarding";
        socket.abort();
        return false;
    }
    socket.write(encodeMessage(arguments));
    socket.flush();
    socket.waitForBytesWritten(WriteTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

Server::Server(QStringList ownArguments, QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_ownArguments(std::move(ownArguments))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Server::serveConnections);
}

Server::~Server() = default;

bool Server::listen(const QString &address)
{
    QLocalServer::removeServer(address);
    if (m_server->listen(address))
        return true;
    qWarning().noquote() << "Failed to create single instance server:" << m_server->errorString();
    return false;
}

void Server::serveConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        serve(socket);
        socket->disconnectFromServer();
        socket->deleteLater();
    }
}

void Server::serve(QLocalSocket *socket)
{
    if (!peerIsSameUser(socket->socketDescriptor())) {
        qWarning() << "Refused a single instance connection from another user";
        return;
    }
    // The message ends when the sender disconnects; give it 100 ms in all.
    const QDeadlineTimer deadline(ReadTimeoutMs);
    QByteArray message;
    while (true) {
        message += socket->readAll();
        if (socket->state() != QLocalSocket::ConnectedState || deadline.hasExpired())
            break;
        if (!socket->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    message += socket->readAll();

    if (const std::optional<QStringList> arguments = decodeMessage(message, m_ownArguments))
        Q_EMIT launchRequested(*arguments);
}

} // namespace SingleInstance
