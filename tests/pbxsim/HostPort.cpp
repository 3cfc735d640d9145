/*
 * Opens a terminal device raw and non-blocking, and collects everything read from it in m_data,
 * emitting bytesArrived whenever a read adds bytes. open first closes any earlier descriptor. A
 * QSocketNotifier drives reading, so data only arrives while the event loop runs.
 */
#include "HostPort.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

HostPort::~HostPort()
{
    close();
}

bool HostPort::open(const QString& path)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // If tcgetattr or tcsetattr fails, the descriptor stays open with no notifier until close or
    // the destructor releases it.
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return false;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HostPort::readAvailable);
    return true;
}

void HostPort::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool HostPort::write(const QByteArray& data)
{
    // A short write counts as a failure.
    return m_fd >= 0 && ::write(m_fd, data.constData(), static_cast<size_t>(data.size())) == data.size();
}

bool HostPort::waitForBytes(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_data.size() >= count; }, timeoutMs);
}

void HostPort::readAvailable()
{
    const qsizetype before = m_data.size();
    char buffer[256];
    // Drains the device until read returns 0 or fails, for instance with EAGAIN on the
    // non-blocking descriptor, and retries on EINTR.
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            m_data.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (m_data.size() > before)
        emit bytesArrived();
}
