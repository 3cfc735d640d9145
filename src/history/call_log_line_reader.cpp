#include "call_log_line_reader.h"

#include "ascii_digits.h"
#include "general_date_time.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace tarvo {

namespace {

constexpr int kAliasWidth = 15;
constexpr int kFirstTerminal = 21;
constexpr int kLastTerminal = 28;

// One locale's way of writing the begin.
struct BeginForm {
    QLocale locale;
    QString dateFormat;
    QString timeFormat;
    qsizetype timeWords = 1; // blanks in the time format plus one
};

BeginForm beginForm(const QLocale& locale)
{
    const QString time = generalTimeFormat(locale);
    return {locale, generalDateFormat(locale), time, time.count(QLatin1Char(' ')) + 1};
}

// German first: the program writes German where no locale is set. The C
// locale's form stands for systems that had none at all; the system's own
// last, for lines this program wrote under it.
const QList<BeginForm>& beginForms()
{
    static const QList<BeginForm> forms = [] {
        const QLocale german(QLocale::German, QLocale::Germany);
        QList<BeginForm> list{beginForm(german), beginForm(QLocale::c())};
        if (const QLocale system = QLocale::system(); system != german && system != QLocale::c())
            list << beginForm(system);
        return list;
    }();
    return forms;
}

// The offset the local zone had at a wall time. A wall time that never was
// (skipped when summer time began) takes the offset from before the change,
// which is what a clock not yet set forward showed.
int localOffsetAt(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    return local.isValid() ? local.offsetFromUtc() : QDateTime(date.addDays(-1), time).offsetFromUtc();
}

// Asking the system for a local time's offset takes longer than reading the
// rest of a line, so an import asks once per quarter hour of wall time:
// zones change their offset only at such bounds.
int cachedLocalOffsetAt(const QDate& date, const QTime& time)
{
    constexpr qint64 kQuarterMs = 15 * 60 * 1000;
    constexpr qsizetype kMostKept = 100000;
    thread_local QHash<qint64, int> offsets;
    const qint64 quarter = date.toJulianDay() * 96 + time.msecsSinceStartOfDay() / kQuarterMs;
    if (const auto known = offsets.constFind(quarter); known != offsets.cend())
        return *known;
    if (offsets.size() >= kMostKept)
        offsets.clear();
    const int offset = localOffsetAt(date, time);
    offsets.insert(quarter, offset);
    return offset;
}

QDateTime withLocalOffset(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::OffsetFromUTC, cachedLocalOffsetAt(date, time));
}

// "dd.MM.yyyy HH:mm:ss", or the date alone at midnight: what this program
// writes under German settings, read by hand because the locale's general
// parser takes most of an import's time. Empty for anything else, which
// the general parser then reads.
std::optional<QDateTime> readGermanBegin(QStringView text)
{
    constexpr qsizetype kDate = 10;
    constexpr qsizetype kDateTime = 19;
    if (text.size() != kDate && text.size() != kDateTime)
        return std::nullopt;
    if (text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    const QDate date(digitsAt(text, 6, 4), digitsAt(text, 3, 2), digitsAt(text, 0, 2));
    if (!date.isValid())
        return std::nullopt;
    if (text.size() == kDate)
        return withLocalOffset(date, QTime(0, 0));
    if (text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    if (!time.isValid())
        return std::nullopt;
    return withLocalOffset(date, time);
}

std::optional<QDateTime> readBegin(const QString& text, const BeginForm& form)
{
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() > form.timeWords) {
        const qsizetype dateWords = words.size() - form.timeWords;
        const QDate date = form.locale.toDate(words.first(dateWords).join(QLatin1Char(' ')), form.dateFormat);
        const QTime time = form.locale.toTime(words.sliced(dateWords).join(QLatin1Char(' ')), form.timeFormat);
        if (date.isValid() && time.isValid())
            return withLocalOffset(date, time);
    }
    // Exactly midnight shows the date alone.
    const QDate date = form.locale.toDate(text, form.dateFormat);
    if (date.isValid())
        return withLocalOffset(date, QTime(0, 0));
    return std::nullopt;
}

std::optional<QDateTime> readBegin(const QString& text)
{
    static const bool germanIsPlain = beginForms().first().dateFormat == QLatin1String("dd.MM.yyyy")
        && beginForms().first().timeFormat == QLatin1String("HH:mm:ss");
    if (germanIsPlain)
        if (auto begin = readGermanBegin(text))
            return begin;
    for (const BeginForm& form : beginForms())
        if (auto begin = readBegin(text, form))
            return begin;
    return std::nullopt;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Where ": " follows the blank and two digits of the terminal; -1 if nowhere.
qsizetype terminalColon(const QString& line)
{
    for (qsizetype at = line.indexOf(QLatin1String(": ")); at >= 0; at = line.indexOf(QLatin1String(": "), at + 1)) {
        if (at >= 4 && line.at(at - 3) == QLatin1Char(' ') && isAsciiDigit(line.at(at - 2))
            && isAsciiDigit(line.at(at - 1)))
            return at;
    }
    return -1;
}

// Everything after "NN: ": the alias in its fifteen characters, the
// duration, the direction in four, the cost with either decimal sign (the
// date and the decimal sign are separate settings on Windows), the number.
const QRegularExpression& tailPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(.{%1}) ([0-9]{2,5}):([0-5][0-9]):([0-5][0-9]) (Out |In  )(-?[0-9]{2,12}[.,][0-9]{2}) (.*)")
            .arg(kAliasWidth)));
    return pattern;
}

QString withoutFill(QString alias)
{
    while (alias.endsWith(QLatin1Char(' ')))
        alias.chop(1);
    return alias;
}

// Enough of a text to recognise it in a message.
QString shortened(const QString& text)
{
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.first(kShown) + QStringLiteral("…");
}

std::optional<CallRecord> fail(QString* problem, const QString& reason)
{
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

std::optional<CallRecord> readCallLogLine(const QString& line, const QString& site, QString* problem)
{
    if (line.trimmed().isEmpty())
        return fail(problem, QStringLiteral("leere Zeile"));
    const qsizetype colon = terminalColon(line);
    if (colon < 0)
        return fail(problem, QStringLiteral("keine Zeile eines Anrufprotokolls"));
    const QString beginText = line.first(colon - 3);
    const std::optional<QDateTime> begin = readBegin(beginText);
    if (!begin)
        return fail(problem, QStringLiteral("„%1“ ist kein Datum mit Uhrzeit").arg(shortened(beginText)));
    const int terminal = line.sliced(colon - 2, 2).toInt();
    if (terminal < kFirstTerminal || terminal > kLastTerminal)
        return fail(problem, QStringLiteral("ein Endgerät %1 gibt es nicht").arg(terminal));

    const QString tail = line.sliced(colon + 2);
    const QRegularExpressionMatch m = tailPattern().match(tail, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (m.hasPartialMatch())
        return fail(problem, QStringLiteral("die Zeile bricht ab"));
    if (!m.hasMatch())
        return fail(problem, QStringLiteral("Dauer, Richtung oder Kosten nicht lesbar"));
    const std::optional<Currency> cost = Currency::parse(m.captured(6));
    if (!cost)
        return fail(problem, QStringLiteral("Kosten „%1“ nicht lesbar").arg(m.captured(6)));

    CallRecord record;
    record.durationSeconds = m.captured(2).toLongLong() * 3600 + m.captured(3).toInt() * 60 + m.captured(4).toInt();
    record.begin = *begin;
    record.end = begin->addSecs(record.durationSeconds);
    record.terminal = terminal;
    record.alias = withoutFill(m.captured(1));
    // The line's direction is only whether the terminal dialled: a terminal
    // that dialled another is "Out" and the one it rang is "In", just as on
    // an exchange line, and nothing in the line names the line used.
    record.kind = m.captured(5) == QLatin1String("Out ") ? CallKind::Outgoing : CallKind::Incoming;
    record.number = m.captured(7);
    record.cost = *cost;
    record.site = site;
    record.inCallLog = true;
    return record;
}

} // namespace tarvo
