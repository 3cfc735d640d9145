/*
 * Parses phone book CSV bytes into a PhonebookReading in stages. decodedText chooses UTF-8 or
 * Latin-1 and drops a BOM, and separatorOf picks ';' or ',' from the first line. rows splits the
 * text into Rows, handling quoted fields and noting the line each row starts on, and Columns maps
 * the header names to column indexes. readPhonebookCsv then turns each later row into a
 * PhonebookEntry. Rows without a number are counted as skipped. A row with too many fields or
 * without a name discards every entry so far and yields a problem naming its line.
 */
#include "phonebook_csv_reader.h"

#include <QStringDecoder>
#include <optional>

namespace tarvo {

namespace {

struct Row {
    // Newlines inside quoted fields count, so later rows keep their true line in the file.
    int line = 0; // where the row begins
    QStringList fields;
};

QString atLine(int line, const QString& text)
{
    return QStringLiteral("Zeile %1: %2").arg(line).arg(text);
}

// UTF-8, else what Windows programs write in Western Europe.
QString decodedText(const QByteArray& bytes)
{
    // The stateless decoder flags any invalid sequence; one bad byte makes the whole text Latin-1,
    // not just that byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    const QString decoded = utf8.hasError() ? QString::fromLatin1(bytes) : text;
    // The BOM is removed after decoding, so it is dropped under either encoding.
    return decoded.startsWith(QChar(0xFEFF)) ? decoded.mid(1) : decoded;
}

// The separator most often outside quotes in the first line.
QChar separatorOf(const QString& text)
{
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // Quotes toggle, so a comma inside "Müller, Hans" is not counted; the scan stops at the
        // first line end outside quotes.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    // A tie, including a line with neither separator, gives ';'. "Name,Telefon" gives ',' and
    // "Name;Telefon" gives ';'.
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

std::optional<QList<Row>> rows(const QString& text, QChar separator, QString* problem)
{
    QList<Row> rows;
    int line = 1;
    // Each row starts with one empty field, so a line without separators is a row of one field.
    Row row{line, {QString()}};
    bool rowHasText = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quote opens a quoted field only while the current field is still empty; anywhere else
        // it is ordinary text.
        if (c == QLatin1Char('"') && row.fields.last().isEmpty()) {
            const int begin = line;
            for (++i;; ++i) {
                if (i >= text.size()) {
                    *problem = atLine(begin, QStringLiteral("Ein Feld in Anführungszeichen endet nicht."));
                    return std::nullopt;
                }
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one: the first is skipped and the second appended
                    // below.
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                        ++i;
                    else
                        break;
                }
                // A newline inside quotes stays in the field but still advances the line count.
                if (text[i] == QLatin1Char('\n'))
                    ++line;
                row.fields.last() += text[i];
            }
            rowHasText = true;
            // The end of the text counts as a line end. After a closing quote only the separator
            // or a line end may follow, so "a"b is rejected.
            const QChar next = i + 1 < text.size() ? text[i + 1] : QChar(QLatin1Char('\n'));
            if (next != separator && next != QLatin1Char('\r') && next != QLatin1Char('\n')) {
                *problem = atLine(line, QStringLiteral("Nach dem schließenden Anführungszeichen folgt kein %1.")
                                            .arg(separator == QLatin1Char(';') ? QStringLiteral("Semikolon")
                                                                               : QStringLiteral("Komma")));
                return std::nullopt;
            }
        } else if (c == separator) {
            row.fields << QString();
            rowHasText = true;
        } else if (c == QLatin1Char('\n')) {
            // Blank lines are dropped; a line holding only the separator is kept as a row of empty
            // fields.
            if (rowHasText)
                rows << row;
            row = Row{++line, {QString()}};
            rowHasText = false;
        } else if (c != QLatin1Char('\r')) {
            row.fields.last() += c;
            rowHasText = true;
        }
    }
    if (rowHasText)
        rows << row;
    return rows;
}

// Header texts compared without case and surrounding blanks.
bool isOneOf(const QString& header, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (header.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isNumberHeader(const QString& header)
{
    // "Phone 1 - Type" (Google) holds "Mobile", not a number.
    if (header.contains(QLatin1String("typ"), Qt::CaseInsensitive)
        || header.contains(QLatin1String("label"), Qt::CaseInsensitive))
        return false;
    for (const char* part : {"telefon", "rufnummer", "phone", "mobil", "handy", "fax"})
        if (header.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return isOneOf(header, {"tel", "tel.", "nummer", "number"});
}

struct Columns {
    int name = -1;
    int given = -1;
    int family = -1;
    int company = -1;
    int note = -1;
    QList<int> numbers;

    explicit Columns(const QStringList& headers)
    {
        for (int i = 0; i < headers.size(); ++i) {
            const QString header = headers[i].trimmed();
            // Roles are checked in this order. A header that names a role is never a number
            // column, and only the first column of each role counts.
            int* column = isOneOf(header, {"name", "anzeigename", "display name", "full name", "vollständiger name"})
                ? &name
                : isOneOf(header, {"vorname", "first name", "given name"})   ? &given
                : isOneOf(header, {"nachname", "last name", "family name"}) ? &family
                : isOneOf(header, {"firma", "organisation", "company", "organization"}) ? &company
                : isOneOf(header, {"notiz", "notizen", "bemerkung", "kommentar", "note", "notes"}) ? &note
                                                                                                 : nullptr;
            if (column && *column < 0)
                *column = i;
            else if (!column && isNumberHeader(header))
                numbers << i;
        }
    }

    bool hasName() const { return name >= 0 || given >= 0 || family >= 0 || company >= 0; }

    QString nameOf(const QStringList& fields) const
    {
        // QStringList::value gives an empty string for index -1, so a column the header lacks
        // reads as empty.
        const QString full = fields.value(name).trimmed();
        if (!full.isEmpty())
            return full;
        // Example: given "Hans" and an empty family name give "Hans"; only when both are empty
        // does the company name apply.
        const QString parts = QStringList{fields.value(given).trimmed(), fields.value(family).trimmed()}
                                  .join(QLatin1Char(' '))
                                  .trimmed();
        return parts.isEmpty() ? fields.value(company).trimmed() : parts;
    }
};

} // namespace

PhonebookReading readPhonebookCsv(const QByteArray& bytes)
{
    PhonebookReading reading;
    const QString text = decodedText(bytes);
    const auto all = rows(text, separatorOf(text), &reading.problem);
    if (!all)
        return reading;
    // Reached when the text holds only blank lines.
    if (all->isEmpty()) {
        reading.problem = atLine(1, QStringLiteral("Die Datei ist leer."));
        return reading;
    }
    const Row& header = all->first();
    const Columns columns(header.fields);
    if (!columns.hasName()) {
        reading.problem = atLine(header.line, QStringLiteral("Die Kopfzeile nennt keine Spalte für den Namen "
                                                             "(„Name“, „Vorname“, „Nachname“ oder „Firma“)."));
        return reading;
    }
    if (columns.numbers.isEmpty()) {
        reading.problem = atLine(header.line, QStringLiteral("Die Kopfzeile nennt keine Spalte für Rufnummern "
                                                             "(etwa „Telefon“ oder „Mobil“)."));
        return reading;
    }
    // Row 0 is the header, so entries start at row 1.
    for (qsizetype r = 1; r < all->size(); ++r) {
        const Row& row = all->at(r);
        // Fewer fields than the header are allowed and read as empty; more fields reject the whole
        // file.
        if (row.fields.size() > header.fields.size()) {
            reading.entries.clear();
            reading.problem = atLine(row.line, QStringLiteral("%1 Felder, die Kopfzeile hat %2.")
                                                   .arg(row.fields.size())
                                                   .arg(header.fields.size()));
            return reading;
        }
        PhonebookEntry entry;
        // Numbers are kept as written, in the header's column order; blank cells are passed over.
        for (const int column : columns.numbers)
            if (const QString number = row.fields.value(column).trimmed(); !number.isEmpty())
                entry.numbers << number;
        if (entry.numbers.isEmpty()) {
            ++reading.skipped;
            continue;
        }
        entry.name = columns.nameOf(row.fields);
        // A row with numbers but empty name columns fails the whole file rather than being
        // skipped.
        if (entry.name.isEmpty()) {
            reading.entries.clear();
            reading.problem = atLine(row.line, QStringLiteral("Eintrag ohne Namen."));
            return reading;
        }
        entry.note = row.fields.value(columns.note).trimmed();
        reading.entries << entry;
    }
    return reading;
}

} // namespace tarvo
