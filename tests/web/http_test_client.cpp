/*
 * Speaks raw HTTP/1.1 to a local server over one QTcpSocket. httpRequest builds the bytes, send
 * writes them, and answer cuts what arrives into head, body and status. The server shares the
 * thread, so every wait is a qWaitFor that spins the event loop. Bytes past one answer stay in
 * m_received for the next answer on the same connection.
 */
#include "http_test_client.h"

#include <QTest>

namespace tarvo {

QByteArray HttpAnswer::header(const QByteArray& name) const
{
    // The header name matches case-insensitively and the first match wins. A missing header gives
    // a null array, which hasHeader relies on.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpTestClient::HttpTestClient(quint16 port)
    : m_socket(std::make_unique<QTcpSocket>())
{
    // The outcome is not checked here; callers ask connected().
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    (void)QTest::qWaitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, 5000);
}

bool HttpTestClient::connected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void HttpTestClient::send(const QByteArray& bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

bool HttpTestClient::waitClosed(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] {
            m_received += m_socket->readAll();
            return m_socket->state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

HttpAnswer HttpTestClient::answer(int timeoutMs)
{
    HttpAnswer answer;
    const auto complete = [&] {
        m_received += m_socket->readAll();
        answer.closed = m_socket->state() == QAbstractSocket::UnconnectedState;
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        // Until the blank line after the headers has arrived, only a closed connection ends the
        // wait.
        if (end < 0)
            return answer.closed;
        answer.head = m_received.left(end);
        const QByteArray length = answer.header("Content-Length");
        // For example, with the head ending at 100 and a Content-Length of 12, the wait needs 116
        // bytes.
        return answer.closed || (!length.isNull() && m_received.size() >= end + 4 + length.toLongLong());
    };
    (void)QTest::qWaitFor(complete, timeoutMs); // what came by then is the answer
    // Gathers whatever came last and the closed state, even after a timeout.
    complete();
    const qsizetype end = m_received.indexOf("\r\n\r\n");
    if (end >= 0) {
        answer.head = m_received.left(end);
        const QByteArray length = answer.header("Content-Length");
        // Without a Content-Length, the body is everything received so far.
        const qsizetype bodyLength = length.isNull() ? m_received.size() - end - 4 : length.toLongLong();
        answer.body = m_received.mid(end + 4, bodyLength);
        // Only this answer's bytes are dropped, so a following answer stays for the next call.
        m_received.remove(0, end + 4 + answer.body.size());
        const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf('\r')).split(' ');
        // "HTTP/1.1 404 Not Found" gives 404; a missing word leaves 0.
        answer.status = statusLine.value(1).toInt();
    }
    return answer;
}

QByteArray httpRequest(const QByteArray& method, const QByteArray& path, const QList<QByteArray>& headers,
                       const QByteArray& body)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const QByteArray& header : headers)
        request += header + "\r\n";
    // A null body adds no body headers; an empty but non-null body still sends Content-Length 0.
    if (!body.isNull())
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

HttpAnswer exchange(quint16 port, const QByteArray& request, int timeoutMs)
{
    HttpTestClient client(port);
    client.send(request);
    return client.answer(timeoutMs);
}

} // namespace tarvo
