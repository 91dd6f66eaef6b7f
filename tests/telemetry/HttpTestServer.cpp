/*
 * Accepts connections on a TCP port, cuts the incoming bytes into HTTP requests and records each
 * complete one before acting on it as the mode says. Bytes go from a socket's readyRead into a
 * buffer of its own and from there into the request list; an answer refers back to its request by
 * list index. Everything runs on signals, so a test must let the event loop turn for requests to
 * arrive.
 */
#include "HttpTestServer.h"

#include <QTcpSocket>

HttpTestServer::HttpTestServer(const QHostAddress &address, quint16 port)
{
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    // With port 0 the system picks a free port, which url() then reads back; a failure to listen
    // shows in isListening().
    m_server.listen(address, port);
}

HttpTestServer::~HttpTestServer()
{
    // The listening server closes its connections as it goes, after the members they report to.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QUrl HttpTestServer::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_server.serverAddress().toString());
    url.setPort(m_server.serverPort());
    url.setPath(QStringLiteral("/api/telemetry/batch"));
    return url;
}

void HttpTestServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Keep-alive connections may carry several requests.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splits at the first colon, so "Host: localhost:8080" keeps its port in the value.
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With headerEnd at 100 and a length of 20, 124 bytes are needed; until then they stay
        // buffered and the next readyRead parses the headers again.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        request.arrivedMs = m_clock.elapsed();
        m_requests.append(request);
        const qsizetype index = m_requests.size() - 1;

        switch (m_mode) {
        case Mode::Success:
            answer(socket, index, 200);
            break;
        case Mode::ServerError:
            answer(socket, index, 500);
            break;
        case Mode::Hold:
            m_held.append({socket, index});
            break;
        case Mode::Close:
            // Aborting an open connection emits disconnected, whose handler removes this socket's
            // buffer, so `buffer` must not be touched afterwards and the loop ends here.
            socket->abort();
            return;
        case Mode::Redirect:
            answer(socket, index, 307, "Location: " + m_redirectTarget.toEncoded() + "\r\n");
            break;
        }
    }
}

void HttpTestServer::answer(QTcpSocket *socket, qsizetype index, int status, const QByteArray &extraHeaders)
{
    const QByteArray body = status == 200 ? QByteArrayLiteral("{}") : QByteArray();
    const QByteArray reason = status == 200 ? QByteArrayLiteral("OK")
        : status == 307                     ? QByteArrayLiteral("Temporary Redirect")
                                            : QByteArrayLiteral("Internal Server Error");
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/json\r\n"
                  + extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    m_requests[index].answeredMs = m_clock.elapsed();
}

void HttpTestServer::answerHeld(int status)
{
    // Taking the list first leaves nothing held, so a second call does not answer the same
    // requests again.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &request : held) {
        // The pointer is null once the client has gone and its socket is deleted; that request
        // keeps answeredMs at -1.
        if (request.socket)
            answer(request.socket, request.index, status);
    }
}
