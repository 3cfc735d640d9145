#pragma once

#include "call_record.h"

#include <QByteArray>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <functional>

namespace tarvo {

// How the numbers and fields of a CSV file look: as German spreadsheet
// programs read it (";" between fields, decimal comma, dd.MM.yyyy) or as
// the C locale has it ("," and a point, yyyy-MM-dd).
enum class CsvForm { German, C };

// German where the locale writes a decimal comma.
CsvForm csvFormFor(const QLocale& locale);

// Writes calls as CSV by RFC 4180 (fields with the separator, a quote or a
// line break quoted, quotes doubled, CR LF after each row), UTF-8 with a
// byte-order mark so spreadsheet programs read the umlauts, and a header
// row of German column names. Each row goes to the device as it is made.
class CsvWriter {
public:
    CsvWriter(QIODevice& out, CsvForm form);

    // The byte-order mark and the header row come before the first row.
    bool writeHeader();
    bool writeRow(const CallRecord& record);

    qint64 rows() const { return m_rows; }
    // Why the device took no more, in German, after a false.
    const QString& problem() const { return m_problem; }

private:
    bool writeLine(QByteArray& line);

    QIODevice& m_out;
    CsvForm m_form;
    qint64 m_rows = 0;
    QByteArray m_line; // kept: its room is reused row after row
    QString m_problem;
};

// Gives the next call, or false when there is none; the store feeds it a
// page at a time.
using CallRecordSource = std::function<bool(CallRecord* next)>;

// The header and every call the source gives, one at a time, so memory
// stays flat whatever the number of rows. False, with a German problem,
// when the device refused; what it took stays.
bool exportCallsCsv(QIODevice& out, CsvForm form, const CallRecordSource& source, QString* problem);

} // namespace tarvo
