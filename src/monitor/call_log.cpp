/*
 * Turns each finished call into a log line and an event-list line and appends the log line to the
 * call log file. When logging is on, log_call queues the line in m_unwritten, and writeUnwritten
 * appends queued lines in order until one fails. A failure keeps the rest queued, starts the retry
 * timer and warns once per path. The timer keeps flushing until the queue empties or logging is
 * switched off. Lines go out in the system encoding with CRLF endings.
 */
#include "call_log.h"

#include "cla_teg.h"
#include "event_list.h"
#include "general_date_time.h"
#include "prompts.h"
#include "regular_file.h"
#include "text_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>


namespace tarvo {

namespace {

constexpr int kAliasWidth = 15;

QString two(qint64 value)
{
    // Narrowed to the 16-bit type that zwei_ziffern takes.
    return zwei_ziffern(static_cast<std::int16_t>(value));
}

// Filled to four characters in the line.
QString direction(const cla_teg& t)
{
    return t.dir ? QStringLiteral("Out") : QStringLiteral("In");
}

// The short date with the year in full.
QString generalDate(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, generalDateFormat(locale));
}

// The long time; empty for exactly midnight, as the general date format
// leaves it out.
QString generalTime(const QTime& time, const QLocale& locale)
{
    // Only whole seconds show, so the clock's milliseconds must not count.
    if (QTime(time.hour(), time.minute(), time.second()) == QTime(0, 0))
        return QString();
    return locale.toString(time, generalTimeFormat(locale));
}

} // namespace

bool FileAppender::append(const QString& path, const QString& line)
{
    // A blank or whitespace-only path counts as a failed write, so the line stays queued and the
    // retry keeps trying.
    if (path.trimmed().isEmpty())
        return false;
    QStringEncoder encode(QStringConverter::System);
    // appendToRegularFile returns an empty result on success, so any returned text means the line
    // was not written.
    return appendToRegularFile(path, encode(line + QStringLiteral("\r\n"))).isEmpty();
}

QLocale callLogLocale()
{
    const QLocale system = QLocale::system();
    // A system locale left at C falls back to German for Germany, so dates and the decimal point
    // still follow a real locale.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

Currency callCost(const cla_teg& t)
{
    return t.kfaktor * t.unitsUsed();
}

CallLogFields callLogFields(const cla_teg& t, const QLocale& locale)
{
    const QDateTime begin = t.beginn.value_or(QDateTime());
    // A call with no begin gets an invalid date-time, and one with no duration gets zero. For
    // example, 3725 s gives hours 3725/3600 = 1, minutes (3725/60)%60 = 2 and seconds 3725%60 = 5.
    const qint64 d = t.dauer.value_or(0);
    return {generalDate(begin.date(), locale),
            generalTime(begin.time(), locale),
            QString::number(t.nr + 21),
            t.alias.left(kAliasWidth),
            two(d / 3600) + QLatin1Char(':') + two((d / 60) % 60) + QLatin1Char(':') + two(d % 60),
            direction(t),
            callCost(t).format(2, locale.decimalPoint().at(0), 2),
            t.wahl};
}

QString formatCallLogLine(const cla_teg& t, const QLocale& locale)
{
    const CallLogFields f = callLogFields(t, locale);
    // A begin at exactly midnight has an empty time, so the date stands alone and gets no trailing
    // space.
    const QString begin = f.time.isEmpty() ? f.date : f.date + QLatin1Char(' ') + f.time;
    return begin + QLatin1Char(' ') + f.terminal + QStringLiteral(": ") + f.alias.leftJustified(kAliasWidth)
        + QLatin1Char(' ') + f.duration + QLatin1Char(' ') + f.direction.leftJustified(4) + f.cost + QLatin1Char(' ')
        + f.wahl;
}

QString formatEventListLine(const cla_teg& t)
{
    const QTime begin = t.beginn.value_or(QDateTime()).time();
    return two(begin.hour()) + QLatin1Char(':') + two(begin.minute()) + QLatin1Char(' ')
        + QString::number(t.nr + 21) + QLatin1Char(' ') + direction(t).leftJustified(4) + t.wahl;
}

CallLog::CallLog(const bool& protokoll, const QString& protokolldatei, TextFileAppender& files, Prompts& prompts,
                 EventList& events, QLocale locale, QObject* parent)
    : QObject(parent)
    , m_protokoll(protokoll)
    , m_protokolldatei(protokolldatei)
    , m_files(files)
    , m_prompts(prompts)
    , m_events(events)
    , m_locale(std::move(locale))
{
    m_retry.setInterval(kRetryMs);
    // Retries only while logging stays on. Once logging is off, the timer stops and the queue
    // waits for the next logged call.
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_protokoll)
            writeUnwritten();
        else
            m_retry.stop(); // the next call logged starts over
    });
}

CallLogWrite CallLog::log_call(const cla_teg& terminal)
{
    const QString line = formatCallLogLine(terminal, m_locale);
    CallLogWrite file = CallLogWrite::Off;
    if (m_protokoll) {
        m_unwritten.push_back(line);
        // Written only when the whole queue emptied, earlier held-back lines included; Waiting
        // when anything is left for the retry.
        file = writeUnwritten() ? CallLogWrite::Written : CallLogWrite::Waiting;
    }
    emit callLogged(callLogFields(terminal, m_locale));
    // The event list gets the full log line when full event lines are set, otherwise the short
    // form with hh:mm.
    m_events.add(m_fullEventLines ? line : formatEventListLine(terminal));
    return file;
}

bool CallLog::writeUnwritten()
{
    while (!m_unwritten.empty() && m_files.append(m_protokolldatei, m_unwritten.front()))
        m_unwritten.pop_front();
    if (m_unwritten.empty()) {
        m_retry.stop();
        // Clearing the failed path lets a later failure on the same file warn again.
        m_failedPath.clear();
        return true;
    }
    // Keeps only the newest kMaxUnwritten lines and drops the oldest, so a file that stays
    // unwritable cannot grow the queue without bound.
    while (qsizetype(m_unwritten.size()) > kMaxUnwritten)
        m_unwritten.pop_front();
    if (!m_retry.isActive())
        m_retry.start();
    reportFailure();
    return false;
}

void CallLog::reportFailure()
{
    // Said once per path, not once per call or retry; set before the
    // message, which may run the event loop and end further calls.
    if (m_failedPath == m_protokolldatei)
        return;
    m_failedPath = m_protokolldatei;
    const QFileInfo target(m_protokolldatei);
    // A path that exists but is not a regular file gets wording that names that case; anything
    // else gets the plain cannot-write message.
    const QString problem = target.exists() && !target.isFile()
        ? QStringLiteral("„%1“ ist keine gewöhnliche Datei; das Anrufprotokoll wird nur in eine gewöhnliche "
                         "Datei geschrieben, nicht in einen Ordner, eine Pipe oder ein Gerät.")
        : QStringLiteral("Die Protokolldatei „%1“ kann nicht geschrieben werden.");
    m_prompts.message(problem.arg(QDir::toNativeSeparators(m_protokolldatei))
                          + QStringLiteral(" Tarvo hebt die Anrufe auf und trägt sie nach, sobald die Datei "
                                           "wieder geschrieben werden kann."),
                      PromptIcon::Warning);
}

} // namespace tarvo
