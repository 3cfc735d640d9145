/*
 * Speaks CAPI to a simulated card over a Unix stream socket. capiRegister connects once and hands
 * out the fixed application id, and putMessage writes each message whole with a non-blocking send.
 * getMessage drains what has arrived into m_input and cuts off one message by the length in its
 * first two bytes. Every framing or connection failure goes through lose(), which keeps the first
 * reason and closes the socket; only a new registration clears m_lost.
 */
#include "socket_capi_backend.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo {

namespace {

// A CAPI message starts with its own total length as a little-endian 16-bit number.
constexpr int kLengthField = 2;
// A CAPI message header is eight bytes, so any shorter length cannot be a message.
constexpr int kHeaderLength = 8;

} // namespace

SocketCapiBackend::SocketCapiBackend(QString path)
    : m_path(std::move(path))
{
}

SocketCapiBackend::~SocketCapiBackend()
{
    closeSocket();
}

unsigned SocketCapiBackend::capiRegister(const CapiRegistration&, unsigned& applId)
{
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    // Registering while connected, or with a path that is empty or leaves no room for the
    // terminating zero of the zero-filled sun_path, reports kNotInstalled.
    if (isOpen() || path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return capi::kNotInstalled;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return capi::kNotInstalled;
    // A local connect succeeds or fails at once; only then is the socket
    // made non-blocking, so no later call can wait for the peer.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        return capi::kNotInstalled;
    }
    m_socket = fd;
    // A fresh connection starts without a lost reason, so lostReason() describes only this
    // connection.
    m_lost.clear();
    applId = kApplId;
    return capi::kOk;
}

unsigned SocketCapiBackend::putMessage(unsigned applId, std::span<const std::uint8_t> message)
{
    if (!isOpen() || applId != kApplId)
        return capi::kIllegalApplication;
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t sent = ::send(m_socket, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent == static_cast<ssize_t>(message.size()))
        return capi::kOk;
    // When the send would block, nothing was written, so the stream stays framed and the socket
    // stays open.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return capi::kOsResourceError; // the peer reads nothing; this one is dropped
    // Part of a message on the stream, or a peer gone: nothing after it
    // could be framed right.
    lose(sent < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                  : QStringLiteral("Nachricht nur teilweise gesendet"));
    return capi::kOsResourceError;
}

unsigned SocketCapiBackend::getMessage(unsigned applId, std::span<const std::uint8_t>& message)
{
    message = {};
    if (!isOpen() || applId != kApplId)
        return capi::kIllegalApplication;
    readAvailable();
    // Fewer than two bytes means the length itself is not known yet.
    if (m_input.size() < kLengthField)
        return capi::kQueueEmpty;
    const int length = qFromLittleEndian<std::uint16_t>(m_input.constData());
    // A length such as 5 or 4000 leaves no way to find the next message's start, so the connection
    // is dropped.
    if (length < kHeaderLength || length > kMaxMessage) {
        lose(QStringLiteral("ungültige Nachrichtenlänge %1").arg(length));
        return capi::kOsResourceError;
    }
    // A message not yet whole stays in m_input until a later call reads the rest.
    if (m_input.size() < length)
        return isOpen() ? capi::kQueueEmpty : capi::kOsResourceError;
    // Copied into m_current so the span handed out stays valid until the next fetch, while m_input
    // is trimmed.
    m_current = m_input.left(length);
    m_input.remove(0, length);
    message = {reinterpret_cast<const std::uint8_t*>(m_current.constData()), static_cast<std::size_t>(length)};
    return capi::kOk;
}

unsigned SocketCapiBackend::release(unsigned applId)
{
    if (!isOpen() || applId != kApplId)
        return capi::kIllegalApplication;
    closeSocket();
    return capi::kOk;
}

void SocketCapiBackend::readAvailable()
{
    char buffer[4096];
    for (;;) {
        // MSG_DONTWAIT makes each fetch take only what is already there.
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            m_input.append(buffer, got);
            // A peer flooding the socket is read a buffer at a time per fetch.
            if (m_input.size() >= kMaxMessage)
                return;
            continue;
        }
        // An interrupted call is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Messages that arrived whole before the peer left are still read.
        if (m_input.size() < kLengthField
            || m_input.size() < qFromLittleEndian<std::uint16_t>(m_input.constData()))
            lose(got == 0 ? QStringLiteral("Gegenstelle hat die Verbindung beendet")
                          : QString::fromLocal8Bit(std::strerror(errno)));
        // If the peer left with only whole messages buffered, the socket stays open and later
        // fetches hand them out; once less than a whole message remains, the next zero-byte recv
        // loses the connection.
        return;
    }
}

void SocketCapiBackend::lose(const QString& reason)
{
    // Only the first reason is kept, so a later failure that follows from it does not hide the
    // cause.
    if (m_lost.isEmpty())
        m_lost = reason;
    closeSocket();
}

void SocketCapiBackend::closeSocket()
{
    if (isOpen())
        ::close(m_socket);
    m_socket = -1;
    // Buffered bytes are dropped, since a new connection is a new stream; m_current is kept, so
    // the last span handed out stays valid.
    m_input.clear();
}

} // namespace tarvo
