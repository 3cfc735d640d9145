/*
 * Turns a reply's status, headers and body into HTTP/1.1 bytes. The factories page, redirect and
 * plain fill in the status, the body and the content type. head() writes a fixed sequence: the
 * status line, the shared security headers, the reply's own headers, a Cache-Control default,
 * Content-Type, and then either Content-Length or Connection: close. send() writes the head and
 * the body to the socket in a single write.
 */
#include "http_reply.h"

#include <QTcpSocket>

namespace tarvo {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A status not in this list still gets a valid status line: 302 gives "HTTP/1.1 302 Status".
    default: return "Status";
    }
}

} // namespace

const QList<QPair<QByteArray, QByteArray>>& securityHeaders()
{
    // A function-local static, built once on the first call and then handed out by const reference
    // to every head().
    static const QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
         "form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    };
    return headers;
}

HttpReply HttpReply::page(QByteArray html, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(html);
    return reply;
}

HttpReply HttpReply::redirect(const QByteArray& location)
{
    HttpReply reply;
    // 303 makes the browser fetch Location with GET. The body stays empty, and the content type
    // keeps the HTML default.
    reply.status = 303;
    reply.addHeader("Location", location);
    return reply;
}

HttpReply HttpReply::plain(int status, const QString& text)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    // A newline ends the text: "Nicht gefunden" (14 bytes) becomes a 15-byte body.
    reply.body = text.toUtf8() + '\n';
    return reply;
}

QByteArray HttpReply::head(bool withLength) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    const auto add = [&out](const QByteArray& name, const QByteArray& value) {
        out += name + ": " + value + "\r\n";
    };
    for (const auto& [name, value] : securityHeaders())
        add(name, value);
    // The reply's own headers come after the security headers, so they can add to them but never
    // remove one. A Cache-Control among them replaces only the no-store default.
    bool cacheSet = false;
    for (const auto& [name, value] : headers) {
        add(name, value);
        cacheSet = cacheSet || name == "Cache-Control";
    }
    if (!cacheSet)
        add("Cache-Control", "no-store");
    add("Content-Type", contentType);
    // Without a length, the client reads until the connection closes, so the caller must close the
    // socket to end the body.
    if (withLength)
        add("Content-Length", QByteArray::number(body.size()));
    else
        add("Connection", "close");
    return out + "\r\n";
}

void HttpReply::send(QTcpSocket& socket) const
{
    // head() is called with its default here, so Content-Length equals body.size() and the
    // connection can stay open.
    socket.write(head() + body);
}

} // namespace tarvo
