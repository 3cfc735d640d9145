#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace tarvo {

// One answer of the web interface: status, headers, body. Every answer
// carries the security headers; pages are never cached.
struct HttpReply {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond the usual ones

    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }

    static HttpReply page(QByteArray html, int status = 200);
    static HttpReply redirect(const QByteArray& location);
    static HttpReply plain(int status, const QString& text);

    // The status line and the headers, ending with the empty line; for a
    // stream or download, without a length (the connection's end ends it).
    QByteArray head(bool withLength = true) const;
    // Writes the whole answer to the socket.
    void send(QTcpSocket& socket) const;
};

// The headers every answer carries: what the browser may load and run.
const QList<QPair<QByteArray, QByteArray>>& securityHeaders();

} // namespace tarvo
