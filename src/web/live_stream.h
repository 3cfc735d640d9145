#pragma once

#include "connection_limits.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace tarvo {

class LiveFeed;

// The "Live" page's Server-Sent Events: every browser on the page gets the
// whole state as one event after each change (a burst of changes in one
// turn of the event loop makes one event), and a comment now and then so
// dead connections show. A browser that falls behind is dropped, never
// buffered without bound.
class LiveStream : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeepAliveMs = 15'000;

    explicit LiveStream(LiveFeed& feed, QObject* parent = nullptr);

    // Takes over a connection whose request asked for the stream: answers
    // with the stream's headers and the current state.
    void add(QTcpSocket& socket);
    qsizetype listeners() const { return m_sockets.size(); }

private:
    void changed();
    void broadcast(const QByteArray& bytes);

    LiveFeed& m_feed;
    QList<QPointer<QTcpSocket>> m_sockets;
    QTimer m_coalesce;
    QTimer m_keepAlive;
};

} // namespace tarvo
