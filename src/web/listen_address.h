#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

namespace tarvo {

// Where the web interface listens, read from the setting Webzugang:
// "127.0.0.1:8642", "0.0.0.0:8642", "[::1]:8642" or "[::]:8642".
struct ListenAddress {
    QHostAddress host;
    quint16 port = 0;

    // Only this machine can reach it.
    bool isLoopback() const { return host.isLoopback(); }
    QString toString() const;
};

// Empty, with the reason in German, for anything but an address and a port.
std::optional<ListenAddress> parseListenAddress(const QString& setting, QString* problem);

} // namespace tarvo
