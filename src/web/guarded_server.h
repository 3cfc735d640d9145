#pragma once

#include "connection_guard.h"
#include "connection_limits.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace tarvo {

// A listening socket that gives each connection a ConnectionGuard and
// turns away connections beyond the limit with 503, before the HTTP
// server sees them. Base is QTcpServer or, for HTTPS, QSslServer.
template <class Base> class GuardedServer : public Base {
public:
    explicit GuardedServer(const ConnectionLimits& limits)
        : m_limits(limits)
        , m_open(std::make_shared<int>(0))
    {
    }

    int openConnections() const { return *m_open; }

    QTcpSocket* nextPendingConnection() override
    {
        while (QTcpSocket* socket = Base::nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (*m_open >= m_limits.maxConnections) {
                socket->setParent(this);
                ConnectionGuard::refuse(*socket, 503, "Service Unavailable");
                continue;
            }
            ++*m_open;
            // Counts down however the socket goes, even after this server.
            QObject::connect(socket, &QObject::destroyed, [open = m_open] { --*open; });
            new ConnectionGuard(*socket, m_limits);
            return socket;
        }
        return nullptr;
    }

private:
    const ConnectionLimits m_limits;
    std::shared_ptr<int> m_open;
};

using GuardedTcpServer = GuardedServer<QTcpServer>;
using GuardedSslServer = GuardedServer<QSslServer>;

} // namespace tarvo
