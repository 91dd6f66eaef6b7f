#pragma once

// An HTTP/1.1 server of the tests' own: it records every request and answers by mode.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class HttpTestServer final : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Success, // 200 with an empty JSON object
        ServerError, // 500
        Hold, // keeps the request unanswered until answerHeld()
        Close, // closes the connection without an answer
        Redirect, // 307 to the URL given to setRedirectTarget()
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        qint64 arrivedMs = -1; // on the server's clock
        qint64 answeredMs = -1;
    };

    explicit HttpTestServer(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    ~HttpTestServer() override;

    bool isListening() const { return m_server.isListening(); }
    // The batch endpoint on this server.
    QUrl url() const;
    void setMode(Mode mode) { m_mode = mode; }
    // Where Mode::Redirect sends the client.
    void setRedirectTarget(const QUrl &target) { m_redirectTarget = target; }
    const QList<Request> &requests() const { return m_requests; }
    // Milliseconds since the server started; the clock of the request times.
    qint64 elapsed() const { return m_clock.elapsed(); }
    // Answers the held requests with `status`.
    void answerHeld(int status);

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        qsizetype index;
    };
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, qsizetype index, int status, const QByteArray &extraHeaders = {});

    QTcpServer m_server;
    QElapsedTimer m_clock;
    Mode m_mode = Mode::Success;
    QUrl m_redirectTarget;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Held> m_held;
};
