// Old call logs read back into call records: single lines in every form the
// program wrote, and whole files imported into a store.
#include "call_log.h"
#include "call_log_file.h"
#include "call_log_line_reader.h"
#include "call_store.h"
#include "cla_teg.h"
#include "import_report.h"
#include "log_import.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <tuple>

using namespace tarvo;

namespace {

// The site of every record read here; it is also part of ListStore's key.
const QString kSite = QStringLiteral("Zentrale");
const QLocale kGerman(QLocale::German, QLocale::Germany);
// The example call of the call log, as a German system wrote it.
const QString kExampleLine = QStringLiteral("22.02.2003 14:05:09 22: Büro            00:05:23 Out 00,36 123");

// Stands in for the store's key rule only (one call per site, terminal and
// begin, a second one left as it is); the real store's tests check the
// rule itself against real files and a real server.
class ListStore final : public CallStore {
public:
    // Every call counts as a batch, refused or not. A refused batch sets the problem text and
    // keeps none of its records.
    bool store(const QList<CallRecord>& records, QString* problem) override
    {
        ++batches;
        if (refuse) {
            *problem = QStringLiteral("Datenträger voll");
            return false;
        }
        for (const CallRecord& r : records) {
            // The begin is taken as seconds since the epoch, so the key holds the moment and not
            // the wall time or its offset.
            const Key key{r.site, r.terminal, r.begin.toSecsSinceEpoch()};
            // A second record with the same key leaves the first in place.
            if (!calls.contains(key))
                calls.insert(key, r);
        }
        return true;
    }

    using Key = std::tuple<QString, int, qint64>;
    // QMap keeps its entries ordered by site, then terminal, then begin, which is the order
    // readsEachFileInItsEncoding reads the aliases back in.
    QMap<Key, CallRecord> calls;
    // Counts every call of store(), including the refused ones.
    int batches = 0;
    // Set, every batch is refused.
    bool refuse = false;
};

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // qFatal ends the whole test program; this helper returns a path and cannot use QVERIFY.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray crlfLines(const QStringList& lines)
{
    // Every line ends in CR LF, the last one too.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// A line as an 8-bit system wrote it: one byte a character, the alias
// filled to its 15 characters.
QByteArray eightBitLine(const QByteArray& terminal, const QByteArray& alias)
{
    // The terminal's bytes serve as both the seconds and the terminal, so "21" gives 14:05:21 on
    // terminal 21. leftJustified fills short aliases with blanks but never cuts long ones; the
    // bytes go in untouched.
    return "22.02.2003 14:05:" + terminal + " " + terminal + ": " + alias.leftJustified(15) + " 00:00:10 Out 00,12 1";
}

// A call as the monitor finishes it, for the monitor's own writer.
cla_teg monitoredCall(const QDateTime& begin, const QString& alias, bool out, int units, const QString& wahl)
{
    // nr 4 reads back as terminal 25.
    cla_teg t;
    t.nr = 4;
    t.alias = alias;
    t.beginn = begin;
    // 3 h 2 min 1 s, that is 10921 seconds.
    t.dauer = 3 * 3600 + 2 * 60 + 1;
    t.dir = out;
    t.kostensav = 100;
    // units goes into kosten only; the cost read back is compared with callCost() of this call.
    t.kosten = 100 + units;
    t.kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
    t.wahl = wahl;
    return t;
}

} // namespace

class TestLogImport : public QObject {
    Q_OBJECT

private slots:
    // Rows built in the _data functions use local time, so the zone must be set before the first
    // of them.
    void initTestCase();

    void readsLine_data();
    void readsLine();
    void refusesLine_data();
    void refusesLine();
    void readsWhatTheMonitorWrites_data();
    void readsWhatTheMonitorWrites();
    void beginCarriesTheLocalOffsetOfItsDate_data();
    void beginCarriesTheLocalOffsetOfItsDate();

    void secondImportAddsNothing();
    void readsEachFileInItsEncoding_data();
    void readsEachFileInItsEncoding();
    void countsUnreadableLinesAndKeepsTheFirst20();
    void namesFilesItCannotReadAndReadsTheOthers();
    void stopsWhereTheStoreRefuses();
    void reportsProgressUpToTheWhole();
};

void TestLogImport::initTestCase()
{
    // Offsets are the local zone's; German summer time makes them differ.
    qputenv("TZ", "Europe/Berlin");
    // tzset() makes the C library take up the new TZ.
    tzset();
}

void TestLogImport::readsLine_data()
{
    // Each row is a line and the fields it must give; begin is a local wall time, cost its store
    // text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("begin"); // wall time
    QTest::addColumn<int>("terminal");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<CallKind>("kind");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("cost"); // store text
    QTest::addColumn<QString>("number");

    const QDateTime begin(QDate(2003, 2, 22), QTime(14, 5, 9));
    const QDateTime march(QDate(2003, 3, 1), QTime(0, 0));
    const QDateTime june(QDate(2010, 6, 5), QTime(8, 15));
    const QDateTime july(QDate(2007, 7, 7), QTime(7, 7, 7));
    const QString buero = QStringLiteral("Büro");
    // The store text drops the leading zero: "00,36" becomes ".36".
    QTest::newRow("German, outgoing")
        << kExampleLine
        << begin << 22 << buero << CallKind::Outgoing << qint64(323) << QStringLiteral(".36") << QStringLiteral("123");
    QTest::newRow("C locale, outgoing")
        << QStringLiteral("22 Feb 2003 14:05:09 22: Büro            00:05:23 Out 00.36 123")
        << begin << 22 << buero << CallKind::Outgoing << qint64(323) << QStringLiteral(".36") << QStringLiteral("123");
    // The line ends in the blank before the number, so the number is empty; "00.00" becomes "0".
    QTest::newRow("C locale, one-digit day")
        << QStringLiteral("1 Mar 2003 09:00:01 27: Lager           00:00:10 In  00.00 ")
        << QDateTime(QDate(2003, 3, 1), QTime(9, 0, 1)) << 27 << QStringLiteral("Lager") << CallKind::Incoming
        << qint64(10) << QStringLiteral("0") << QString();
    // A line with a date and no time is a call at midnight.
    QTest::newRow("German, midnight shows no time")
        << QStringLiteral("01.03.2003 23: Fax             00:01:00 In  00,00 0301234")
        << march << 23 << QStringLiteral("Fax") << CallKind::Incoming << qint64(60) << QStringLiteral("0")
        << QStringLiteral("0301234");
    QTest::newRow("C locale, midnight")
        << QStringLiteral("1 Mar 2003 23: Fax             00:01:00 In  00.00 0301234")
        << march << 23 << QStringLiteral("Fax") << CallKind::Incoming << qint64(60) << QStringLiteral("0")
        << QStringLiteral("0301234");
    // This alias fills all 15 characters of its field, with no padding.
    QTest::newRow("alias with blanks and umlauts")
        << QStringLiteral("31.12.2009 23:59:59 24: Frau Müller Süd 01:00:00 Out 12,48 00441234567890")
        << QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)) << 24 << QStringLiteral("Frau Müller Süd")
        << CallKind::Outgoing << qint64(3600) << QStringLiteral("12.48") << QStringLiteral("00441234567890");
    // Blanks inside the alias are kept; only the padding is dropped.
    QTest::newRow("alias with inner blanks, filled")
        << QStringLiteral("05.06.2010 08:15:00 21: A  B            00:00:05 In  00,00 22")
        << june << 21 << QStringLiteral("A  B") << CallKind::Incoming << qint64(5) << QStringLiteral("0")
        << QStringLiteral("22");
    QTest::newRow("empty alias")
        << QStringLiteral("05.06.2010 08:15:00 28:                 00:00:05 Out 00,12 0")
        << june << 28 << QString() << CallKind::Outgoing << qint64(5) << QStringLiteral(".12") << QStringLiteral("0");
    // The alias field has a fixed width, so text in it that looks like a duration and a direction
    // stays the alias.
    QTest::newRow("alias that looks like the rest")
        << QStringLiteral("05.06.2010 08:15:00 22: 00:00:01 Out    00:00:07 Out 00,12 1")
        << june << 22 << QStringLiteral("00:00:01 Out") << CallKind::Outgoing << qint64(7) << QStringLiteral(".12")
        << QStringLiteral("1");
    // Hours may have more than two digits: 123:04:05 is 443045 seconds.
    QTest::newRow("long number, long call, large cost")
        << QStringLiteral("07.07.2007 07:07:07 25: Empfang         123:04:05 Out 1234,56 004912345678901234567890#*")
        << july << 25 << QStringLiteral("Empfang") << CallKind::Outgoing << qint64(123 * 3600 + 4 * 60 + 5)
        << QStringLiteral("1234.56") << QStringLiteral("004912345678901234567890#*");
    // "-01,20" becomes "-1.2": the trailing zero is dropped too.
    QTest::newRow("negative cost of a counter that went back")
        << QStringLiteral("07.07.2007 07:07:07 25: Empfang         00:00:30 Out -01,20 0815")
        << july << 25 << QStringLiteral("Empfang") << CallKind::Outgoing << qint64(30) << QStringLiteral("-1.2")
        << QStringLiteral("0815");
    // A German date may come with a decimal point in the cost.
    QTest::newRow("German date, decimal point set apart")
        << QStringLiteral("22.02.2003 14:05:09 22: Büro            00:05:23 Out 00.36 123")
        << begin << 22 << buero << CallKind::Outgoing << qint64(323) << QStringLiteral(".36") << QStringLiteral("123");
    QTest::newRow("text the monitor puts for an unknown caller")
        << QStringLiteral("22.02.2003 14:05:09 26: Keller          00:00:40 In  00,00 (ankommend)")
        << begin << 26 << QStringLiteral("Keller") << CallKind::Incoming << qint64(40) << QStringLiteral("0")
        << QStringLiteral("(ankommend)");
}

// Date, time and offset are compared one by one, since QDateTime equality checks only the moment.
void TestLogImport::readsLine()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, begin);
    QFETCH(int, terminal);
    QFETCH(QString, alias);
    QFETCH(CallKind, kind);
    QFETCH(qint64, duration);
    QFETCH(QString, cost);
    QFETCH(QString, number);

    QString problem;
    const std::optional<CallRecord> record = readCallLogLine(text, kSite, &problem);
    QVERIFY2(record, qPrintable(problem));
    QCOMPARE(record->begin.date(), begin.date());
    QCOMPARE(record->begin.time(), begin.time());
    QCOMPARE(record->begin.offsetFromUtc(), begin.offsetFromUtc());
    QCOMPARE(record->durationSeconds, duration);
    // The end is always the begin plus the duration.
    QCOMPARE(record->end, record->begin.addSecs(duration));
    QCOMPARE(record->terminal, terminal);
    QCOMPARE(record->alias, alias);
    QCOMPARE(record->kind, kind);
    QCOMPARE(record->cost.toStoreText(), cost);
    QCOMPARE(record->number, number);
    // What a line cannot say.
    QCOMPARE(record->line, 0);
    QCOMPARE(record->units, 0);
    QVERIFY(record->rang.isEmpty());
    QCOMPARE(record->site, kSite);
    QVERIFY(record->inCallLog);
}

// Each reason is a piece of the problem text the reader gives.
void TestLogImport::refusesLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    const QString whole = kExampleLine;
    QTest::newRow("empty") << QString() << QStringLiteral("leere Zeile");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("leere Zeile");
    // Positions in the example line: alias 24 to 38, duration 40 to 47, cost 53 to 57, then the
    // blank at 58. left(30), left(45) and left(56) cut inside these fields.
    QTest::newRow("cut in the alias") << whole.left(30) << QStringLiteral("bricht ab");
    QTest::newRow("cut in the duration") << whole.left(45) << QStringLiteral("bricht ab");
    QTest::newRow("cut in the cost") << whole.left(56) << QStringLiteral("bricht ab");
    // left(58) ends right after the cost: the blank before the number is needed even when the
    // number is empty.
    QTest::newRow("cut before the number's blank") << whole.left(58) << QStringLiteral("bricht ab");
    // left(17) ends inside the time, before any terminal, so it is no line at all.
    QTest::newRow("cut before the terminal") << whole.left(17) << QStringLiteral("keine Zeile");
    QTest::newRow("syslog line") << QStringLiteral("Feb 22 14:05:09 pbx kernel: usb 1-1: new device")
                                 << QStringLiteral("keine Zeile");
    QTest::newRow("CSV line") << QStringLiteral("Datum;Uhrzeit;Dauer;Endgerät") << QStringLiteral("keine Zeile");
    QTest::newRow("no date") << QStringLiteral("gestern 14:05:09 22: Büro            00:05:23 Out 00,36 123")
                             << QStringLiteral("kein Datum");
    // Day 30 in month 02.
    QTest::newRow("day that never was") << QString(kExampleLine).replace(0, 2, QStringLiteral("30"))
                                        << QStringLiteral("kein Datum");
    QTest::newRow("two-digit year") << QStringLiteral("22.02.03 14:05:09 22: Büro            00:05:23 Out 00,36 123")
                                    << QStringLiteral("kein Datum");
    // Terminal 29 is refused; the accepted rows use 21 to 28.
    QTest::newRow("terminal 29") << QStringLiteral("22.02.2003 14:05:09 29: Büro            00:05:23 Out 00,36 123")
                                 << QStringLiteral("Endgerät 29");
    // An alias longer than 15 characters pushes the rest of the line out of place.
    QTest::newRow("alias longer than its field")
        << QStringLiteral("22.02.2003 14:05:09 22: Büro und Besprechung 00:05:23 Out 00,36 123")
        << QStringLiteral("nicht lesbar");
    // Seconds of 61 are refused.
    QTest::newRow("61 seconds") << QStringLiteral("22.02.2003 14:05:09 22: Büro            00:05:61 Out 00,36 123")
                                << QStringLiteral("nicht lesbar");
    // Only the directions the reader knows are taken.
    QTest::newRow("unknown direction") << QString(kExampleLine).replace(QStringLiteral("Out"), QStringLiteral("Aus"))
                                       << QStringLiteral("nicht lesbar");
}

void TestLogImport::refusesLine()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString problem;
    QVERIFY(!readCallLogLine(text, kSite, &problem));
    QVERIFY2(problem.contains(reason), qPrintable(problem));
}

void TestLogImport::readsWhatTheMonitorWrites_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("out");
    QTest::addColumn<QString>("wahl");
    // readAlias is what can come back after the writer cuts the alias to 15 characters and the
    // reader drops trailing blanks.
    QTest::addColumn<QString>("readAlias"); // cut to 15, its own trailing blanks lost in the fill

    const QList<std::pair<const char*, QLocale>> locales{{"German", kGerman}, {"C", QLocale::c()}};
    for (const auto& [name, locale] : locales) {
        QTest::addRow("%s, afternoon", name) << locale << QDateTime(QDate(2026, 12, 14), QTime(15, 4, 3))
                                             << QStringLiteral("Büro") << true << QStringLiteral("0301234567")
                                             << QStringLiteral("Büro");
        // Cut to 15, "Geschäftsführung Nord" keeps "Geschäftsführun".
        QTest::addRow("%s, midnight", name) << locale << QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                                            << QStringLiteral("Geschäftsführung Nord") << false << QString()
                                            << QStringLiteral("Geschäftsführun");
        // A leading blank is kept, the trailing one is lost.
        QTest::addRow("%s, summer", name) << locale << QDateTime(QDate(2025, 7, 9), QTime(9, 30, 0))
                                          << QStringLiteral(" Ä ö ü ß ") << true << QStringLiteral("112")
                                          << QStringLiteral(" Ä ö ü ß");
    }
}

// Whatever the monitor's writer makes of a call, the reader gives back.
void TestLogImport::readsWhatTheMonitorWrites()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, begin);
    QFETCH(QString, alias);
    QFETCH(bool, out);
    QFETCH(QString, wahl);
    QFETCH(QString, readAlias);

    // units 7 makes kosten 107.
    const cla_teg call = monitoredCall(begin, alias, out, 7, wahl);
    const QString text = formatCallLogLine(call, locale);
    QString problem;
    const std::optional<CallRecord> record = readCallLogLine(text, kSite, &problem);
    QVERIFY2(record, qPrintable(text + QStringLiteral(": ") + problem));
    // QDateTime equality compares moments, here taken from the local zone set in initTestCase.
    QCOMPARE(record->begin, begin);
    // The reader's terminal is the monitor's number plus 21.
    QCOMPARE(record->terminal, call.nr + 21);
    QCOMPARE(record->alias, readAlias);
    QCOMPARE(record->durationSeconds, *call.dauer);
    QCOMPARE(record->kind, out ? CallKind::Outgoing : CallKind::Incoming);
    QCOMPARE(record->cost, callCost(call));
    QCOMPARE(record->number, wahl);
}

// With TZ set in initTestCase, the local offset is 3600 in winter and 7200 in summer.
void TestLogImport::beginCarriesTheLocalOffsetOfItsDate_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<int>("offset");

    QTest::newRow("winter") << QStringLiteral("15.01.2024 12:00:00") << 3600;
    QTest::newRow("summer") << QStringLiteral("15.07.2024 12:00:00") << 7200;
    QTest::newRow("summer, C locale") << QStringLiteral("15 Jul 2024 12:00:00") << 7200;
    // Clocks went from 02:00 to 03:00; one not yet set forward showed this.
    QTest::newRow("hour skipped in spring") << QStringLiteral("31.03.2024 02:30:00") << 3600;
}

// The offset is part of the store's key: the same line must give the same
// begin at every import.
void TestLogImport::beginCarriesTheLocalOffsetOfItsDate()
{
    QFETCH(QString, begin);
    QFETCH(int, offset);
    // The begin text is the first field, so both locales' date forms are checked.
    const QString text = begin + QStringLiteral(" 21: Büro            00:00:10 Out 00,12 0");
    QString problem;
    const std::optional<CallRecord> first = readCallLogLine(text, kSite, &problem);
    QVERIFY2(first, qPrintable(problem));
    QCOMPARE(first->begin.offsetFromUtc(), offset);
    // The last 8 characters of the begin text are its time, which must survive unshifted.
    QCOMPARE(first->begin.time(), QTime::fromString(begin.right(8), QStringLiteral("HH:mm:ss")));
    const std::optional<CallRecord> again = readCallLogLine(text, kSite, &problem);
    QVERIFY(again);
    // Reading the line again gives the same moment and an equal record, so a second import matches
    // the same key.
    QCOMPARE(again->begin.toSecsSinceEpoch(), first->begin.toSecsSinceEpoch());
    QCOMPARE(*again, *first);
}

void TestLogImport::secondImportAddsNothing()
{
    QTemporaryDir dir;
    // Three calls with both date and time, and one on a date alone, which reads as midnight.
    const QStringList lines{kExampleLine,
                            QStringLiteral("22.02.2003 14:06:00 23: Fax             00:01:00 In  00,00 0301234"),
                            QStringLiteral("23.02.2003 22: Büro            00:00:09 Out 00,12 110"),
                            // the same second on another terminal is another call
                            QStringLiteral("22.02.2003 14:05:09 24: Lager           00:00:30 In  00,00 ")};
    const QString path = writeFile(dir, QStringLiteral("anrufe.log"), crlfLines(lines));
    ListStore store;
    const ImportSummary first = importCallLogs({path}, kSite, store);
    // Exit status 0: every line read and stored.
    QCOMPARE(first.exitStatus(), 0);
    QCOMPARE(first.lines, 4);
    QCOMPARE(first.calls, 4);
    QCOMPARE(store.calls.size(), 4);
    const QMap<ListStore::Key, CallRecord> before = store.calls;

    const ImportSummary second = importCallLogs({path}, kSite, store);
    QCOMPARE(second.exitStatus(), 0);
    QCOMPARE(second.calls, 4); // handed over again; the store keeps them once
    QCOMPARE(store.calls, before);

    // Another site's log of the same lines is another PBX's calls.
    importCallLogs({path}, QStringLiteral("Filiale"), store);
    // A different site makes a different key, so the four calls go in again: 8 in all.
    QCOMPARE(store.calls.size(), 8);
}

void TestLogImport::readsEachFileInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("aliases");

    // ASCII only, the same in any encoding.
    const QByteArray plain = eightBitLine("21", "Plain");
    const QByteArray umlauts = eightBitLine("22", "B\xfc" "ro F\xe4hre\xdf");
    const QStringList aliases{QStringLiteral("Plain"), QStringLiteral("Büro Fähreß")};
    // leftJustified counts characters here, so the UTF-8 line is longer in bytes than the 8-bit
    // one.
    const QByteArray utf8 = (QStringLiteral("22.02.2003 14:05:09 22: ")
                             + QStringLiteral("Büro Fähreß").leftJustified(15) + QStringLiteral(" 00:00:10 Out 00,12 1"))
                                .toUtf8();

    // Read as Latin-1, the umlaut bytes must give the second alias.
    QTest::newRow("Latin-1, CR LF") << plain + "\r\n" + umlauts + "\r\n" << aliases;
    QTest::newRow("Latin-1, LF, no end on the last line") << plain + "\n" + umlauts << aliases;
    // These bytes must read as the quotes and the euro sign of the expected alias.
    QTest::newRow("Windows-1252 quotes and euro")
        << plain + "\r\n" + eightBitLine("22", "\x84" "Chef\x93 \x80") + "\r\n"
        << QStringList{QStringLiteral("Plain"), QStringLiteral("„Chef“ €")};
    QTest::newRow("UTF-8, CR LF") << plain + "\r\n" + utf8 + "\r\n" << aliases;
    // The byte-order mark must not end up in the first line's date.
    QTest::newRow("UTF-8 with byte-order mark, LF") << "\xEF\xBB\xBF" + plain + "\n" + utf8 + "\n" << aliases;
    // What reads as UTF-8 ("\xc3\xbc", ü) is Latin-1 when a later byte is none.
    QTest::newRow("Latin-1 decided by the last line")
        << eightBitLine("24", "\xc3\xbc") + "\r\n" + plain + "\r\n" + eightBitLine("23", "\xe4") + "\r\n"
        << QStringList{QStringLiteral("Plain"), QStringLiteral("ä"), QStringLiteral("Ã¼")}; // by terminal
}

void TestLogImport::readsEachFileInItsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, aliases);
    QTemporaryDir dir;
    ListStore store;
    const ImportSummary summary = importCallLogs({writeFile(dir, QStringLiteral("alt.log"), bytes)}, kSite, store);
    QVERIFY2(summary.exitStatus() == 0, qPrintable(importSummaryText(summary)));
    QStringList read;
    // The aliases come in QMap order, by terminal: in the last row that is 21, 23 and 24.
    for (const CallRecord& r : std::as_const(store.calls))
        read << r.alias;
    QCOMPARE(read, aliases);
}

void TestLogImport::countsUnreadableLinesAndKeepsTheFirst20()
{
    QStringList lines;
    QList<qint64> badLines;
    // Of the 50 rows, 25 odd ones are cut, 5 blanks fall on 0, 10, 20, 30 and 40, and the other 20
    // are calls, each at its own minute.
    for (int i = 0; i < 50; ++i) {
        const QString begin = QStringLiteral("01.04.2005 10:%1:00").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 2 == 1) {
            lines << begin + QStringLiteral(" 21: Büro       "); // cut
            // The size after the append is the 1-based line number of the cut line.
            badLines << lines.size();
        } else if (i % 10 == 0) {
            lines << QString(); // blank: neither a call nor a fault
        } else {
            lines << begin + QStringLiteral(" 21: Büro            00:00:10 Out 00,12 1");
        }
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("alt.log"), crlfLines(lines));
    ListStore store;
    const ImportSummary summary = importCallLogs({path}, kSite, store);

    // Unreadable lines give exit status 1.
    QCOMPARE(summary.exitStatus(), 1);
    QCOMPARE(summary.unreadable, 25);
    // Blank lines are not counted: 50 rows minus 5 blanks make 45 lines.
    QCOMPARE(summary.lines, 45);
    QCOMPARE(summary.calls, 20);
    QCOMPARE(store.calls.size(), 20);
    // Only the first 20 unreadable lines are kept, with their line numbers.
    QCOMPARE(summary.firstUnreadable.size(), 20);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(summary.firstUnreadable.at(i).number, badLines.at(i));
        QVERIFY(summary.firstUnreadable.at(i).reason.contains(QStringLiteral("bricht ab")));
    }
    const QString text = importSummaryText(summary);
    QVERIFY2(text.contains(QStringLiteral("alt.log:%1: die Zeile bricht ab").arg(badLines.at(0))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("alt.log:%1:").arg(badLines.at(19))), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("alt.log:%1:").arg(badLines.at(20))), qPrintable(text));
    // The rest are counted in the text: 25 unreadable minus the 20 named make 5.
    QVERIFY2(text.contains(QStringLiteral("und 5 weitere")), qPrintable(text));
}

void TestLogImport::namesFilesItCannotReadAndReadsTheOthers()
{
    QTemporaryDir dir;
    // A file with the example line on terminal 22.
    const QString good = writeFile(dir, QStringLiteral("gut.log"), crlfLines({kExampleLine}));
    // A line far longer than any call's, then a call: only the call is read.
    const QString overlong = writeFile(dir, QStringLiteral("lang.log"),
                                       QByteArray(3 * CallLogFile::kMaxLineBytes, 'x') + "\r\n"
                                           + crlfLines({QString(kExampleLine).replace(QStringLiteral(" 22: "),
                                                                                      QStringLiteral(" 25: "))}));
    // The overlong file's call is on terminal 25, so it does not share a key with the call in
    // gut.log.
    ListStore store;
    // A missing file, a good one, the folder itself and the file with the overlong line: two file
    // problems, and the two readable files still give their calls.
    const ImportSummary summary = importCallLogs(
        {dir.filePath(QStringLiteral("fehlt.log")), good, dir.path(), overlong}, kSite, store);
    QCOMPARE(summary.exitStatus(), 1);
    QCOMPARE(summary.fileProblems.size(), 2);
    QVERIFY(summary.fileProblems.at(0).contains(QStringLiteral("fehlt.log")));
    QVERIFY(summary.fileProblems.at(1).contains(QStringLiteral("keine gewöhnliche Datei")));
    QCOMPARE(store.calls.size(), 2);
    QCOMPARE(summary.unreadable, 1);
    QCOMPARE(summary.firstUnreadable.at(0).number, 1);
    QVERIFY(summary.firstUnreadable.at(0).reason.contains(QStringLiteral("länger")));
}

void TestLogImport::stopsWhereTheStoreRefuses()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("anrufe.log"), crlfLines({kExampleLine}));
    ListStore store;
    store.refuse = true;
    // The same file twice: the first refused batch ends the whole import, so store() is called
    // once and the second file is not read.
    const ImportSummary summary = importCallLogs({path, path}, kSite, store);
    // A store refusal gives exit status 2.
    QCOMPARE(summary.exitStatus(), 2);
    // Only calls the store took are counted.
    QCOMPARE(summary.calls, 0);
    QCOMPARE(summary.storeProblem, QStringLiteral("Datenträger voll"));
    QCOMPARE(store.batches, 1);
    QVERIFY(importSummaryText(summary).contains(QStringLiteral("Datenträger voll")));
}

void TestLogImport::reportsProgressUpToTheWhole()
{
    QStringList lines;
    const QDateTime first(QDate(2004, 1, 1), QTime(0, 0, 1));
    // 3000 lines one minute apart, so each has its own key.
    for (int i = 0; i < 3000; ++i)
        lines << first.addSecs(i * 60).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                     + QStringLiteral(" 21: Büro            00:00:10 Out 00,12 1");
    QTemporaryDir dir;
    const QString a = writeFile(dir, QStringLiteral("a.log"), crlfLines(lines.first(1000)));
    // 1000 lines in the first file and 2000 in the second.
    const QString b = writeFile(dir, QStringLiteral("b.log"), crlfLines(lines.sliced(1000)));
    ListStore store;
    QList<ImportProgress> reports;
    const ImportSummary summary = importCallLogs({a, b}, kSite, store, [&](const ImportProgress& p) { reports << p; });

    QCOMPARE(summary.calls, 3000);
    QCOMPARE(store.calls.size(), 3000);
    // In batches, not a transaction per line.
    QCOMPARE(store.batches, (3000 + kImportBatchSize - 1) / kImportBatchSize);
    QVERIFY(!reports.isEmpty());
    // Lines and percent never go back between reports, across both files.
    for (qsizetype i = 1; i < reports.size(); ++i) {
        QVERIFY(reports.at(i).lines >= reports.at(i - 1).lines);
        QVERIFY(reports.at(i).percent() >= reports.at(i - 1).percent());
    }
    const ImportProgress& last = reports.last();
    QCOMPARE(last.lines, 3000);
    // At the end the bytes read are those of both files together.
    QCOMPARE(last.bytesRead, QFileInfo(a).size() + QFileInfo(b).size());
    QCOMPARE(last.percent(), 100);
    QVERIFY(last.linesPerSecond > 0);
    QVERIFY(importProgressLine(last).startsWith(QStringLiteral("3000 Zeilen, ")));
    QVERIFY(importProgressLine(last).endsWith(QStringLiteral(" Zeilen/s, 100 %")));
}

QTEST_GUILESS_MAIN(TestLogImport)
#include "test_log_import.moc"
