/*
 * Reads a phone book file, choosing the vCard or the CSV reader by its first bytes, and stores the
 * entries. readPhonebookFile puts the file's native path in front of every problem.
 * importPhonebookFile adds all entries with one addAll call and reports the counts only when that
 * succeeds.
 */
#include "phonebook_import.h"

#include "phonebook_csv_reader.h"
#include "phonebook_store.h"
#include "vcard_reader.h"

#include <QDir>
#include <QFile>

namespace tarvo {

namespace {

bool looksLikeVCard(const QByteArray& bytes)
{
    // Only the first 64 bytes are looked at; a UTF-8 BOM is removed before the case-insensitive
    // check.
    QByteArray start = bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    return start.toUpper().startsWith("BEGIN:VCARD");
}

} // namespace

PhonebookReading readPhonebookFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PhonebookReading reading;
        reading.problem = QStringLiteral("„%1“ lässt sich nicht lesen: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString());
        return reading;
    }
    const QByteArray bytes = file.readAll();
    // Anything that does not begin like a vCard is read as CSV.
    PhonebookReading reading = looksLikeVCard(bytes) ? readVCards(bytes) : readPhonebookCsv(bytes);
    if (!reading.problem.isEmpty())
        reading.problem = QStringLiteral("„%1“, %2").arg(QDir::toNativeSeparators(path), reading.problem);
    return reading;
}

PhonebookImport importPhonebookFile(const QString& path, PhonebookStore& store)
{
    PhonebookImport result;
    const PhonebookReading reading = readPhonebookFile(path);
    if (!reading.problem.isEmpty()) {
        result.problem = reading.problem;
        return result;
    }
    // When the store refuses, imported and skipped stay 0 and problem holds the store's reason.
    if (!store.addAll(reading.entries, &result.problem))
        return result;
    result.imported = int(reading.entries.size());
    result.skipped = reading.skipped;
    return result;
}

} // namespace tarvo
