#pragma once

// What the phone book store must do on either database: lookups by E.164
// after adding, changing and removing entries, and the number directory
// following the book.
#include "call_queries.h"
#include "history_database.h"
#include "history_fixture.h"
#include "sql_call_store.h"
#include "phone_number_reader.h"
#include "phonebook_directory.h"
#include "phonebook_store.h"

#include <QTest>

namespace tarvo::test {

inline QStringList namesFound(PhonebookStore& store, const char* e164)
{
    QString problem;
    const auto found = store.lookup(QLatin1String(e164), &problem);
    if (!found)
        return {QStringLiteral("error: ") + problem};
    QStringList names;
    for (const PhonebookEntry& entry : *found)
        names << entry.name;
    return names;
}

inline void checkPhonebookLookups(HistoryDatabase& database)
{
    const PhoneNumberReader reader(DialPlan{49, QStringLiteral("30")});
    PhonebookStore store(database, reader);
    PhonebookDirectory directory(store, reader);
    store.setOnChange([&] {
        QString problem;
        QVERIFY2(directory.reload(&problem), qPrintable(problem));
    });
    QString problem;

    const PhonebookEntry anna{0, QStringLiteral("Anna Bär"), {QStringLiteral("030 1234567"), QStringLiteral("0176 5550001")},
                              QStringLiteral("Kundin")};
    const auto annaId = store.add(anna, &problem);
    QVERIFY2(annaId, qPrintable(problem));
    const auto bakeryId = store.add({0, QStringLiteral("Bäckerei Öz"), {QStringLiteral("+49 89 123456")}, {}}, &problem);
    QVERIFY2(bakeryId, qPrintable(problem));
    QVERIFY(*annaId != *bakeryId);

    QCOMPARE(namesFound(store, "+49301234567"), QStringList{"Anna Bär"});
    QCOMPARE(namesFound(store, "+491765550001"), QStringList{"Anna Bär"});
    QCOMPARE(namesFound(store, "+4989123456"), QStringList{"Bäckerei Öz"});
    QCOMPARE(namesFound(store, "+49301234568"), QStringList{});
    const auto stored = store.lookup(QStringLiteral("+49301234567"), &problem);
    QVERIFY2(stored, qPrintable(problem));
    PhonebookEntry expected = anna;
    expected.id = *annaId;
    QCOMPARE(stored->first(), expected);

    // The directory names a call's number however it was dialled.
    QCOMPARE(directory.label(QStringLiteral("00301234567")).name, QStringLiteral("Anna Bär"));
    QCOMPARE(directory.label(QStringLiteral("01234567")).name, QStringLiteral("Anna Bär"));
    QCOMPARE(directory.label(QStringLiteral("0089123456")).name, QStringLiteral("Bäckerei Öz"));
    QCOMPARE(directory.label(QStringLiteral("0089123456")).place, QString()); // a name says enough
    QCOMPARE(directory.label(QStringLiteral("0301234567")).display, QStringLiteral("030 1234567"));
    QVERIFY(directory.numberEndingsForName(QStringLiteral("bär")).contains(QStringLiteral("1234567")));

    // Changed: the old number no longer names her, the new one does.
    PhonebookEntry changed = expected;
    changed.name = QStringLiteral("Anna Bär-Kunz");
    changed.numbers = {QStringLiteral("040 7654321")};
    QVERIFY2(store.update(changed, &problem), qPrintable(problem));
    QCOMPARE(namesFound(store, "+49301234567"), QStringList{});
    QCOMPARE(namesFound(store, "+491765550001"), QStringList{});
    QCOMPARE(namesFound(store, "+49407654321"), QStringList{"Anna Bär-Kunz"});
    QCOMPARE(directory.label(QStringLiteral("0301234567")).name, QString());
    QCOMPARE(directory.label(QStringLiteral("0301234567")).place, QStringLiteral("Berlin"));
    QCOMPARE(directory.label(QStringLiteral("00407654321")).name, QStringLiteral("Anna Bär-Kunz"));

    QVERIFY2(store.remove(*bakeryId, &problem), qPrintable(problem));
    // Changing an entry another site removed meanwhile adds nothing.
    PhonebookEntry removed{*bakeryId, QStringLiteral("Bäckerei Öz"), {QStringLiteral("089 123456")}, {}};
    QVERIFY(!store.update(removed, &problem));
    QVERIFY2(problem.contains(QStringLiteral("nicht mehr im Telefonbuch")), qPrintable(problem));
    QCOMPARE(namesFound(store, "+4989123456"), QStringList{});
    QCOMPARE(directory.label(QStringLiteral("089123456")).name, QString());
    const auto all = store.list(&problem);
    QVERIFY2(all, qPrintable(problem));
    QCOMPARE(*all, QList<PhonebookEntry>{changed});
}

// The call list's search for a name finds the calls of its numbers in the
// history however they were written there: dialled with the line-access
// digit, with or without the area code, or as the card reported the caller.
// (A number of another area ending in the same subscriber digits would be
// found too: local numbers are stored without their area code.)
inline void checkSearchByName(const HistoryAddress& address)
{
    const PhoneNumberReader reader(DialPlan{49, QStringLiteral("30")});
    auto database = openOrFail(address);
    QVERIFY(database);
    PhonebookStore store(*database, reader);
    PhonebookDirectory directory(store, reader);
    QString problem;
    QVERIFY2(store.add({0, QStringLiteral("Anna Bär"), {QStringLiteral("030 1234567"), QStringLiteral("+44 20 7946 0958")}, {}},
                       &problem),
             qPrintable(problem));
    QVERIFY2(store.add({0, QStringLiteral("Bert"), {QStringLiteral("040 7654321")}, {}}, &problem), qPrintable(problem));
    QVERIFY2(directory.reload(&problem), qPrintable(problem));

    QList<CallRecord> calls;
    int terminal = 21;
    for (const char* number : {"00301234567", "01234567", "0301234567", "+49301234567", "000442079460958",
                               "00407654321", "0301234568", "0897654321"}) {
        calls << call("Namenssuche", terminal++, "2026-05-04T10:00:00+02:00", 60, CallKind::Outgoing, number, 1, 1200,
                      "Büro");
    }
    SqlCallStore callStore(openOrFail(address));
    QVERIFY2(callStore.store(calls, &problem), qPrintable(problem));

    CallQueries queries(openOrFail(address));
    CallFilter filter;
    filter.site = QStringLiteral("Namenssuche");
    filter.text = QStringLiteral("BÄR");
    filter.numberEndings = directory.numberEndingsForName(filter.text);
    const auto found = queries.page(filter, std::nullopt, 100, &problem);
    QVERIFY2(found, qPrintable(problem));
    QStringList numbers;
    for (const StoredCall& stored : *found)
        numbers << stored.record.number;
    numbers.sort();
    QCOMPARE(numbers, (QStringList{"+49301234567", "000442079460958", "00301234567", "01234567", "0301234567"}));
}

// An import's entries, more than one statement of a batch holds, all found
// by their numbers afterwards, each with its own.
inline void checkImportInOneGo(HistoryDatabase& database)
{
    const PhoneNumberReader reader(DialPlan{49, QStringLiteral("30")});
    PhonebookStore store(database, reader);
    QList<PhonebookEntry> entries;
    for (int i = 0; i < 1234; ++i)
        entries << PhonebookEntry{0, QStringLiteral("Kontakt %1").arg(i),
                                  {QStringLiteral("030 %1").arg(2000000 + i), QStringLiteral("0176 %1").arg(3000000 + i)},
                                  i % 2 ? QStringLiteral("Notiz") : QString()};
    QString problem;
    QVERIFY2(store.addAll(entries, &problem), qPrintable(problem));
    const auto all = store.list(&problem);
    QVERIFY2(all, qPrintable(problem));
    QCOMPARE(all->size(), entries.size());
    for (const int i : {0, 499, 500, 1233}) {
        const auto found = store.lookup(QStringLiteral("+4917%1").arg(63000000 + i), &problem);
        QVERIFY2(found, qPrintable(problem));
        QCOMPARE(found->size(), 1);
        QCOMPARE(found->first().name, entries[i].name);
        QCOMPARE(found->first().numbers, entries[i].numbers);
        QCOMPARE(found->first().note, entries[i].note);
    }
}

} // namespace tarvo::test
