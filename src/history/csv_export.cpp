#include "csv_export.h"

#include <algorithm>
#include <cstdio>

#include <QFileDevice>

#include <array>

namespace tarvo {

namespace {

// Each row is made as UTF-8 bytes right away: fields of digits go in as
// they are, and only text that may hold a separator is looked at for quoting.
struct Column {
    const char* name; // German, as the header shows it (UTF-8)
    void (*append)(QByteArray& line, const CallRecord& record, CsvForm form);
};

char separator(CsvForm form)
{
    return form == CsvForm::German ? ';' : ',';
}

// Numbers, dates and times by hand: the general formatters cost more than
// the rest of a row, and an export has a million of them.
template <typename... Numbers>
void appendFormatted(QByteArray& line, const char* format, Numbers... numbers)
{
    char text[48];
    const int length = std::snprintf(text, sizeof text, format, numbers...);
    line.append(text, std::clamp(length, 0, int(sizeof text) - 1));
}

void appendQuoted(QByteArray& line, const QString& field, char separator)
{
    const QByteArray bytes = field.toUtf8();
    const bool plain = std::none_of(bytes.begin(), bytes.end(), [separator](char c) {
        return c == separator || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        line += bytes;
        return;
    }
    line += '"';
    for (const char c : bytes) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void appendDuration(QByteArray& line, qint64 seconds)
{
    appendFormatted(line, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                    static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
}

void appendDate(QByteArray& line, const QDate& day, CsvForm form)
{
    if (form == CsvForm::German)
        appendFormatted(line, "%02d.%02d.%04d", day.day(), day.month(), day.year());
    else
        appendFormatted(line, "%04d-%02d-%02d", day.year(), day.month(), day.day());
}

void appendTime(QByteArray& line, const QTime& clock)
{
    appendFormatted(line, "%02d:%02d:%02d", clock.hour(), clock.minute(), clock.second());
}

// Exact to the ten-thousandth, but without zeros beyond the cent, so
// usual amounts read "0,36" and none is rounded.
void appendAmount(QByteArray& line, Currency cost, CsvForm form)
{
    QString text = cost.format(4, form == CsvForm::German ? QLatin1Char(',') : QLatin1Char('.'), 1);
    for (int dropped = 0; dropped < 2 && text.endsWith(QLatin1Char('0')); ++dropped)
        text.chop(1);
    line += text.toLatin1();
}

void appendTerminals(QByteArray& line, const QList<int>& list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += QByteArray::number(list[i]);
    }
}

// The begin's date and time are the wall clock's where the call was.
const std::array<Column, 12> kColumns = {{
    {"Datum", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendDate(l, r.begin.date(), f); }},
    {"Uhrzeit", [](QByteArray& l, const CallRecord& r, CsvForm) { appendTime(l, r.begin.time()); }},
    {"Dauer", [](QByteArray& l, const CallRecord& r, CsvForm) { appendDuration(l, r.durationSeconds); }},
    {"Endgerät", [](QByteArray& l, const CallRecord& r, CsvForm) { l += QByteArray::number(r.terminal); }},
    {"Alias", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendQuoted(l, r.alias, separator(f)); }},
    {"Art", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendQuoted(l, callKindName(r.kind), separator(f)); }},
    {"Amt", [](QByteArray& l, const CallRecord& r, CsvForm) { if (r.line > 0) l += QByteArray::number(r.line); }},
    {"Rufnummer", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendQuoted(l, r.number, separator(f)); }},
    {"Einheiten", [](QByteArray& l, const CallRecord& r, CsvForm) { l += QByteArray::number(r.units); }},
    {"Kosten", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendAmount(l, r.cost, f); }},
    {"Standort", [](QByteArray& l, const CallRecord& r, CsvForm f) { appendQuoted(l, r.site, separator(f)); }},
    {"Geklingelt", [](QByteArray& l, const CallRecord& r, CsvForm) { appendTerminals(l, r.rang); }},
}};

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
    QByteArray line;
    for (const Column& column : kColumns) {
        if (!line.isEmpty())
            line += separator(m_form);
        appendQuoted(line, QString::fromUtf8(column.name), separator(m_form));
    }
    return writeLine(line);
}

bool CsvWriter::writeRow(const CallRecord& record)
{
    m_line.clear();
    for (const Column& column : kColumns) {
        if (&column != &kColumns.front())
            m_line += separator(m_form);
        column.append(m_line, record, m_form);
    }
    if (!writeLine(m_line))
        return false;
    ++m_rows;
    return true;
}

bool CsvWriter::writeLine(QByteArray& line)
{
    line += "\r\n";
    if (m_out.write(line) != line.size()) {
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
