#pragma once

#include "connection_limits.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace tarvo {

// Watches one connection for what the HTTP server itself does not limit:
// how big a request may grow, how long it may take to arrive (slow
// senders), how long a connection may sit idle, and how far a reader may
// fall behind. It sees each piece of a request before the server reads
// it, so an oversized request is refused before it is buffered. Lives as
// the socket's child.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    ConnectionGuard(QTcpSocket& socket, const ConnectionLimits& limits);

    // The guard of a socket, null when it has none.
    static ConnectionGuard* of(const QTcpSocket* socket);

    // The server took a whole request: the next one starts from nothing.
    void requestTaken();
    // The connection carries a stream or a long download now: no idle
    // time-out, but a reader that falls too far behind is dropped.
    void setStreaming(bool streaming);
    // Room for more: false (and the connection dropped) when the reader
    // has more than the limit still unsent.
    bool readerKeepsUp();

    // Ends the connection with a short answer (408, 413, 503, ...).
    static void refuse(QTcpSocket& socket, int status, const char* reason);

private:
    void bytesArrived();
    void checkWriting();

    QTcpSocket& m_socket;
    const ConnectionLimits m_limits;
    qint64 m_requestBytes = 0;
    bool m_streaming = false;
    QTimer m_requestTimer;
    QTimer m_idleTimer;
    QTimer m_writeTimer;
};

} // namespace tarvo
