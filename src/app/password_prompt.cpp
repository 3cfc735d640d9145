#include "password_prompt.h"

#include "secret_bytes.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace tarvo {

namespace {

// Echo off on a terminal for as long as it lives.
class HiddenInput {
public:
    explicit HiddenInput(int fd) : m_fd(fd)
    {
        m_hidden = ::tcgetattr(fd, &m_saved) == 0;
        if (m_hidden) {
            termios quiet = m_saved;
            quiet.c_lflag &= tcflag_t(~ECHO);
            quiet.c_lflag |= ECHONL;
            m_hidden = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~HiddenInput()
    {
        if (m_hidden)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    int m_fd;
    termios m_saved{};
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
