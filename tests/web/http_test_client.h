#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <memory>

namespace tarvo {

// One HTTP answer as a test reads it off the wire.
struct HttpAnswer {
    int status = 0;      // 0: none came
    QByteArray head;     // status line and headers
    QByteArray body;
    bool closed = false; // the server ended the connection

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const { return !header(name).isNull(); }
};

// A raw connection to the server under test; the server runs on the same
// thread, so every wait runs the event loop.
class HttpTestClient {
public:
    explicit HttpTestClient(quint16 port);
    bool connected() const;
    void send(const QByteArray& bytes);
    // Waits for one whole answer (by its Content-Length), or for the end
    // of the connection; a stream's head and what came of it so far after timeoutMs.
    HttpAnswer answer(int timeoutMs = 10'000);
    // Whether the server ended the connection within timeoutMs.
    bool waitClosed(int timeoutMs);
    QTcpSocket& socket() { return *m_socket; }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};

// A request: method, path, headers (each "Name: value"), body with its length.
QByteArray httpRequest(const QByteArray& method, const QByteArray& path, const QList<QByteArray>& headers = {},
                       const QByteArray& body = {});

// One request on a connection of its own.
HttpAnswer exchange(quint16 port, const QByteArray& request, int timeoutMs = 10'000);

} // namespace tarvo
