/*
 * Takes the first number after the VmRSS: and VmHWM: labels of /proc/self/status, so "VmRSS:
 * 5120 kB" gives 5120. Either value stays 0 when the file cannot be opened or lacks its line.
 */
#include "resident_memory.h"

#include <QByteArray>
#include <QFile>

namespace tarvo::bench {

std::pair<long, long> residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long now = 0;
    long peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').front().toLong();
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').front().toLong();
        }
    return {now, peak};
}

} // namespace tarvo::bench
