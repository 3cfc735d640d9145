// Address book files into the phone book: vCard 2.1, 3.0 and 4.0 as
// programs and phones export them, CSV with either separator and quoting,
// and broken files, which name their line and leave the book as it was.
#include "history_database.h"
#include "phone_number_reader.h"
#include "phonebook_import.h"
#include "phonebook_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

// Needed so that QList<PhonebookEntry> can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<tarvo::PhonebookEntry>)

namespace {

// The leading 0 fills the entry's first member. The tests compare only name, numbers and note.
PhonebookEntry entry(const char* name, QStringList numbers, const char* note = "")
{
    return {0, QString::fromUtf8(name), std::move(numbers), QString::fromUtf8(note)};
}

} // namespace

class TestPhonebookImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The Berlin plan used by every store the tests open. Lookups by E.164 number depend on it.
    PhoneNumberReader m_reader{DialPlan{49, QStringLiteral("30")}};

    // Truncates any earlier file of the same name in the temporary directory. A failed open or a
    // short write ends the whole run through qFatal, because the tests cannot go on without their
    // input. Returns the full path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Each row holds a file name, the raw file bytes and the expected entries in file order.
    void addSamples()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<PhonebookEntry>>("expected");
        // The BOM is skipped, and the folded line "030 1234" + " 567" is joined into one number.
        // The escaped comma and "\n" in NOTE are unescaped. The second card has no TEL, so it
        // yields no entry.
        QTest::newRow("vCard 3.0 with BOM, folded, two numbers, umlauts")
            << "kontakte.vcf"
            << QByteArray("\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Jürgen;;;\r\nFN:Jürgen Müller\r\n"
                          "TEL;TYPE=WORK,VOICE:030 1234\r\n 567\r\nTEL;TYPE=CELL:+49 176 1234567\r\n"
                          "NOTE:Rückruf bitte\\, nur vormittags\\nGebäude B\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ohne Nummer\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n")
            << QList<PhonebookEntry>{entry("Jürgen Müller", {"030 1234567", "+49 176 1234567"},
                                           "Rückruf bitte, nur vormittags\nGebäude B")};
        // The "tel:" prefix, the ";ext=12" parameter and the "item1." group are not kept in the
        // numbers. With no FN, the name is built given-then-family from N, or from the ORG parts
        // joined by a blank.
        QTest::newRow("vCard 4.0, tel URIs, groups, N only")
            << "export.vcf"
            << QByteArray("BEGIN:VCARD\nVERSION:4.0\nN:Öztürk;Ayşe;;;\n"
                          "item1.TEL;VALUE=uri;TYPE=\"voice,home\":tel:+49-89-1234567;ext=12\n"
                          "TEL;VALUE=uri:tel:+44-20-7946-0958\nEND:VCARD\n"
                          "BEGIN:VCARD\nVERSION:4.0\nORG:Bäckerei Groß;Filiale\nTEL:0401234567\nEND:VCARD\n")
            << QList<PhonebookEntry>{entry("Ayşe Öztürk", {"+49-89-1234567", "+44-20-7946-0958"}),
                                     entry("Bäckerei Groß Filiale", {"0401234567"})};
        // A "=" at a line end is a soft break that joins two lines. The bytes are decoded in the
        // declared charset, even where the encoding is given as a bare QUOTED-PRINTABLE parameter.
        // The note's "=0D=0A" becomes "\r\n".
        QTest::newRow("vCard 2.1, quoted-printable and charsets")
            << "handy.vcf"
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BC=\r\n"
                          "rgen\r\nTEL;CELL;PREF:01761234567\r\nTEL;HOME:0301234567\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Stra=DFenbahn =\r\nK=F6ln\r\n"
                          "NOTE;ENCODING=QUOTED-PRINTABLE:Zeile 1=0D=0AZeile 2\r\nTEL:0221123456\r\nEND:VCARD\r\n")
            << QList<PhonebookEntry>{entry("Jürgen Müller", {"01761234567", "0301234567"}),
                                     entry("Straßenbahn Köln", {"0221123456"}, "Zeile 1\r\nZeile 2")};
        // Given and family columns are joined into one name, and both phone columns are read. The
        // quoted note keeps its ";", its doubled quotes become single quotes and its line break
        // stays. The row without any number yields no entry.
        QTest::newRow("CSV with semicolons, German headers, quoting")
            << "adressen.csv"
            << QByteArray("\xEF\xBB\xBFVorname;Nachname;Telefon (geschäftlich);Mobiltelefon;Notiz\r\n"
                          "Jürgen;Müller;030 1234567;;\"Kunde; seit \"\"2019\"\"\r\nzweite Zeile\"\r\n"
                          "Keine;Nummer;;;\r\n"
                          "Ayşe;Öztürk;;0176 1234567;\r\n")
            << QList<PhonebookEntry>{entry("Jürgen Müller", {"030 1234567"}, "Kunde; seit \"2019\"\r\nzweite Zeile"),
                                     entry("Ayşe Öztürk", {"0176 1234567"})};
        // The byte 0xDF must come out as "ß", so this file is read as Latin-1. The quoted comma
        // stays inside the name, and the Fax column counts as a number column. Bob's empty Fax
        // cell adds nothing.
        QTest::newRow("CSV with commas, Latin-1, one name column")
            << "export.csv"
            << QByteArray("Name,Phone,Fax\n\"Gro\xDF, Anna\",+49 30 1234567,030 1234568\nBob,0891234567,\n")
            << QList<PhonebookEntry>{entry("Groß, Anna", {"+49 30 1234567", "030 1234568"}),
                                     entry("Bob", {"0891234567"})};
        // The "Type" columns beside the numbers must not be read as numbers.
        QTest::newRow("CSV as Google exports it, type columns beside the numbers")
            << "google.csv"
            << QByteArray("Name,Given Name,Family Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\n"
                          "Anna Bär,Anna,Bär,Mobile,+49 176 1234567,Work,030 1234567\n")
            << QList<PhonebookEntry>{entry("Anna Bär", {"+49 176 1234567", "030 1234567"})};
    }

    // Each broken file starts with valid content. "line" is the "Zeile N" text the problem message
    // must name.
    void addBroken()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        const QByteArray good("BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nTEL:0301234567\nEND:VCARD\n");
        QTest::newRow("vCard without END") << "a.vcf" << good + "BEGIN:VCARD\nFN:Bert\nTEL:0301\n" << "Zeile 6";
        QTest::newRow("vCard line without colon") << "b.vcf" << good + "BEGIN:VCARD\nFN Bert\nEND:VCARD\n" << "Zeile 7";
        QTest::newRow("vCard broken quoted-printable")
            << "c.vcf" << good + "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:M=ZZller\nTEL:1\nEND:VCARD\n" << "Zeile 7";
        QTest::newRow("vCard not UTF-8") << "d.vcf" << good + "BEGIN:VCARD\nFN:M\xFCller\nTEL:1\nEND:VCARD\n" << "Zeile 7";
        QTest::newRow("vCard without a name") << "e.vcf" << good + "BEGIN:VCARD\nTEL:0301234567\nEND:VCARD\n" << "Zeile 6";
        QTest::newRow("CSV quote never closed")
            << "f.csv" << QByteArray("Name;Telefon\nAnna;0301234567\n\"Bert;0301\nCarl;0302\n") << "Zeile 3";
        QTest::newRow("CSV row too long") << "g.csv" << QByteArray("Name;Telefon\nAnna;0301234567\nBert;0301;x\n")
                                          << "Zeile 3";
        QTest::newRow("CSV without number column") << "h.csv" << QByteArray("Name;Ort\nAnna;Berlin\n") << "Zeile 1";
    }

private slots:
    void filesAreRead_data() { addSamples(); }
    void filesAreRead()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<PhonebookEntry>, expected);
        // readPhonebookFile only reads the file; no store is involved.
        const PhonebookReading reading = readPhonebookFile(write(fileName, bytes));
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
        QCOMPARE(reading.entries.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(reading.entries[i].name, expected[i].name);
            QCOMPARE(reading.entries[i].numbers, expected[i].numbers);
            QCOMPARE(reading.entries[i].note, expected[i].note);
        }
    }

    void brokenFilesNameTheLineAndImportNothing_data() { addBroken(); }
    void brokenFilesNameTheLineAndImportNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        // The database file lives in m_dir, so one file serves every row of this test. That is why
        // the state before each import is captured rather than assumed empty.
        auto opening = HistoryDatabase::open(HistoryAddress::sqliteFile(m_dir.filePath(QStringLiteral("b.sqlite"))));
        QVERIFY2(opening.database, qPrintable(opening.message));
        PhonebookStore store(*opening.database, m_reader);
        QString problem;
        const QList<PhonebookEntry> before = store.list(&problem).value();
        const PhonebookImport result = importPhonebookFile(write(fileName, bytes), store);
        // The colon is part of the match, so "Zeile 6:" cannot be satisfied by "Zeile 60" or
        // "Zeile 67".
        QVERIFY2(result.problem.contains(line + QLatin1Char(':')), qPrintable(result.problem));
        QVERIFY2(result.problem.contains(fileName), qPrintable(result.problem));
        QCOMPARE(result.imported, 0);
        // The store must list exactly what it held before, which shows that a failing file imports
        // none of its good cards either.
        QCOMPARE(store.list(&problem).value(), before);
    }

    void importedContactsAreFoundByNumber()
    {
        auto opening = HistoryDatabase::open(HistoryAddress::sqliteFile(m_dir.filePath(QStringLiteral("i.sqlite"))));
        QVERIFY2(opening.database, qPrintable(opening.message));
        PhonebookStore store(*opening.database, m_reader);
        // The card "Leer" has no TEL, so it is counted as skipped rather than reported as a
        // problem.
        const PhonebookImport result = importPhonebookFile(
            write(QStringLiteral("k.vcf"), QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Anna\nTEL:030 1234567\nEND:VCARD\n"
                                                      "BEGIN:VCARD\nVERSION:3.0\nFN:Leer\nEND:VCARD\n")),
            store);
        QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped, 1);
        QString problem;
        // The number was stored as "030 1234567", so finding it by "+49301234567" relies on the
        // store reading numbers with m_reader's Berlin plan.
        const auto found = store.lookup(QStringLiteral("+49301234567"), &problem);
        QVERIFY2(found, qPrintable(problem));
        QCOMPARE(found->size(), 1);
        QCOMPARE(found->first().name, QStringLiteral("Anna"));
    }
};

QTEST_GUILESS_MAIN(TestPhonebookImport)
#include "test_phonebook_import.moc"
