#pragma once

#include "pbxsim/CallSeries.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace tarvo::test {

// The call-log lines a series of simulated calls should have left, checked
// against what the simulator played, not against the program's own idea.
struct PlayedCallsCheck {
    qsizetype played = 0;
    qsizetype lines = 0;
    qsizetype lost = 0;    // played calls with no line
    qsizetype failing = 0; // lines that don't match their call
    QStringList firstFailures; // a few, for the report
};

// Cost per charge unit of terminals 21..28, in cents.
using CentsPerUnit = std::array<int, 8>;

// A different price per terminal (1 to 8 cents), so a cost booked to the
// wrong terminal shows.
inline CentsPerUnit pricePerTerminal()
{
    CentsPerUnit cents{};
    for (int t = 0; t < 8; ++t)
        cents[static_cast<std::size_t>(t)] = t + 1;
    return cents;
}

// Settings for a program that logs calls to callLog at these prices. The
// base configuration read at start-up tells the firmware, without which the
// program can't take the charge answer's length and drops what follows it.
inline QMap<QString, QString> callLogSettings(const QString& callLog, const CentsPerUnit& cents)
{
    QMap<QString, QString> settings{{QStringLiteral("Protokoll"), QStringLiteral("True")},
                                    {QStringLiteral("Protokolldatei"), callLog},
                                    {QStringLiteral("Start/LoadKonf_Anlage"), QStringLiteral("True")},
                                    {QStringLiteral("Start/LoadKosten"), QStringLiteral("True")}};
    for (int t = 0; t < 8; ++t)
        settings.insert(QStringLiteral("Kostenfaktoren/Endgerät %1").arg(21 + t),
                        QStringLiteral("0.%1").arg(cents[static_cast<std::size_t>(t)], 2, 10, QLatin1Char('0')));
    return settings;
}

// The program's clock sees an event a little later than the simulator sent
// it; this much either way still gives the played whole seconds.
inline constexpr int kDurationSlackMs = 500;

inline QStringList readCallLog(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

// Why the line is not the call's, or an empty text if it is.
inline QString mismatch(const pbxsim::PlayedCall& call, const QString& line, const CentsPerUnit& centsPerUnit)
{
    // Date and time first, in the locale's format; the rest is fixed.
    static const QRegularExpression form(QStringLiteral(
        " (\\d\\d): .{15} (\\d\\d):(\\d\\d):(\\d\\d) (Out|In ) (-?\\d+)[.,](\\d\\d) (.*)$"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return QStringLiteral("not a call-log line");
    if (m.captured(1).toInt() != call.terminal + 21)
        return QStringLiteral("terminal %1, played %2").arg(m.captured(1)).arg(call.terminal + 21);
    const QString direction = call.outgoing ? QStringLiteral("Out") : QStringLiteral("In ");
    if (m.captured(5) != direction)
        return QStringLiteral("direction \"%1\", played \"%2\"").arg(m.captured(5), direction);
    const QString number = call.outgoing ? QString::fromLatin1(call.digits) : QStringLiteral("Unbekannt");
    if (m.captured(8) != number)
        return QStringLiteral("number \"%1\", played \"%2\"").arg(m.captured(8), number);
    const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
    const int shortest = std::max(0, call.talkMs - kDurationSlackMs) / 1000;
    const int longest = (call.talkMs + kDurationSlackMs) / 1000;
    if (seconds < shortest || seconds > longest)
        return QStringLiteral("%1 s, played %2 ms").arg(seconds).arg(call.talkMs);
    const int cents = m.captured(6).toInt() * 100 + m.captured(7).toInt();
    const int expectedCents = call.units * centsPerUnit[static_cast<std::size_t>(call.terminal)];
    if (cents != expectedCents)
        return QStringLiteral("%1 cents, played %2 units: %3 cents").arg(cents).arg(call.units).arg(expectedCents);
    return QString();
}

// Lines are expected in the order the calls were played, give or take a
// few: a call that ends while the program still waits for the charges of
// the one before is logged first. A line that fits no call near its place
// fails and stands for the next call; a call no line stands for is lost.
inline PlayedCallsCheck checkPlayedCalls(const QList<pbxsim::PlayedCall>& calls, const QStringList& lines,
                                         const CentsPerUnit& centsPerUnit)
{
    constexpr int kFailuresShown = 5;
    constexpr qsizetype kReorder = 3;
    PlayedCallsCheck check;
    check.played = calls.size();
    check.lines = lines.size();
    QList<bool> taken(calls.size(), false);
    qsizetype last = -1; // the call the line before stands for
    for (const QString& line : lines) {
        qsizetype fit = -1;
        for (qsizetype k = std::max<qsizetype>(0, last - kReorder); k <= last + kReorder && k < calls.size(); ++k) {
            if (!taken[k] && mismatch(calls[k], line, centsPerUnit).isEmpty()) {
                fit = k;
                break;
            }
        }
        if (fit < 0) {
            fit = last + 1;
            while (fit < calls.size() && taken[fit])
                ++fit;
            ++check.failing;
            if (check.firstFailures.size() < kFailuresShown) {
                const QString why = fit < calls.size() ? mismatch(calls[fit], line, centsPerUnit)
                                                       : QStringLiteral("no call left");
                check.firstFailures << QStringLiteral("call %1: %2: %3").arg(fit + 1).arg(why, line);
            }
        }
        if (fit < calls.size())
            taken[fit] = true;
        last = fit;
    }
    check.lost = std::count(taken.begin(), taken.end(), false);
    return check;
}

} // namespace tarvo::test
