#include "termination_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarvo {

#ifdef Q_OS_UNIX
namespace {
int g_signalFds[2] = {-1, -1}; // written only from the signal handler's side

// A closed terminal (SIGHUP) ends the program as a kill does: through the
// shutdown.
constexpr int kTerminating[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int)
{
    const char one = 1;
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &one, 1);
}

void onBrokenPipe(int) {}
} // namespace
#endif

void ignoreBrokenPipes()
{
#ifdef Q_OS_UNIX
    // A handler rather than SIG_IGN: an ignored signal stays ignored in the
    // programs this one starts.
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
#endif
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        [[maybe_unused]] const auto got = ::read(g_signalFds[1], buffer, sizeof buffer);
        emit terminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int terminating : kTerminating)
        sigaction(terminating, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    for (const int terminating : kTerminating)
        signal(terminating, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_signalFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#endif
}

} // namespace tarvo
