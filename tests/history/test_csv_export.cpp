// Calls written as CSV: quoting, the German and the C form, and a round
// trip through an RFC 4180 reader of the test's own.
#include "csv_export.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace tarvo;

namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";
const int kColumns = 12;

CallRecord exampleCall()
{
    CallRecord r;
    r.begin = QDateTime(QDate(2003, 2, 22), QTime(14, 5, 9), Qt::OffsetFromUTC, 3600);
    r.durationSeconds = 5 * 60 + 23;
    r.end = r.begin.addSecs(r.durationSeconds);
    r.terminal = 22;
    r.alias = QStringLiteral("Büro");
    r.kind = CallKind::Outgoing;
    r.line = 1;
    r.number = QStringLiteral("0301234");
    r.units = 6;
    r.cost = Currency::fromRaw(3600);
    r.site = QStringLiteral("Zentrale");
    r.inCallLog = true;
    return r;
}

CallRecord missedCall()
{
    CallRecord r = exampleCall();
    r.kind = CallKind::Missed;
    r.durationSeconds = 0;
    r.line = 0;
    r.units = 0;
    r.cost = Currency();
    r.number = QStringLiteral("+49301234567");
    r.rang = {21, 23, 28};
    return r;
}

QByteArray exported(const QList<CallRecord>& records, CsvForm form)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qsizetype next = 0;
    QString problem;
    const bool written = exportCallsCsv(buffer, form, [&](CallRecord* r) {
        if (next == records.size())
            return false;
        *r = records.at(next++);
        return true;
    }, &problem);
    if (!written)
        qFatal("export refused: %s", qPrintable(problem));
    return buffer.data();
}

// The rows after the header, as raw lines (for records without line breaks).
QList<QByteArray> rowLines(const QByteArray& csv)
{
    QList<QByteArray> lines = csv.split('\n');
    lines.removeFirst(); // header
    lines.removeLast();  // after the last CR LF
    return lines;
}

// RFC 4180 as a spreadsheet program reads it: quoted fields may hold the
// separator, CR, LF and doubled quotes; every record ends with CR LF.
// Empty when the text breaks the rules.
std::optional<QList<QStringList>> readCsv(const QString& text, QChar separator)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted)
                return std::nullopt; // a quote inside an unquoted field
            quoted = wasQuoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))
                return std::nullopt; // a bare CR outside quotes
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == QLatin1Char('\n')) {
            return std::nullopt; // a bare LF outside quotes
        } else {
            if (wasQuoted)
                return std::nullopt; // text after a closing quote
            field += c;
        }
    }
    if (quoted || !field.isEmpty() || !fields.isEmpty())
        return std::nullopt; // the last record without its CR LF
    return records;
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void writesByteOrderMarkAndGermanHeader_data();
    void writesByteOrderMarkAndGermanHeader();
    void writesFieldsInEachForm_data();
    void writesFieldsInEachForm();
    void quotesWhatNeedsIt_data();
    void quotesWhatNeedsIt();
    void roundTripsThroughACsvReader_data();
    void roundTripsThroughACsvReader();
    void writesEachRowBeforeTakingTheNext();
    void saysWhenTheOutputIsFull();
    void formFollowsTheDecimalSign();
};

void TestCsvExport::writesByteOrderMarkAndGermanHeader_data()
{
    QTest::addColumn<CsvForm>("form");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("German") << CsvForm::German
                            << QStringLiteral("Datum;Uhrzeit;Dauer;Endgerät;Alias;Art;Amt;Rufnummer;Einheiten;Kosten;"
                                              "Standort;Geklingelt\r\n")
                                   .toUtf8();
    QTest::newRow("C") << CsvForm::C
                       << QStringLiteral("Datum,Uhrzeit,Dauer,Endgerät,Alias,Art,Amt,Rufnummer,Einheiten,Kosten,"
                                         "Standort,Geklingelt\r\n")
                              .toUtf8();
}

void TestCsvExport::writesByteOrderMarkAndGermanHeader()
{
    QFETCH(CsvForm, form);
    QFETCH(QByteArray, header);
    // Without a single call the file still names its columns.
    QCOMPARE(exported({}, form), kByteOrderMark + header);
}

void TestCsvExport::writesFieldsInEachForm_data()
{
    QTest::addColumn<CsvForm>("form");
    QTest::addColumn<CallRecord>("record");
    QTest::addColumn<QString>("row");

    CallRecord exact = exampleCall();
    exact.cost = Currency::fromRaw(575); // 0.0575: nothing is rounded away
    CallRecord refund = exampleCall();
    refund.cost = Currency::fromRaw(-12000);
    CallRecord longCall = exampleCall();
    longCall.durationSeconds = 123 * 3600 + 4 * 60 + 5;
    longCall.kind = CallKind::Incoming;
    longCall.line = 2;

    QTest::newRow("German") << CsvForm::German << exampleCall()
                            << QStringLiteral("22.02.2003;14:05:09;00:05:23;22;Büro;abgehend;1;0301234;6;0,36;Zentrale;");
    QTest::newRow("C") << CsvForm::C << exampleCall()
                       << QStringLiteral("2003-02-22,14:05:09,00:05:23,22,Büro,abgehend,1,0301234,6,0.36,Zentrale,");
    QTest::newRow("German, missed") << CsvForm::German << missedCall()
                                    << QStringLiteral("22.02.2003;14:05:09;00:00:00;22;Büro;verpasst;;+49301234567;0;"
                                                      "0,00;Zentrale;21 23 28");
    QTest::newRow("German, cost to the ten-thousandth") << CsvForm::German << exact
                                                        << QStringLiteral("22.02.2003;14:05:09;00:05:23;22;Büro;abgehend;1;"
                                                                          "0301234;6;0,0575;Zentrale;");
    QTest::newRow("C, negative cost") << CsvForm::C << refund
                                      << QStringLiteral("2003-02-22,14:05:09,00:05:23,22,Büro,abgehend,1,0301234,6,"
                                                        "-1.20,Zentrale,");
    QTest::newRow("C, over 99 hours") << CsvForm::C << longCall
                                      << QStringLiteral("2003-02-22,14:05:09,123:04:05,22,Büro,ankommend,2,0301234,6,"
                                                        "0.36,Zentrale,");
}

void TestCsvExport::writesFieldsInEachForm()
{
    QFETCH(CsvForm, form);
    QFETCH(CallRecord, record);
    QFETCH(QString, row);
    const QList<QByteArray> rows = rowLines(exported({record}, form));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(QString::fromUtf8(rows.first()), row + QLatin1Char('\r'));
}

void TestCsvExport::quotesWhatNeedsIt_data()
{
    QTest::addColumn<CsvForm>("form");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("cell"); // as the file holds it

    const QList<std::pair<const char*, CsvForm>> forms{{"German", CsvForm::German}, {"C", CsvForm::C}};
    QTest::newRow("German, semicolon") << CsvForm::German << QStringLiteral("Büro;Keller")
                                       << QStringLiteral("\"Büro;Keller\"");
    QTest::newRow("C, semicolon") << CsvForm::C << QStringLiteral("Büro;Keller") << QStringLiteral("Büro;Keller");
    QTest::newRow("German, comma") << CsvForm::German << QStringLiteral("Müller, Hans")
                                   << QStringLiteral("Müller, Hans");
    QTest::newRow("C, comma") << CsvForm::C << QStringLiteral("Müller, Hans") << QStringLiteral("\"Müller, Hans\"");
    for (const auto& [name, form] : forms) {
        QTest::addRow("%s, quotes", name) << form << QStringLiteral("Der \"Chef\"")
                                          << QStringLiteral("\"Der \"\"Chef\"\"\"");
        QTest::addRow("%s, quote alone", name) << form << QStringLiteral("\"") << QStringLiteral("\"\"\"\"");
        QTest::addRow("%s, line feed", name) << form << QStringLiteral("Empfang\nVorne")
                                             << QStringLiteral("\"Empfang\nVorne\"");
        QTest::addRow("%s, CR LF", name) << form << QStringLiteral("Empfang\r\nVorne")
                                         << QStringLiteral("\"Empfang\r\nVorne\"");
        QTest::addRow("%s, umlauts and blanks", name) << form << QStringLiteral(" Äußeres Lager ")
                                                      << QStringLiteral(" Äußeres Lager ");
        QTest::addRow("%s, empty", name) << form << QString() << QString();
    }
}

void TestCsvExport::quotesWhatNeedsIt()
{
    QFETCH(CsvForm, form);
    QFETCH(QString, alias);
    QFETCH(QString, cell);
    CallRecord r = exampleCall();
    r.alias = alias;
    const QString sep = form == CsvForm::German ? QStringLiteral(";") : QStringLiteral(",");
    const QString text = QString::fromUtf8(exported({r}, form));
    QVERIFY2(text.contains(sep + QStringLiteral("22") + sep + cell + sep + QStringLiteral("abgehend") + sep),
             qPrintable(text));
}

void TestCsvExport::roundTripsThroughACsvReader_data()
{
    QTest::addColumn<CsvForm>("form");
    QTest::newRow("German") << CsvForm::German;
    QTest::newRow("C") << CsvForm::C;
}

void TestCsvExport::roundTripsThroughACsvReader()
{
    QFETCH(CsvForm, form);
    const QStringList aliases{QStringLiteral("Büro;Keller"), QStringLiteral("Müller, Hans"),
                              QStringLiteral("Der \"Chef\""), QStringLiteral("Zwei\r\nZeilen"),
                              QStringLiteral("Nur\nLF"), QStringLiteral("\";,\r\n\""), QString(),
                              QStringLiteral("Straße Ö")};
    QList<CallRecord> records;
    for (qsizetype i = 0; i < aliases.size(); ++i) {
        CallRecord r = i % 2 ? missedCall() : exampleCall();
        r.begin = r.begin.addSecs(i * 3661);
        r.alias = aliases.at(i);
        r.site = QStringLiteral("Werk \"Süd\"; Halle, 3");
        r.cost = Currency::fromRaw(i * 1234 - 2000);
        records << r;
    }
    const QByteArray bytes = exported(records, form);
    QVERIFY(bytes.startsWith(kByteOrderMark));
    const QChar sep = form == CsvForm::German ? QLatin1Char(';') : QLatin1Char(',');
    const std::optional<QList<QStringList>> rows = readCsv(QString::fromUtf8(bytes.sliced(3)), sep);
    QVERIFY(rows);
    QCOMPARE(rows->size(), records.size() + 1);
    for (const QStringList& row : *rows)
        QCOMPARE(row.size(), kColumns);
    const QString dateFormat = form == CsvForm::German ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd");
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CallRecord& r = records.at(i);
        const QStringList& row = rows->at(i + 1);
        QCOMPARE(QDateTime(QDate::fromString(row.at(0), dateFormat), QTime::fromString(row.at(1))),
                 QDateTime(r.begin.date(), r.begin.time()));
        QCOMPARE(row.at(3).toInt(), r.terminal);
        QCOMPARE(row.at(4), r.alias);
        QCOMPARE(callKindFromName(row.at(5)), r.kind);
        QCOMPARE(row.at(7), r.number);
        QCOMPARE(row.at(8).toInt(), r.units);
        QCOMPARE(Currency::parse(row.at(9)), std::optional<Currency>(r.cost));
        QCOMPARE(row.at(10), r.site);
    }
}

// Memory stays flat only if each row leaves before the next is asked for.
void TestCsvExport::writesEachRowBeforeTakingTheNext()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int given = 0;
    QList<qsizetype> linesWhenAsked;
    QString problem;
    QVERIFY(exportCallsCsv(buffer, CsvForm::German, [&](CallRecord* r) {
        linesWhenAsked << buffer.data().count("\r\n");
        if (given == 5)
            return false;
        *r = exampleCall();
        r->begin = r->begin.addSecs(++given);
        return true;
    }, &problem));
    QCOMPARE(linesWhenAsked, (QList<qsizetype>{1, 2, 3, 4, 5, 6}));
}

void TestCsvExport::saysWhenTheOutputIsFull()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full here");
    int given = 0;
    QString problem;
    QVERIFY(!exportCallsCsv(full, CsvForm::C, [&](CallRecord* r) {
        *r = exampleCall();
        return ++given <= 10;
    }, &problem));
    QVERIFY2(problem.contains(QStringLiteral("nimmt nichts")), qPrintable(problem));
}

void TestCsvExport::formFollowsTheDecimalSign()
{
    QCOMPARE(csvFormFor(QLocale(QLocale::German, QLocale::Germany)), CsvForm::German);
    QCOMPARE(csvFormFor(QLocale(QLocale::German, QLocale::Switzerland)), CsvForm::C);
    QCOMPARE(csvFormFor(QLocale::c()), CsvForm::C);
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
