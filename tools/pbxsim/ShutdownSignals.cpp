/*
 * Turns SIGTERM and SIGINT into a Qt signal through a self-pipe. The C handler writes the signal
 * number as one byte into the pipe's non-blocking write end, which it finds through the atomic
 * g_writeFd. A QSocketNotifier on the read end calls drain in the event loop, and drain emits
 * shutdownRequested once per byte. install must succeed before any signal is turned into an event.
 */
#include "pbxsim/ShutdownSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pbxsim {

namespace {

constexpr int kHandledSignals[] = {SIGTERM, SIGINT};

std::atomic<int> g_writeFd {-1};

extern "C" void onSignal(int signalNumber)
{
    // write may change errno, and the interrupted code may still be reading it, so it is put back.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // Because the pipe is non-blocking, a full pipe makes this write fail at once instead of
        // hanging inside the handler, so the result is ignored.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent)
    : QObject(parent)
{
}

ShutdownSignals::~ShutdownSignals()
{
    // Default handlers go back in first, then g_writeFd is cleared, and only then are the
    // descriptors closed, so a late signal never writes to a closed descriptor.
    if (m_writeFd < 0)
        return;
    for (int sig : kHandledSignals)
        std::signal(sig, SIG_DFL);
    g_writeFd.store(-1);
    delete m_notifier;
    ::close(m_readFd);
    ::close(m_writeFd);
}

bool ShutdownSignals::install()
{
    if (m_writeFd >= 0)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    g_writeFd.store(m_writeFd);

    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kHandledSignals) {
        if (::sigaction(sig, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void ShutdownSignals::drain()
{
    char byte = 0;
    while (::read(m_readFd, &byte, 1) == 1)
        emit shutdownRequested(static_cast<unsigned char>(byte));
}

} // namespace pbxsim
