/*
 * Carries a Unix signal into the Qt event loop: the handler writes the signal's number to one end
 * of a socket pair, and a notifier on the other end runs handleSignal(), which quits the
 * application. The pair is file-wide because a signal handler gets no object pointer, so one
 * instance at a time may exist.
 */
#include "QuitSignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A logout (SIGTERM), Ctrl+C in a terminal (SIGINT) and a closed terminal (SIGHUP).
constexpr int QuitSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};

void writeToPipe(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    // Nothing useful can be done about a failed write inside a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, so a full buffer cannot stall the handler and the read loop in handleSignal()
    // ends once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        qWarning() << "Failed to set up the quit signal handlers";
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::handleSignal);

    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : QuitSignalNumbers)
        sigaction(signalNumber, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    // The default actions return before the pair is closed; otherwise a late signal would write to
    // a closed descriptor.
    for (const int signalNumber : QuitSignalNumbers)
        sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitSignals::handleSignal()
{
    char byte = 0;
    // Emptying the pair keeps the notifier from firing again; after several signals `byte` holds
    // the last one.
    while (::read(signalPipe[0], &byte, 1) > 0) { }
    qInfo() << "Quit requested by signal" << static_cast<int>(byte);
    QCoreApplication::quit();
}
