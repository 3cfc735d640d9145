#include "csv_export.h"

#include <algorithm>
#include <cstdio>

#include <QFileDevice>

#include <array>

namespace tarvo {

namespace {

struct Column {
    const char* name; // German, as the header shows it (UTF-8)
    QString (*field)(const CallRecord& record, CsvForm form);
};

QChar separator(CsvForm form)
{
    return form == CsvForm::German ? QLatin1Char(';') : QLatin1Char(',');
}

// Dates and times by hand: the general formatter costs more than the rest
// of a row, and an export has a million of them.
template <typename... Numbers>
QString formatted(const char* format, Numbers... numbers)
{
    char text[48];
    const int length = std::snprintf(text, sizeof text, format, numbers...);
    return QString::fromLatin1(text, std::clamp(length, 0, int(sizeof text) - 1));
}

QString duration(qint64 seconds)
{
    return formatted("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                     static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
}

QString date(const QDate& day, CsvForm form)
{
    return form == CsvForm::German ? formatted("%02d.%02d.%04d", day.day(), day.month(), day.year())
                                   : formatted("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString time(const QTime& clock)
{
    return formatted("%02d:%02d:%02d", clock.hour(), clock.minute(), clock.second());
}

// Exact to the ten-thousandth, but without zeros beyond the cent, so
// usual amounts read "0,36" and none is rounded.
QString amount(Currency cost, CsvForm form)
{
    QString text = cost.format(4, form == CsvForm::German ? QLatin1Char(',') : QLatin1Char('.'), 1);
    for (int dropped = 0; dropped < 2 && text.endsWith(QLatin1Char('0')); ++dropped)
        text.chop(1);
    return text;
}

QString terminals(const QList<int>& list)
{
    QStringList texts;
    for (int terminal : list)
        texts << QString::number(terminal);
    return texts.join(QLatin1Char(' '));
}

// The begin's date and time are the wall clock's where the call was.
const std::array<Column, 12> kColumns = {{
    {"Datum", [](const CallRecord& r, CsvForm f) { return date(r.begin.date(), f); }},
    {"Uhrzeit", [](const CallRecord& r, CsvForm) { return time(r.begin.time()); }},
    {"Dauer", [](const CallRecord& r, CsvForm) { return duration(r.durationSeconds); }},
    {"Endgerät", [](const CallRecord& r, CsvForm) { return QString::number(r.terminal); }},
    {"Alias", [](const CallRecord& r, CsvForm) { return r.alias; }},
    {"Art", [](const CallRecord& r, CsvForm) { return callKindName(r.kind); }},
    {"Amt", [](const CallRecord& r, CsvForm) { return r.line > 0 ? QString::number(r.line) : QString(); }},
    {"Rufnummer", [](const CallRecord& r, CsvForm) { return r.number; }},
    {"Einheiten", [](const CallRecord& r, CsvForm) { return QString::number(r.units); }},
    {"Kosten", [](const CallRecord& r, CsvForm f) { return amount(r.cost, f); }},
    {"Standort", [](const CallRecord& r, CsvForm) { return r.site; }},
    {"Geklingelt", [](const CallRecord& r, CsvForm) { return terminals(r.rang); }},
}};

QString quoted(const QString& field, QChar separator)
{
    if (!field.contains(separator) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))
        && !field.contains(QLatin1Char('\n')))
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CsvForm csvFormFor(const QLocale& locale)
{
    return locale.decimalPoint() == QLatin1String(",") ? CsvForm::German : CsvForm::C;
}

CsvWriter::CsvWriter(QIODevice& out, CsvForm form) : m_out(out), m_form(form) {}

bool CsvWriter::writeHeader()
{
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (m_out.write(kByteOrderMark, 3) != 3) {
        m_problem = QStringLiteral("Die Ausgabe nimmt nichts an: %1").arg(m_out.errorString());
        return false;
    }
    QStringList names;
    for (const Column& column : kColumns)
        names << QString::fromUtf8(column.name);
    return writeLine(names);
}

bool CsvWriter::writeRow(const CallRecord& record)
{
    QStringList fields;
    fields.reserve(qsizetype(kColumns.size()));
    for (const Column& column : kColumns)
        fields << column.field(record, m_form);
    if (!writeLine(fields))
        return false;
    ++m_rows;
    return true;
}

bool CsvWriter::writeLine(const QStringList& fields)
{
    const QChar sep = separator(m_form);
    QString line;
    line.reserve(256);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += sep;
        line += quoted(fields[i], sep);
    }
    line += QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    if (m_out.write(bytes) != bytes.size()) {
        m_problem = QStringLiteral("Die Ausgabe nimmt nichts mehr an: %1").arg(m_out.errorString());
        return false;
    }
    return true;
}

bool exportCallsCsv(QIODevice& out, CsvForm form, const CallRecordSource& source, QString* problem)
{
    CsvWriter writer(out, form);
    bool written = writer.writeHeader();
    CallRecord record;
    while (written && source(&record))
        written = writer.writeRow(record);
    // A file keeps the last rows in its buffer; a full disk shows only here.
    if (auto* file = qobject_cast<QFileDevice*>(&out); written && file && !file->flush()) {
        if (problem)
            *problem = QStringLiteral("Die Ausgabe nimmt nichts mehr an: %1").arg(file->errorString());
        return false;
    }
    if (!written && problem)
        *problem = writer.problem();
    return written;
}

} // namespace tarvo
