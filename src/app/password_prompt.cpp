#include "password_prompt.h"

#include "secret_bytes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace tarvo {

namespace {

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal's settings while echo is off, for the signal handler: a
// handler can reach nothing else, so this is the one place with state of
// its own. Only the prompt's thread sets it, before the handler is in place.
int g_hiddenFd = -1;
termios g_echoingSettings{};

// Ctrl+C at the prompt must not leave the shell without echo (dash does
// not put it back): the handler restores the terminal, then the signal
// ends the process as it would have.
extern "C" void restoreEchoAndEnd(int signal)
{
    if (g_hiddenFd >= 0)
        ::tcsetattr(g_hiddenFd, TCSANOW, &g_echoingSettings);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Echo off on a terminal for as long as it lives.
class HiddenInput {
public:
    explicit HiddenInput(int fd) : m_fd(fd)
    {
        if (::tcgetattr(fd, &g_echoingSettings) != 0)
            return;
        g_hiddenFd = fd;
        struct sigaction restoring {};
        restoring.sa_handler = restoreEchoAndEnd;
        sigemptyset(&restoring.sa_mask);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &restoring, &m_previous[i]);
        termios quiet = g_echoingSettings;
        quiet.c_lflag &= tcflag_t(~ECHO);
        quiet.c_lflag |= ECHONL;
        m_hidden = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~HiddenInput()
    {
        if (g_hiddenFd < 0)
            return;
        if (m_hidden)
            ::tcsetattr(m_fd, TCSAFLUSH, &g_echoingSettings);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &m_previous[i], nullptr);
        g_hiddenFd = -1;
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    int m_fd;
    std::array<struct sigaction, kEndingSignals.size()> m_previous{};
    bool m_hidden = false;
};

PasswordRead readLine(int fd, SecretBytes& into)
{
    into.clear();
    bool tooLong = false;
    bool readAnything = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        readAnything = true;
        if (c == '\n')
            break;
        if (c != '\r' && !into.append(c))
            tooLong = true;
        c = 0;
    }
    if (tooLong) {
        into.clear();
        return PasswordRead::TooLong;
    }
    return readAnything ? PasswordRead::Read : PasswordRead::EndOfInput;
}

} // namespace

PasswordRead readPassword(int fd, const QString& prompt, QTextStream& err, SecretBytes& into)
{
    if (::isatty(fd) != 1)
        return readLine(fd, into);
    err << prompt << Qt::flush;
    const HiddenInput hidden(fd);
    return readLine(fd, into);
}

} // namespace tarvo
