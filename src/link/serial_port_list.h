#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tarvo {

// A serial port the system has, as the options and --list-ports offer it.
struct SerialPortEntry {
    QString device;      // e.g. /dev/ttyUSB0
    QString stableName;  // the /dev/serial/by-id/… link to it; empty if none
    QString description; // what the adapter calls itself
    QString manufacturer;
    QString serialNumber;
};

// Tests hand in a fixed list; the program asks the system.
using SerialPortLister = std::function<std::vector<SerialPortEntry>()>;

// The name to store: a by-id link survives re-plugging a USB adapter, while
// /dev/ttyUSB0 may become /dev/ttyUSB1.
QString preferredPortName(const SerialPortEntry& port);

// The preferred name followed by what tells the adapters apart.
QString portListLine(const SerialPortEntry& port);

// The settings line that makes `port` the program's port ("COM n" is then
// that device whatever n is): ComDevice= and its preferred name.
QString settingsLineFor(const SerialPortEntry& port);

// What --list-ports prints: a line per port, then where to put the settings
// line of the first one (settingsFile, in its [General] group). Empty for
// no ports.
QStringList portListReport(const std::vector<SerialPortEntry>& ports, const QString& settingsFile);

// The first link (by name) in byIdDir that leads to device; empty if none.
QString stableNameFor(const QString& device, const QString& byIdDir);

// The ports QSerialPortInfo finds, each with its /dev/serial/by-id link.
std::vector<SerialPortEntry> systemSerialPorts();

} // namespace tarvo
