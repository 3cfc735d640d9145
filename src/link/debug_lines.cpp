/*
 * Turns one eight-byte receive into the texts of the debug views. hex_paket writes a packet as
 * hex. debugRawLine puts a single packet into the left or right column of the raw window.
 * debugLogLine joins a time stamp, the hex of one or both packets and the name from debugLogName.
 * The time stamp gets seconds added when the locale's short format has none.
 */
#include "debug_lines.h"

#include "debug_names.h"

#include <QStringList>

namespace tarvo {

namespace {

constexpr std::uint8_t kSecondPacketMark = 255;
// Twelve blanks: the width of one packet's hex (four pairs and three blanks, 11 characters) plus
// one.
const QString kRawColumnGap(12, QLatin1Char(' '));
// Fourteen blanks fill the place of the two-blank gap, a second packet's 11 hex characters and its
// trailing blank. The hex part is then 25 characters either way (11 + 14 = 11 + 2 + 11 + 1).
const QString kLogNoSecondHalf(14, QLatin1Char(' '));

// from must be 0 or 4, so the four bytes stay inside the eight.
Packet half(const Bytes8& b, std::size_t from)
{
    return {b[from], b[from + 1], b[from + 2], b[from + 3]};
}

QString timeFormatWithSeconds(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s')))
        return format;
    // ":ss" goes right after the last 'm': "HH:mm" becomes "HH:mm:ss", and "h:mm AP" becomes
    // "h:mm:ss AP". A format with no 'm' gets it at the end.
    const qsizetype minutes = format.lastIndexOf(QLatin1Char('m'));
    if (minutes < 0)
        return format + QStringLiteral(":ss");
    return format.insert(minutes + 1, QStringLiteral(":ss"));
}

} // namespace

QString hex_paket(const Packet& p)
{
    QStringList parts;
    for (const std::uint8_t byte : p)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QString debugRawLine(const Bytes8& b)
{
    // A first byte of 255 marks a second packet, whose bytes sit at 4..7 and go to the right
    // column. Otherwise the first packet is at 0..3 and the right column stays blank.
    if (b[0] == kSecondPacketMark)
        return kRawColumnGap + hex_paket(half(b, 4));
    return hex_paket(half(b, 0)) + kRawColumnGap;
}

QString debugLogTimestamp(const QDateTime& at, const QLocale& locale)
{
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(at.time(), timeFormatWithSeconds(locale));
}

QString debugLogLine(const Bytes8& b, const QDateTime& at, const QLocale& locale)
{
    if (b[0] == 0)
        return {};
    // b4 is the second packet's control byte; 0 stands for no second packet.
    const QString hex = b[4] != 0 ? hex_paket(half(b, 0)) + QStringLiteral("  ") + hex_paket(half(b, 4)) + QLatin1Char(' ')
                                  : hex_paket(half(b, 0)) + kLogNoSecondHalf;
    return debugLogTimestamp(at, locale) + QLatin1Char(' ') + hex + debugLogName(b);
}

} // namespace tarvo
