// What the history keeps of a finished or missed call: its kind, the
// site, and an outgoing number with its last digits hidden as set.
#include "call_records.h"
#include "settings.h"

#include <QTest>
#include <ctime>

using namespace tarvo;

namespace {

// Half a minute before the clocks go forward in Germany (the test runs
// in that zone), a quarter second past.
QDateTime beforeSpringForward()
{
    // Local time, so its offset comes from the TZ that initTestCase sets; the extra 250 ms lets
    // the tests see that records keep whole seconds.
    return QDateTime(QDate(2026, 3, 29), QTime(1, 59, 30, 250));
}

FinishedCall finished(CallDirection direction, const QString& number)
{
    FinishedCall call;
    call.begin = beforeSpringForward();
    // 75 s after 01:59:30 at +01:00 passes the jump at 02:00, so the end reads 03:00:45 at +02:00
    // on the wall clock, though only 75 s have gone by.
    call.end = beforeSpringForward().addSecs(75);
    call.durationSeconds = 75;
    call.terminal = 22;
    call.alias = QStringLiteral("Büro");
    call.direction = direction;
    call.line = direction == CallDirection::Internal ? 0 : 2;
    call.number = number;
    call.units = 6;
    call.cost = Currency::fromRaw(7200);
    call.logged = true;
    call.file = CallLogWrite::Written;
    return call;
}

} // namespace

// Registers the two enums with Qt's meta-type system, which QTest::addColumn and QFETCH need to
// use them as column types.
Q_DECLARE_METATYPE(CallDirection)
Q_DECLARE_METATYPE(CallKind)

class TestCallRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The C library rereads TZ only on tzset, so both must come before any local time is made;
        // the check stops the run early if the zone does not give +01:00 for that moment.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QCOMPARE(beforeSpringForward().offsetFromUtc(), 3600);
    }

    // Only the digits an outgoing call dialled are shortened; callers,
    // internal numbers and the placeholders stay as the call log has them.
    void numbersAndKinds_data()
    {
        QTest::addColumn<CallDirection>("direction");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<CallKind>("kind");
        QTest::addColumn<QString>("stored");
        const QString number = QStringLiteral("0301234567");
        // One row per count of hidden digits from 0 to 4, expecting the last n characters to
        // become 'x': for n = 3, 0301234567 becomes 0301234xxx.
        for (int n = 0; n <= 4; ++n)
            QTest::addRow("outgoing, %d hidden", n)
                << CallDirection::Outgoing << number << n << CallKind::Outgoing
                << number.left(number.size() - n) + QString(n, QLatin1Char('x'));
        // A number shorter than the count is hidden entirely and not padded: both digits of 12
        // become xx.
        QTest::newRow("outgoing, shorter than hidden") << CallDirection::Outgoing << "12" << 4 << CallKind::Outgoing
                                                       << "xx";
        // Only digits are counted and hidden: the last two digits of 0301R5 are 1 and 5, so with
        // the R left in place between them the result is 030xRx.
        QTest::newRow("outgoing, the flash key is no digit") << CallDirection::Outgoing << "0301R5" << 2
                                                             << CallKind::Outgoing << "030xRx";
        QTest::newRow("outgoing, nothing dialled") << CallDirection::Outgoing << "" << 3 << CallKind::Outgoing << "";
        // Incoming and internal rows use a count above zero, so an unchanged number shows the
        // setting does not reach them.
        QTest::newRow("incoming caller kept") << CallDirection::Incoming << number << 4 << CallKind::Incoming << number;
        QTest::newRow("incoming, unknown caller") << CallDirection::Incoming << "Unbekannt" << 4 << CallKind::Incoming
                                                  << "Unbekannt";
        QTest::newRow("internal number kept") << CallDirection::Internal << "23" << 2 << CallKind::Internal << "23";
    }
    void numbersAndKinds()
    {
        QFETCH(CallDirection, direction);
        QFETCH(QString, number);
        QFETCH(int, hidden);
        QFETCH(CallKind, kind);
        QFETCH(QString, stored);
        Settings settings;
        // The setting is an 8-bit count, so the int column is narrowed; the rows stay well inside
        // 0 to 255.
        settings.rufnummernkuerzung = static_cast<std::uint8_t>(hidden);
        const CallRecord record = callRecord(finished(direction, number), settings);
        QCOMPARE(record.kind, kind);
        QCOMPARE(record.number, stored);
    }

    // Checks the whole record of an outgoing call against one built by hand, with the site taken
    // from the settings.
    void finishedCallRecord()
    {
        Settings settings;
        settings.standort = QStringLiteral("Filiale Köln");
        const CallRecord record = callRecord(finished(CallDirection::Outgoing, QStringLiteral("0301")), settings);
        CallRecord expected;
        // Whole seconds, each with the offset of its own moment.
        expected.begin = QDateTime(QDate(2026, 3, 29), QTime(1, 59, 30), Qt::OffsetFromUTC, 3600);
        expected.end = QDateTime(QDate(2026, 3, 29), QTime(3, 0, 45), Qt::OffsetFromUTC, 7200);
        expected.durationSeconds = 75;
        expected.terminal = 22;
        expected.alias = QStringLiteral("Büro");
        expected.kind = CallKind::Outgoing;
        expected.line = 2;
        expected.number = QStringLiteral("0301");
        expected.units = 6;
        expected.cost = Currency::fromRaw(7200);
        expected.site = QStringLiteral("Filiale Köln");
        expected.inCallLog = true;
        QCOMPARE(record, expected);
        // The string forms spell out the wall-clock time and offset of each stored moment, which
        // the record comparison alone need not show.
        QCOMPARE(record.begin.toString(Qt::ISODate), QStringLiteral("2026-03-29T01:59:30+01:00"));
        QCOMPARE(record.end.toString(Qt::ISODate), QStringLiteral("2026-03-29T03:00:45+02:00"));
        // Only a missed call fills rang, as missedCallRecord shows.
        QVERIFY(record.rang.isEmpty());
    }

    // The call log holds the line when it was long enough and the file
    // took it or keeps it to write.
    void inCallLog_data()
    {
        // The write state goes through the data as an int, since CallLogWrite is not registered as
        // a meta-type here; the test casts it back.
        QTest::addColumn<bool>("logged");
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("inCallLog");
        QTest::newRow("written") << true << int(CallLogWrite::Written) << true;
        QTest::newRow("waiting for the file") << true << int(CallLogWrite::Waiting) << true;
        // Being logged is not enough: with logging off, the line was never written, so the record
        // is not in the call log.
        QTest::newRow("logging off") << true << int(CallLogWrite::Off) << false;
        QTest::newRow("too short") << false << int(CallLogWrite::Off) << false;
    }
    void inCallLog()
    {
        QFETCH(bool, logged);
        QFETCH(int, file);
        QFETCH(bool, inCallLog);
        FinishedCall call = finished(CallDirection::Incoming, QStringLiteral("0301"));
        call.logged = logged;
        call.file = static_cast<CallLogWrite>(file);
        // Default settings suffice, since only logged and file change between the rows.
        QCOMPARE(callRecord(call, Settings{}).inCallLog, inCallLog);
    }

    void missedCallRecord()
    {
        Settings settings;
        settings.standort = QStringLiteral("Zentrale");
        settings.rufnummernkuerzung = 3; // a caller is no dialled number
        MissedCall call;
        call.begin = beforeSpringForward();
        call.end = beforeSpringForward().addSecs(20);
        call.durationSeconds = 20;
        // The terminals that rang, in order; the record takes the first of them, 23, as its
        // terminal, as checked below.
        call.rang = {23, 22};
        call.alias = QStringLiteral("Küche");
        call.caller = QStringLiteral("0301234567");
        const CallRecord record = callRecord(call, settings);
        QCOMPARE(record.kind, CallKind::Missed);
        QCOMPARE(callKindName(record.kind), QStringLiteral("verpasst"));
        QCOMPARE(record.terminal, 23);
        QCOMPARE(record.alias, QStringLiteral("Küche"));
        QCOMPARE(record.rang, (QList<int>{23, 22}));
        QCOMPARE(record.number, QStringLiteral("0301234567"));
        QCOMPARE(record.line, 0);
        QCOMPARE(record.durationSeconds, 20);
        // The quarter second of the begin is dropped, so the stored moment is 250 ms before the
        // one the call started at.
        QCOMPARE(record.begin.toMSecsSinceEpoch(), beforeSpringForward().toMSecsSinceEpoch() - 250);
        // A missed call carries no units or cost, so both stay at zero and at the default
        // Currency.
        QCOMPARE(record.units, 0);
        QCOMPARE(record.cost, Currency());
        QCOMPARE(record.site, QStringLiteral("Zentrale"));
        QVERIFY(!record.inCallLog);
    }
};

// A main that runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestCallRecords)
#include "test_call_records.moc"
