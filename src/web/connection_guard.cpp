#include "connection_guard.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace tarvo {

ConnectionGuard::ConnectionGuard(QTcpSocket& socket, const ConnectionLimits& limits)
    : QObject(&socket)
    , m_socket(socket)
    , m_limits(limits)
{
    setObjectName(QStringLiteral("ConnectionGuard"));
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(limits.requestTimeoutMs);
    connect(&m_requestTimer, &QTimer::timeout, this, [this] { refuse(m_socket, 408, "Request Timeout"); });
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(limits.idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (!m_streaming && m_requestBytes == 0 && m_socket.bytesToWrite() == 0)
            m_socket.disconnectFromHost();
        else
            m_idleTimer.start();
    });
    m_idleTimer.start();
    // While a long answer is written, bytes must keep leaving.
    m_writeTimer.setInterval(limits.stalledWriteTimeoutMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        if (m_socket.bytesToWrite() > 0)
            m_socket.abort();
    });
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::checkWriting);
    // Connected before the server's own slot, so this sees the bytes first.
    connect(&m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::bytesArrived);
}

ConnectionGuard* ConnectionGuard::of(const QTcpSocket* socket)
{
    return socket ? socket->findChild<ConnectionGuard*>(QStringLiteral("ConnectionGuard"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void ConnectionGuard::bytesArrived()
{
    if (m_requestBytes == 0)
        m_requestTimer.start();
    m_requestBytes += m_socket.bytesAvailable();
    if (m_requestBytes > m_limits.maxRequestBytes)
        refuse(m_socket, 413, "Content Too Large");
}

void ConnectionGuard::requestTaken()
{
    m_requestBytes = 0;
    m_requestTimer.stop();
    m_idleTimer.start();
}

void ConnectionGuard::setStreaming(bool streaming)
{
    m_streaming = streaming;
}

bool ConnectionGuard::readerKeepsUp()
{
    if (m_socket.bytesToWrite() <= m_limits.maxUnsentBytes) {
        checkWriting();
        return true;
    }
    m_socket.abort();
    return false;
}

void ConnectionGuard::checkWriting()
{
    // Restarted by every write that left: only a reader taking nothing at all runs it out.
    if (m_socket.bytesToWrite() > 0)
        m_writeTimer.start();
    else
        m_writeTimer.stop();
}

void ConnectionGuard::refuse(QTcpSocket& socket, int status, const char* reason)
{
    // The server must not go on reading what this connection sends.
    QObject::disconnect(&socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (ConnectionGuard* guard = of(&socket)) {
        guard->m_requestTimer.stop();
        guard->m_idleTimer.stop();
    }
    socket.write(QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // A sender still sending would get a reset instead of the answer if the
    // socket closed now with its bytes unread: the rest is read and thrown
    // away for a moment, and the answer is followed by the end of our side.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&socket] { socket.skip(socket.bytesAvailable()); });
    const auto endOurSide = [&socket] {
        if (socket.bytesToWrite() == 0 && socket.socketDescriptor() != -1)
            ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, endOurSide);
    socket.flush();
    endOurSide();
    QTimer::singleShot(2000, &socket, [&socket] { socket.abort(); });
}

} // namespace tarvo
