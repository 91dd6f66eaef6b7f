// A bare single instance peer: connects to the socket at argv[1], sends argv[2] as it is and
// waits for the instance to hang up. Used to act as a peer of another user.

#include <QCoreApplication>
#include <QLocalSocket>

namespace {

constexpr int TimeoutMs = 30000;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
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
