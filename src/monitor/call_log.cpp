#include "call_log.h"

#include "cla_teg.h"
#include "event_list.h"
#include "prompts.h"
#include "text_routines.h"

#include <QFile>
#include <QStringEncoder>

namespace tarvo {

namespace {

constexpr int kAliasWidth = 15;

QString two(qint64 value)
{
    return zwei_ziffern(static_cast<std::int16_t>(value));
}

QString direction(const cla_teg& t)
{
    return t.dir ? QStringLiteral("Out ") : QStringLiteral("In  ");
}

// Short date with the year in full, one blank, long time; a time of exactly
// midnight is left out, as the general date format does.
QString generalDate(const QDateTime& when, const QLocale& locale)
{
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString text = locale.toString(when.date(), dateFormat);
    // Only whole seconds show, so the clock's milliseconds must not count.
    const QTime time = when.time();
    if (QTime(time.hour(), time.minute(), time.second()) != QTime(0, 0)) {
        // The long format may name the time zone; a log line has no use for it.
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QLatin1Char('t')).replace(QLatin1String("()"), QString());
        text += QLatin1Char(' ') + locale.toString(when.time(), timeFormat.trimmed());
    }
    return text;
}

} // namespace

bool FileAppender::append(const QString& path, const QString& line)
{
    if (path.trimmed().isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QStringEncoder encode(QStringConverter::System);
    const QByteArray bytes = encode(line + QStringLiteral("\r\n"));
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QLocale callLogLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

Currency callCost(const cla_teg& t)
{
    return t.kfaktor * (static_cast<std::int64_t>(t.kosten) - t.kostensav);
}

QString formatCallLogLine(const cla_teg& t, const QLocale& locale)
{
    const QString alias = t.alias.left(kAliasWidth);
    const qint64 d = t.dauer.value_or(0);
    const QString cost = callCost(t).format(2, locale.decimalPoint().at(0), 2);
    return generalDate(t.beginn.value_or(QDateTime()), locale) + QLatin1Char(' ') + QString::number(t.nr + 21)
        + QStringLiteral(": ") + alias + QString(kAliasWidth - alias.size(), QLatin1Char(' ')) + QLatin1Char(' ')
        + two(d / 3600) + QLatin1Char(':') + two((d / 60) % 60) + QLatin1Char(':') + two(d % 60)
        + QLatin1Char(' ') + direction(t) + cost + QLatin1Char(' ') + t.wahl;
}

QString formatEventListLine(const cla_teg& t)
{
    const QTime begin = t.beginn.value_or(QDateTime()).time();
    return two(begin.hour()) + QLatin1Char(':') + two(begin.minute()) + QLatin1Char(' ')
        + QString::number(t.nr + 21) + QLatin1Char(' ') + direction(t) + t.wahl;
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
}

void CallLog::log_call(const cla_teg& terminal)
{
    const QString line = formatCallLogLine(terminal, m_locale);
    if (m_protokoll) {
        if (m_files.append(m_protokolldatei, line)) {
            m_failedPath.clear();
        } else if (m_failedPath != m_protokolldatei) {
            // Said once per path, not once per call.
            m_failedPath = m_protokolldatei;
            m_prompts.message(QStringLiteral("Die Protokolldatei \"%1\" kann nicht geschrieben werden. "
                                             "Anrufe erscheinen weiter im Protokollfenster und in der Ereignisliste.")
                                  .arg(m_protokolldatei),
                              PromptIcon::Warning);
        }
    }
    emit callLogLine(line);
    m_events.add(formatEventListLine(terminal));
}

} // namespace tarvo
