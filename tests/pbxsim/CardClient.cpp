/*
 * A test client for a Unix stream socket: the constructor connects to the given path and send
 * writes raw bytes. pump drains whatever has arrived into m_received without blocking and notes
 * when the peer closes. Messages are framed by a two-byte little-endian length that includes those
 * two bytes. next, staysQuiet and waitForClose all pump while QTest waits spin the event loop. If
 * the socket or the connect fails, m_fd is -1 and pump reads nothing.
 */
#include "CardClient.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int lengthAt(const QByteArray& data, qsizetype at)
{
    // Low byte first: the bytes 0x10 0x00 give 16.
    return static_cast<quint8>(data[at]) | static_cast<quint8>(data[at + 1]) << 8;
}

} // namespace

CardClient::CardClient(const QString& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // The path must leave room for a terminating zero; address was zero-filled, so the copied name
    // stays terminated.
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CardClient::~CardClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CardClient::send(const QByteArray& bytes)
{
    // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE; a
    // partial write also returns false.
    return ::send(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

void CardClient::pump()
{
    char buffer[4096];
    while (m_fd >= 0 && !m_closed) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // EINTR retries, EAGAIN or EWOULDBLOCK means the socket is drained, and a return of 0 or
        // any other error marks the peer closed.
        if (n > 0)
            m_received.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            m_closed = true;
        else if (errno != EINTR)
            break;
    }
}

int CardClient::messagesWaiting() const
{
    int count = 0;
    qsizetype at = 0;
    while (m_received.size() - at >= 2) {
        const int length = lengthAt(m_received, at);
        // A length below 2 cannot cover its own header, so counting stops there; a partial message
        // waits for more bytes.
        if (length < 2 || m_received.size() - at < length)
            break;
        at += length;
        ++count;
    }
    return count;
}

QByteArray CardClient::next(int timeoutMs)
{
    if (!QTest::qWaitFor(
            [&] {
                pump();
                return messagesWaiting() > 0;
            },
            timeoutMs))
        return {};
    // The whole first message is returned with its length header and then removed from the buffer.
    const int length = lengthAt(m_received, 0);
    const QByteArray message = m_received.left(length);
    m_received.remove(0, length);
    return message;
}

bool CardClient::staysQuiet(int ms)
{
    QTest::qWait(ms);
    pump();
    // True only if nothing is buffered at all, including data that arrived earlier and was never
    // read.
    return m_received.isEmpty();
}

bool CardClient::waitForClose(int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            pump();
            return m_closed;
        },
        timeoutMs);
}
