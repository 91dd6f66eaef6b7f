// A bare single instance peer.
//   socket_peer <socket> <message>: connects to the socket, sends the message as it is and
//     waits for the instance to hang up. Used to act as a peer of another user.
//   socket_peer --idle <count> <socket>: opens `count` connections and sends nothing; prints
//     "connected <count>" once they are all open and "hung up" once the instance has closed
//     every one of them.

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int TimeoutMs = 30000;

int holdIdleConnections(int count, const QString &socketPath)
{
    std::vector<std::unique_ptr<QLocalSocket>> connections;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(socketPath);
        if (!socket->waitForConnected(TimeoutMs))
            return 3;
        connections.push_back(std::move(socket));
    }
    std::printf("connected %d\n", count);
    std::fflush(stdout);
    for (const std::unique_ptr<QLocalSocket> &socket : connections) {
        if (socket->state() == QLocalSocket::ConnectedState && !socket->waitForDisconnected(TimeoutMs))
            return 4;
    }
    std::printf("hung up\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--idle"))
        return holdIdleConnections(arguments.at(2).toInt(), arguments.at(3));
    if (arguments.size() != 3)
        return 2;
    QLocalSocket socket;
    socket.connectToServer(arguments.at(1));
    if (!socket.waitForConnected(TimeoutMs))
        return 3;
    socket.write(arguments.at(2).toUtf8());
    socket.waitForBytesWritten(TimeoutMs);
    if (socket.state() == QLocalSocket::ConnectedState && !socket.waitForDisconnected(TimeoutMs))
        return 4;
    return 0;
}
