/*
 * Lists the system's serial ports and builds the text that offers them. systemSerialPorts asks
 * QSerialPortInfo for each port and finds its by-id link with stableNameFor. preferredPortName
 * then picks that link over the plain device path, and portListLine, settingsLineFor and
 * portListReport all build their text from that one choice, so the list and the suggested settings
 * line always name a port the same way.
 */
#include "serial_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace tarvo {

QString preferredPortName(const SerialPortEntry& port)
{
    // An entry with no by-id link falls back to its device path, e.g. /dev/ttyUSB0.
    return port.stableName.isEmpty() ? port.device : port.stableName;
}

QString portListLine(const SerialPortEntry& port)
{
    QStringList details;
    // The device path joins the details only when the by-id link heads the line; otherwise it is
    // already the name and would show twice.
    if (!port.stableName.isEmpty())
        details << port.device;
    if (!port.description.isEmpty())
        details << port.description;
    if (!port.manufacturer.isEmpty())
        details << QStringLiteral("Hersteller %1").arg(port.manufacturer);
    if (!port.serialNumber.isEmpty())
        details << QStringLiteral("Seriennummer %1").arg(port.serialNumber);
    const QString name = preferredPortName(port);
    return details.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details.join(QStringLiteral(", ")));
}

QString settingsLineFor(const SerialPortEntry& port)
{
    return QStringLiteral("ComDevice=") + preferredPortName(port);
}

QStringList portListReport(const std::vector<SerialPortEntry>& ports, const QString& settingsFile)
{
    QStringList lines;
    for (const SerialPortEntry& port : ports)
        lines << portListLine(port);
    if (!ports.empty())
        lines << QStringLiteral("In %1 unter [General] eintragen: %2").arg(settingsFile, settingsLineFor(ports.front()));
    return lines;
}

QString stableNameFor(const QString& device, const QString& byIdDir)
{
    // canonicalFilePath resolves every link and is empty for a device that does not exist, so a
    // missing device matches no link at all.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return QString();
    const QDir dir(byIdDir);
    // QDir::System also lists links to device files.
    const auto links = dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The entries come sorted by name, so of several links to one device the first in name order
    // wins.
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    }
    return QString();
}

std::vector<SerialPortEntry> systemSerialPorts()
{
    const QString byIdDir = QStringLiteral("/dev/serial/by-id");
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        ports.push_back({device, stableNameFor(device, byIdDir), info.description(), info.manufacturer(),
                         info.serialNumber()});
    }
    return ports;
}

} // namespace tarvo
