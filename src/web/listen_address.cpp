/*
 * Converts between the host:port text of the listen setting and a QHostAddress with a port. IPv6
 * hosts are written and read in brackets so that the port's colon stays unambiguous.
 */
#include "listen_address.h"

namespace tarvo {

QString ListenAddress::toString() const
{
    // A bracketed IPv6 host keeps the port's colon apart: ::1 with port 8642 gives "[::1]:8642".
    const QString address = host.protocol() == QAbstractSocket::IPv6Protocol
                                ? QStringLiteral("[%1]").arg(host.toString())
                                : host.toString();
    return QStringLiteral("%1:%2").arg(address).arg(port);
}

std::optional<ListenAddress> parseListenAddress(const QString& setting, QString* problem)
{
    const QString text = setting.trimmed();
    // The last colon is the port's one, even after an IPv6 address. No colon, or a colon in the
    // first place, leaves the host empty, which is rejected below.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = colon > 0 ? text.left(colon) : QString();
    const QString portText = colon > 0 ? text.mid(colon + 1) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        host.clear(); // an IPv6 address needs its brackets, or the port is ambiguous
    bool portOk = false;
    const uint port = portText.toUInt(&portOk);
    ListenAddress address{QHostAddress(host), static_cast<quint16>(port)};
    if (host.isEmpty() || address.host.isNull() || !portOk || port == 0 || port > 65535) {
        if (problem)
            *problem = QStringLiteral("Webzugang \"%1\" ist keine Adresse mit Port "
                                      "(z. B. 127.0.0.1:8642 oder 0.0.0.0:8642).")
                           .arg(setting);
        return std::nullopt;
    }
    return address;
}

} // namespace tarvo
