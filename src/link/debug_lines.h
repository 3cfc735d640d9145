#pragma once

#include "packet.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tarvo {

// The texts the debug views and the debug log make of received bytes.

// "81 12 00 00": two upper-case hex digits a byte, single blanks between.
QString hex_paket(const Packet& p);

// The raw window's line: a first packet in the left column, a second packet
// (marked by 255 in front of it) in the right one.
QString debugRawLine(const Bytes8& bytes);

// The debug log's time stamp: the locale's short date and time, the time
// always with seconds, since several packets arrive within a minute.
QString debugLogTimestamp(const QDateTime& at, const QLocale& locale);

// The debug log's line for one receive: time stamp, hex part (25 characters)
// and the message's name; empty when nothing was read (first byte 0).
QString debugLogLine(const Bytes8& bytes, const QDateTime& at, const QLocale& locale);

} // namespace tarvo
