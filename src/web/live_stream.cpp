/*
 * Serves one Server-Sent Events stream to every socket handed to add(). A change signal from the
 * feed starts a zero-interval single-shot timer, so every change before the event loop turns again
 * leads to one broadcast of a fresh snapshot. A keep-alive timer sends a comment every
 * kKeepAliveMs while listeners remain. broadcast() first drops deleted or disconnected sockets,
 * then writes to the rest, skipping any whose guard reports a slow reader.
 */
#include "live_stream.h"

#include "connection_guard.h"
#include "http_reply.h"
#include "live_feed.h"
#include "live_page.h"

#include <QTcpSocket>

namespace tarvo {

namespace {

QByteArray stateEvent(const LiveFeed& feed)
{
    // An SSE event: its name, one data line, and a blank line that ends it.
    return "event: zustand\ndata: " + liveJson(feed.snapshot()) + "\n\n";
}

} // namespace

LiveStream::LiveStream(LiveFeed& feed, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    // start() on a running single-shot timer only restarts it, so many changed() signals give one
    // timeout. The snapshot is taken at that moment, so it is the newest one.
    connect(&m_coalesce, &QTimer::timeout, this, [this] { broadcast(stateEvent(m_feed)); });
    connect(&m_feed, &LiveFeed::changed, this, &LiveStream::changed);
    m_keepAlive.setInterval(kKeepAliveMs);
    // An SSE line starting with a colon is a comment that browsers ignore; here it only keeps
    // bytes flowing.
    connect(&m_keepAlive, &QTimer::timeout, this, [this] { broadcast(": bin da\n\n"); });
}

void LiveStream::add(QTcpSocket& socket)
{
    HttpReply reply;
    reply.contentType = "text/event-stream; charset=utf-8";
    if (ConnectionGuard* guard = ConnectionGuard::of(&socket))
        guard->setStreaming(true);
    // retry: how soon the browser comes back after the program restarted.
    socket.write(reply.head(false) + "retry: 2000\n\n" + stateEvent(m_feed));
    m_sockets.append(&socket);
    // The keep-alive timer runs only while there are listeners; broadcast() stops it again when
    // the list empties.
    m_keepAlive.start();
}

void LiveStream::changed()
{
    // With no listeners, no snapshot is built at all.
    if (!m_sockets.isEmpty())
        m_coalesce.start();
}

void LiveStream::broadcast(const QByteArray& bytes)
{
    m_sockets.removeIf([](const QPointer<QTcpSocket>& socket) {
        // A QPointer becomes null once its socket is deleted, which removes sockets closed
        // elsewhere.
        return !socket || socket->state() != QAbstractSocket::ConnectedState;
    });
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
        ConnectionGuard* guard = ConnectionGuard::of(socket);
        // A socket whose reader is behind gets no bytes this round but stays in the list.
        if (guard && !guard->readerKeepsUp())
            continue;
        socket->write(bytes);
    }
    if (m_sockets.isEmpty())
        m_keepAlive.stop();
}

} // namespace tarvo
