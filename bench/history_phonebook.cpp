/*
 * Writes a vCard file of kContacts made-up contacts into a temporary folder, imports it through
 * importPhonebookFile into a PhonebookStore on the opened history database, and prints how long
 * the import takes. A PhonebookDirectory is then reloaded from that same store. Its label lookup
 * is timed over 2000 dialled numbers twice, the second pass after the first has filled its cache,
 * and then one name-to-number-endings search is timed. Each step returns false when the step
 * before it fails, and the store must be opened and filled before the directory is reloaded.
 */
#include "history_phonebook.h"

#include "history_database.h"
#include "phone_number_reader.h"
#include "phonebook_directory.h"
#include "phonebook_import.h"
#include "phonebook_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;

namespace {

constexpr int kContacts = 10000;

// Contact i has a Berlin number and every other one a mobile number too;
// the name is folded as address books fold long lines.
QString subscriber(int i)
{
    // Distinct i give distinct numbers 7 apart: contact 0 gets 2000000 and contact 9999 gets
    // 2069993, so a number built from an i at or above kContacts, such as 10001 giving 2070007,
    // matches no contact.
    return QString::number(2000000 + i * 7);
}

bool writeVCards(const QString& path)
{
    QByteArray text;
    for (int i = 0; i < kContacts; ++i) {
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller-" + QByteArray::number(i) + ";Jürgen;;;\r\n";
        text += "FN:Jürgen Müller-" + QByteArray::number(i) + " von der Großen Geschäftsstelle für Teleko\r\n mmunikation\r\n";
        text += "TEL;TYPE=WORK:030 " + subscriber(i).toLatin1() + "\r\n";
        // Only even contacts get the mobile number, so half the contacts carry two TEL lines.
        if (i % 2 == 0)
            text += "TEL;TYPE=CELL:+49 176 " + QByteArray::number(10000000 + i) + "\r\n";
        text += "NOTE:Kunde seit 2019\\, Rückruf vormittags\r\nEND:VCARD\r\n";
    }
    QFile file(path);
    // False if the file cannot be opened or fewer bytes than the whole text were written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

bool measurePhonebook(const HistoryAddress& address)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kontakte.vcf"));
    if (!writeVCards(path))
        return false;
    auto opening = HistoryDatabase::open(address, 60000);
    if (!opening.database) {
        std::fprintf(stderr, "%s\n", qPrintable(opening.message));
        return false;
    }
    const PhoneNumberReader reader(DialPlan{49, QStringLiteral("30")});
    PhonebookStore store(*opening.database, reader);
    QElapsedTimer timer;
    timer.start();
    const PhonebookImport result = importPhonebookFile(path, store);
    if (!result.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.problem));
        return false;
    }
    std::printf("phone book: import of a vCard file of %d contacts: %.2f s\n", result.imported,
                timer.elapsed() / 1000.0);

    PhonebookDirectory directory(store, reader);
    QString problem;
    timer.restart();
    if (!directory.reload(&problem)) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return false;
    }
    std::printf("phone book: loading its names into memory: %.0f ms\n", timer.nsecsElapsed() / 1e6);

    // Numbers as the history holds them: dialled with the line-access digit.
    constexpr int kNumbers = 2000;
    QStringList numbers;
    for (int i = 0; i < kNumbers; ++i)
        numbers << QStringLiteral("0030") + subscriber(i % 2 == 0 ? i : kContacts + i);
    int named = 0;
    for (const char* pass : {"first time", "cached"}) {
        timer.restart();
        for (const QString& number : numbers)
            named += directory.label(number).name.isEmpty() ? 0 : 1;
        std::printf("phone book: name or place of a call's number, %s: %.1f µs\n", pass,
                    timer.nsecsElapsed() / 1e3 / kNumbers);
    }
    timer.restart();
    const QStringList endings = directory.numberEndingsForName(QStringLiteral("müller-12"));
    std::printf("phone book: number endings for a name among %d contacts: %.2f ms (%lld endings)\n", kContacts,
                timer.nsecsElapsed() / 1e6, static_cast<long long>(endings.size()));
    return named == kNumbers; // half of them each pass
}
