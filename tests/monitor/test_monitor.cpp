// The monitor as one piece: a hang-up runs tracker, charge query, call log
// and event list in that order; the ISDN card's caller is handed in once;
// every finished call and every line call nobody took is reported once.
#include "charge_query.h"
#include "clock.h"
#include "monitor.h"
#include "prompts.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// Answers the charge query as the PBX would: the counters arrive during it.
struct AnsweringChargeQuery final : ChargeQuery {
    // Runs inside lies_kosten, after the count, so unit counters set here arrive while the hang-up
    // is still waiting for them.
    std::function<void()> answer;
    int sent = 0;
    void lies_kosten() override
    {
        ++sent;
        if (answer)
            answer();
    }
};

// Keeps each appended line and ignores the file name; with refuse set, append fails and nothing is
// kept.
struct RecordingFiles final : TextFileAppender {
    QStringList lines;
    bool refuse = false; // a full disk, a missing folder
    bool append(const QString&, const QString& line) override
    {
        if (refuse)
            return false;
        lines << line;
        return true;
    }
};

// Settings, clock and collaborators are declared before monitor, so they are built before it takes
// them. settingsAreReadLive changes mindestdauer and protokoll after construction and expects the
// monitor to follow those changes.
struct Fixture {
    bool protokoll = true;
    QString protokolldatei = QStringLiteral("anrufe.log");
    std::int16_t mindestdauer = 0;
    bool isdn_karte = false;
    // Every test starts at 09:07:05; the times in the expected reports count from here.
    ManualClock clock{QDateTime(QDate(2003, 3, 5), QTime(9, 7, 5))};
    AnsweringChargeQuery charges;
    RecordingFiles files;
    ScriptedPrompts prompts;
    Monitor monitor{clock, charges, MonitorSettings{protokoll, protokolldatei, mindestdauer, isdn_karte}, files,
                    prompts};

    // Diagnostic events as the PBX reports them for a call on line `line`.
    void lineCall(int terminal, int line, int talkSeconds)
    {
        // The terminal is switched to a line column (0 is Amt 1, 1 is Amt 2), held for talkSeconds
        // and released, with no ringing, loop or digits.
        monitor.diagnose().msg_matrix(terminal, line, 1);
        clock.advanceSeconds(talkSeconds);
        monitor.diagnose().msg_matrix(terminal, line, 0);
    }
};

// Diagnostic events of one or more calls, with whatever the monitor knew before.
using CallEvents = void (*)(Fixture&);

// Terminal t, ringing, is lifted, stops ringing and is switched to `line`.
void takeLine(DiagnosticHandlers& pbx, int t, int line)
{
    // The loop closes before the ringing stops; the missed-call tests expect no report for ringing
    // that ends this way.
    pbx.msg_schleife(t, 1);
    pbx.msg_ruf(t, 0);
    pbx.msg_matrix(t, line, 1);
}

// Terminal t rings and takes the call on `line`.
void answer(DiagnosticHandlers& pbx, int t, int line)
{
    // Ringing first makes this a call that rang before it was taken.
    pbx.msg_ruf(t, 1);
    takeLine(pbx, t, line);
}

// Terminal t dials 5 on Kanal 1 and is switched to `line`.
void dialOut(DiagnosticHandlers& pbx, int t, int line)
{
    // Pulse 5 on internal column 2, then the line is seized and column 2 released, which hands the
    // path's call over to the line.
    pbx.msg_schleife(t, 1);
    pbx.msg_matrix(t, 2, 1);
    pbx.msg_impulswahl(t, 5);
    pbx.msg_matrix(t, line, 1);
    pbx.msg_matrix(t, 2, 0);
}

// Terminal t dials `digits` (pulse codes) on Kanal 1 and is switched to
// `line` `seizedAfter` seconds after the path.
void dialOut(Fixture& f, int t, std::initializer_list<int> digits, int line, int seizedAfter)
{
    DiagnosticHandlers& pbx = f.monitor.diagnose();
    pbx.msg_schleife(t, 1);
    pbx.msg_matrix(t, 2, 1);
    for (const int d : digits)
        pbx.msg_impulswahl(t, d);
    // The wait falls between the digits and the seizing: 8 seconds gives a begin of 09:07:13,
    // while 70 seconds keeps the path's begin of 09:07:05.
    f.clock.advanceSeconds(seizedAfter);
    pbx.msg_matrix(t, line, 1);
    pbx.msg_matrix(t, 2, 0);
}

// Terminal `from` calls `to` on Kanal 1, which answers after `ringSeconds`.
void internalCall(Fixture& f, int from, int to, int ringSeconds)
{
    DiagnosticHandlers& pbx = f.monitor.diagnose();
    pbx.msg_schleife(from, 1);
    pbx.msg_matrix(from, 2, 1);
    // Pulses 2 and then to + 1 dial the callee's shown number: for to = 2 the digits are 2 and 3,
    // giving 23.
    pbx.msg_impulswahl(from, 2);
    pbx.msg_impulswahl(from, to + 1);
    pbx.msg_ruf(to, 1);
    f.clock.advanceSeconds(ringSeconds);
    // The callee takes column 2, the caller's internal path, after ringing for ringSeconds.
    takeLine(pbx, to, 2);
}

// Terminals 23 (Küche) and 22 ring for 20 seconds; nobody lifts.
void rangAtTwo(Fixture& f)
{
    DiagnosticHandlers& pbx = f.monitor.diagnose();
    // The alias goes on terminal 23, which rings first; the expected report lists 23 before 22 and
    // carries this alias.
    f.monitor.teg()[2].alias = QStringLiteral("Küche");
    pbx.msg_ruf(2, 1);
    pbx.msg_ruf(1, 1);
    f.clock.advanceSeconds(20);
    // Both rings stop after 20 seconds; the report is expected when the last of them stops.
    pbx.msg_ruf(1, 0);
    pbx.msg_ruf(2, 0);
}

// 22 and 23 ring; 23 lifts and takes the line call.
void rangAtTwoTakenAtOne(Fixture& f)
{
    DiagnosticHandlers& pbx = f.monitor.diagnose();
    pbx.msg_ruf(1, 1);
    pbx.msg_ruf(2, 1);
    // 23 lifts while both still ring, and takes Amt 1 only after both rings have stopped.
    pbx.msg_schleife(2, 1);
    pbx.msg_ruf(1, 0);
    pbx.msg_ruf(2, 0);
    pbx.msg_matrix(2, 0, 1);
}

// The counter of terminal t reads `before` now and `after` in the answer
// to the charge query.
void unitCounter(Fixture& f, int t, int before, int after)
{
    // The current reading is set now; the lambda copies the array holding after, so the answer
    // outlives this function, while f is captured by reference.
    std::array<std::int32_t, Monitor::kTerminals> counters{};
    counters[static_cast<std::size_t>(t)] = before;
    f.monitor.setUnitCounters(counters);
    counters[static_cast<std::size_t>(t)] = after;
    f.charges.answer = [&f, counters] { f.monitor.setUnitCounters(counters); };
}

// Formats the time of day as hh:mm:ss, so the expected reports carry no date.
QString clockTime(const QDateTime& at)
{
    return at.toString(QStringLiteral("hh:mm:ss"));
}

QString describe(const FinishedCall& c)
{
    // Both arrays are indexed by the enums' integer values, so their order has to follow the
    // enums' order.
    static const char* const directions[] = {"Out", "In", "Intern"};
    static const char* const files[] = {"file off", "written", "waiting"};
    // Fields joined by single spaces: terminal, direction, line (Amt 0 for internal calls), quoted
    // number, begin-end, seconds, units, cost with four decimals and a point, logged or short,
    // file state and quoted alias.
    return QStringList{QString::number(c.terminal), QLatin1String(directions[static_cast<int>(c.direction)]),
                       QStringLiteral("Amt %1").arg(c.line), QLatin1Char('"') + c.number + QLatin1Char('"'),
                       clockTime(c.begin) + QLatin1Char('-') + clockTime(c.end),
                       QStringLiteral("%1s").arg(c.durationSeconds), QStringLiteral("%1 units").arg(c.units),
                       c.cost.format(4, QLatin1Char('.')), c.logged ? QStringLiteral("logged") : QStringLiteral("short"),
                       QLatin1String(files[static_cast<int>(c.file)]), QLatin1Char('"') + c.alias + QLatin1Char('"')}
        .join(QLatin1Char(' '));
}

QString describe(const MissedCall& c)
{
    // Terminals in the order c.rang holds them, joined with commas.
    QStringList rang;
    for (const int t : c.rang)
        rang << QString::number(t);
    return QStringList{QStringLiteral("rang ") + rang.join(QLatin1Char(',')),
                       QLatin1Char('"') + c.alias + QLatin1Char('"'),
                       clockTime(c.begin) + QLatin1Char('-') + clockTime(c.end),
                       QStringLiteral("%1s").arg(c.durationSeconds),
                       QStringLiteral("caller \"") + c.caller + QLatin1Char('"')}
        .join(QLatin1Char(' '));
}

template <class Event>
QStringList described(const QSignalSpy& spy)
{
    // The first argument of each captured emission is read back as an Event.
    QStringList out;
    for (const QList<QVariant>& arguments : spy)
        out << describe(arguments.at(0).value<Event>());
    return out;
}

} // namespace

// Registers the function-pointer type so data rows can carry the events to replay.
Q_DECLARE_METATYPE(CallEvents)

class TestMonitor : public QObject {
    Q_OBJECT

private slots:
    // The counter is 16 bits in the PBX and starts over at 0 after 65535.
    void hangUpPricesWithCountersReadDuringTheQuery_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("cost");
        // At .12 per unit: 0 to 3 is 3 units, 0.36; 65530 to 4 is 65536 − 65530 + 4 = 10 units,
        // 1.20; 65535 to 0 is 1 unit, 0.12.
        QTest::newRow("three units") << 0 << 3 << " 00,36";
        QTest::newRow("counter wraps") << 65530 << 4 << " 01,20";
        QTest::newRow("counter wraps to 0") << 65535 << 0 << " 00,12";
    }
    void hangUpPricesWithCountersReadDuringTheQuery()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, cost);
        Fixture f;
        f.monitor.teg()[1].kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
        std::array<std::int32_t, Monitor::kTerminals> counters{};
        counters[1] = before;
        f.monitor.setUnitCounters(counters);
        counters[1] = after; // terminal 22's units arrive with the answer
        // Captures counters by reference, so the answer delivers the array with the after value
        // just set.
        f.charges.answer = [&] { f.monitor.setUnitCounters(counters); };
        QStringList seenWhenEventAdded;
        // Snapshots the file lines whenever the event list changes, to check which of the two came
        // first.
        QObject::connect(&f.monitor.events(), &EventList::changed,
                         [&] { seenWhenEventAdded = f.files.lines; });

        // Terminal 22 on Amt 1 for 75 seconds.
        f.lineCall(1, 0, 75);

        QCOMPARE(f.charges.sent, 1);
        QCOMPARE(f.files.lines.size(), 1);
        QVERIFY2(f.files.lines[0].contains(cost), qPrintable(f.files.lines[0]));
        QCOMPARE(f.monitor.events().lines(), QStringList{formatEventListLine(f.monitor.teg()[1])});
        // The file line is written before the event list hears of the call.
        QCOMPARE(seenWhenEventAdded, f.files.lines);
    }

    void settingsAreReadLive()
    {
        Fixture f;
        // A 20-second call under a 30-second minimum adds nothing to the event list.
        f.mindestdauer = 30;
        f.lineCall(2, 0, 20);
        QVERIFY(f.monitor.events().lines().isEmpty());
        // Between calls the minimum drops to 10 and logging is turned off: the next 20-second call
        // is listed but not written to the file.
        f.mindestdauer = 10;
        f.protokoll = false;
        f.lineCall(2, 0, 20);
        QCOMPARE(f.monitor.events().lines().size(), 1);
        QVERIFY(f.files.lines.isEmpty());
    }

    // Each caller the card announced stays with its call: terminal 25 takes
    // an incoming call on Amt 1 while other things happen, and the grid, the
    // call log and the event list name the caller of that call, or nobody.
    void cardCallerStaysWithItsCall_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<QString>("lineShows");
        QTest::addColumn<QString>("logged");

        QTest::newRow("the call alone") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            answer(f.monitor.diagnose(), 4, 0);
        }) << "0301234" << "0301234";
        QTest::newRow("an outgoing call seizes Amt 2 while it rings") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            pbx.msg_ruf(4, 1);
            dialOut(pbx, 1, 1);
            takeLine(pbx, 4, 0);
        }) << "0301234" << "0301234";
        QTest::newRow("the card names the caller after the lift") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 0, 1);
        }) << "0301234" << "0301234";
        // The first-offered caller goes to the first line call taken, 23's on Amt 2, so 25's call
        // shows the second caller.
        QTest::newRow("two callers wait: each line call takes its own") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            f.monitor.cardCallOffered(2, QStringLiteral("0301234"));
            pbx.msg_ruf(2, 1);
            pbx.msg_ruf(4, 1);
            takeLine(pbx, 2, 1);
            takeLine(pbx, 4, 0);
        }) << "0301234" << "0301234";
        // 23's answered call on Amt 2 uses up the only caller, so 25's call has none.
        QTest::newRow("an earlier caller was taken by its call") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            answer(f.monitor.diagnose(), 2, 1);
            answer(f.monitor.diagnose(), 4, 0);
        }) << "" << "Unbekannt";
        // Once the card reports the end, that caller is no longer offered to a later call.
        QTest::newRow("the card reported an earlier call's end") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            f.monitor.cardCallEnded(1);
            answer(f.monitor.diagnose(), 4, 0);
        }) << "" << "Unbekannt";
        // Ringing that stops before anyone lifts also uses up the caller.
        QTest::newRow("an earlier call rang unanswered") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            pbx.msg_ruf(2, 1);
            pbx.msg_ruf(2, 0);
            answer(pbx, 4, 0);
        }) << "" << "Unbekannt";
    }
    void cardCallerStaysWithItsCall()
    {
        QFETCH(CallEvents, events);
        QFETCH(QString, lineShows);
        QFETCH(QString, logged);
        Fixture f;
        // The card flag is on before the row's events run.
        f.isdn_karte = true;
        events(f);
        // tivb(3) is the path of Amt 1; it shows the caller's number, or stays empty when the card
        // named nobody.
        QCOMPARE(f.monitor.tivb(3).text(TivbRow::Wahl), lineShows);
        f.clock.advanceSeconds(30);
        // 30 seconds later terminal 25 leaves Amt 1; nothing is charged, so the log line ends with
        // a zero cost and then the logged number.
        f.monitor.diagnose().msg_matrix(4, 0, 0);
        const QString logLine = f.files.lines.last();
        QVERIFY2(logLine.endsWith(QStringLiteral(" In  00,00 ") + logged), qPrintable(logLine));
        QVERIFY(f.monitor.events().lines().last().endsWith(QStringLiteral(" 25 In  ") + logged));
    }

    // One announcement per call that comes in on a line, naming the line,
    // every terminal that rang for it and the caller the ISDN card saw.
    void incomingLineCallIsAnnouncedOnce_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<QStringList>("announced");

        // The alias is trimmed when it is added to the announcement.
        QTest::newRow("rang at two, one takes it") << CallEvents([](Fixture& f) {
            f.monitor.teg()[2].alias = QStringLiteral(" Büro ");
            rangAtTwoTakenAtOne(f);
        }) << QStringList{"Anruf auf Amt 1 für 22, 23 Büro"};
        QTest::newRow("caller from the ISDN card") << CallEvents([](Fixture& f) {
            f.isdn_karte = true;
            f.monitor.cardCallOffered(1, QStringLiteral("0301234567"));
            // The card's caller follows "von" at the end.
            answer(f.monitor.diagnose(), 0, 1);
        }) << QStringList{"Anruf auf Amt 2 für 21 von 0301234567"};
        QTest::newRow("card without a caller") << CallEvents([](Fixture& f) {
            f.isdn_karte = true;
            answer(f.monitor.diagnose(), 7, 0);
        }) << QStringList{"Anruf auf Amt 1 für 28"};
        // Without the card the offered caller is ignored, and no "von" part appears.
        QTest::newRow("no card: the line's placeholder is no caller") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234567"));
            answer(f.monitor.diagnose(), 4, 0);
        }) << QStringList{"Anruf auf Amt 1 für 25"};
        QTest::newRow("dialling out is no incoming call") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(3, 1);
            pbx.msg_matrix(3, 2, 1);
            pbx.msg_impulswahl(3, 5);
            pbx.msg_matrix(3, 0, 1);
            pbx.msg_matrix(3, 2, 0);
        }) << QStringList{};
        // 21 calls 25 internally and 25 answers on column 2; that ringing is not counted when 22
        // then takes Amt 2.
        QTest::newRow("an earlier internal call's ringing does not count") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(0, 1);
            pbx.msg_matrix(0, 2, 1);
            pbx.msg_impulswahl(0, 2);
            pbx.msg_impulswahl(0, 5);
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 2, 1);
            answer(pbx, 1, 1);
        }) << QStringList{"Anruf auf Amt 2 für 22"};
        // 23's ringing started before the internal call, and 23 alone is named once it takes Amt
        // 1.
        QTest::newRow("an internal call answered while a line call rings") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(2, 1);
            pbx.msg_schleife(0, 1);
            pbx.msg_matrix(0, 2, 1);
            pbx.msg_impulswahl(0, 2);
            pbx.msg_impulswahl(0, 5);
            pbx.msg_ruf(4, 1);
            pbx.msg_schleife(4, 1);
            pbx.msg_ruf(4, 0);
            pbx.msg_matrix(4, 2, 1);
            takeLine(pbx, 2, 0);
        }) << QStringList{"Anruf auf Amt 1 für 23"};
        // Releasing the first call lets the second call on the same line be announced again.
        QTest::newRow("two calls, one after the other") << CallEvents([](Fixture& f) {
            answer(f.monitor.diagnose(), 5, 0);
            f.monitor.diagnose().msg_matrix(5, 0, 0);
            answer(f.monitor.diagnose(), 6, 0);
        }) << QStringList{"Anruf auf Amt 1 für 26", "Anruf auf Amt 1 für 27"};
    }
    void incomingLineCallIsAnnouncedOnce()
    {
        QFETCH(CallEvents, events);
        QFETCH(QStringList, announced);
        Fixture f;
        QStringList seen;
        QObject::connect(&f.monitor, &Monitor::anrufmeldung, [&seen](const QString& summary, const QString& text) {
            // The text repeats the summary, then " für " and the terminals.
            QVERIFY(text.startsWith(summary + QStringLiteral(" für ")));
            seen << text;
        });
        events(f);
        QCOMPARE(seen, announced);
    }

    // One report per finished call, after the call log had it, whatever
    // the minimum duration decided; the clock starts at 09:07:05.
    void everyFinishedCallIsReportedOnce_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<int>("fileLines");

        // Digits 10, 3, 10, 1 dial 0301; seized after 8 s at 09:07:13, released 75 s later at
        // 09:08:28; 136 − 130 = 6 units at .12 is 0.72.
        QTest::newRow("outgoing on Amt 1 with units") << CallEvents([](Fixture& f) {
            f.monitor.teg()[1].alias = QStringLiteral("Büro");
            f.monitor.teg()[1].kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
            unitCounter(f, 1, 130, 136);
            dialOut(f, 1, {10, 3, 10, 1}, 0, 8);
            f.clock.advanceSeconds(75);
            f.monitor.diagnose().msg_matrix(1, 0, 0);
        }) << QStringList{"22 Out Amt 1 \"0301\" 09:07:13-09:08:28 75s 6 units 0.7200 logged written \"Büro\""}
           << 1;
        // 65534 to 1 is 65536 − 65534 + 1 = 3 units at .06, 0.18; seized after 70 s, so the begin
        // stays 09:07:05 and the call runs 80 s to 09:08:25.
        QTest::newRow("outgoing across the counter's wrap on Amt 2") << CallEvents([](Fixture& f) {
            f.monitor.teg()[7].kfaktor = Currency::fromLenientText(QStringLiteral(".06"));
            unitCounter(f, 7, 65534, 1);
            dialOut(f, 7, {5}, 1, 70); // seized after a minute: the path's begin stays
            f.clock.advanceSeconds(10);
            f.monitor.diagnose().msg_matrix(7, 1, 0);
        }) << QStringList{"28 Out Amt 2 \"5\" 09:07:05-09:08:25 80s 3 units 0.1800 logged written \"\""} << 1;
        // Line column 1 is reported as Amt 2, with the card's caller as the number.
        QTest::newRow("incoming on Amt 2 with the card's caller") << CallEvents([](Fixture& f) {
            f.isdn_karte = true;
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            answer(f.monitor.diagnose(), 4, 1);
            f.clock.advanceSeconds(30);
            f.monitor.diagnose().msg_matrix(4, 1, 0);
        }) << QStringList{"25 In Amt 2 \"0301234\" 09:07:05-09:07:35 30s 0 units 0.0000 logged written \"\""} << 1;
        // Without the card the offered caller is ignored and the number is Unbekannt.
        QTest::newRow("incoming without the card") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234")); // not listened to
            answer(f.monitor.diagnose(), 5, 0);
            f.clock.advanceSeconds(12);
            f.monitor.diagnose().msg_matrix(5, 0, 0);
        }) << QStringList{"26 In Amt 1 \"Unbekannt\" 09:07:05-09:07:17 12s 0 units 0.0000 logged written \"\""}
           << 1;
        // 21's call begins at its lift, 09:07:05, and lasts 45 s, the 5 s of ringing included;
        // 23's begins at the answer, 09:07:10. Each reports the other's shown number.
        QTest::newRow("internal: the caller's digits, the called one's caller") << CallEvents([](Fixture& f) {
            internalCall(f, 0, 2, 5);
            f.clock.advanceSeconds(40);
            f.monitor.diagnose().msg_matrix(0, 2, 0);
            f.monitor.diagnose().msg_matrix(2, 2, 0);
        }) << QStringList{"21 Intern Amt 0 \"23\" 09:07:05-09:07:50 45s 0 units 0.0000 logged written \"\"",
                          "23 Intern Amt 0 \"21\" 09:07:10-09:07:50 40s 0 units 0.0000 logged written \"\""}
           << 2;
        // 28 dials 25 on column 4, the third internal path, and 25 takes column 4; both begin at
        // 09:07:10 and run 20 s, while the call on column 2 stays open and is not reported.
        QTest::newRow("internal on Kanal 3 while Kanal 1 talks") << CallEvents([](Fixture& f) {
            internalCall(f, 0, 2, 5);
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(7, 1);
            pbx.msg_matrix(7, 4, 1);
            pbx.msg_impulswahl(7, 2);
            pbx.msg_impulswahl(7, 5);
            pbx.msg_ruf(4, 1);
            takeLine(pbx, 4, 4);
            f.clock.advanceSeconds(20);
            pbx.msg_matrix(4, 4, 0);
            pbx.msg_matrix(7, 4, 0);
        }) << QStringList{"25 Intern Amt 0 \"28\" 09:07:10-09:07:30 20s 0 units 0.0000 logged written \"\"",
                          "28 Intern Amt 0 \"25\" 09:07:10-09:07:30 20s 0 units 0.0000 logged written \"\""}
           << 2;
        // 20 s under a 30 s minimum: still reported, but marked short and with no file line.
        QTest::newRow("shorter than the minimum: reported, not logged") << CallEvents([](Fixture& f) {
            f.mindestdauer = 30;
            answer(f.monitor.diagnose(), 4, 0);
            f.clock.advanceSeconds(20);
            f.monitor.diagnose().msg_matrix(4, 0, 0);
        }) << QStringList{"25 In Amt 1 \"Unbekannt\" 09:07:05-09:07:25 20s 0 units 0.0000 short file off \"\""}
           << 0;
        // With protokoll off the call is logged but its file state is off, and nothing is written.
        QTest::newRow("logging switched off") << CallEvents([](Fixture& f) {
            f.protokoll = false;
            f.lineCall(3, 1, 61);
        }) << QStringList{"24 In Amt 2 \"\" 09:07:05-09:08:06 61s 0 units 0.0000 logged file off \"\""} << 0;
        // A refused append leaves the call waiting and the file empty.
        QTest::newRow("the file refuses the line") << CallEvents([](Fixture& f) {
            f.files.refuse = true;
            f.lineCall(3, 1, 61);
        }) << QStringList{"24 In Amt 2 \"\" 09:07:05-09:08:06 61s 0 units 0.0000 logged waiting \"\""} << 0;
        // 12 − 10 = 2 units at .12 is 0.24; seized after 3 s, so it begins at 09:07:08 and runs 40
        // s to 09:07:48; the ring raised inside the query changes nothing in the report.
        QTest::newRow("a ring during the charge query's wait") << CallEvents([](Fixture& f) {
            f.monitor.teg()[1].kfaktor = Currency::fromLenientText(QStringLiteral(".12"));
            unitCounter(f, 1, 10, 12);
            dialOut(f, 1, {5}, 0, 3);
            f.clock.advanceSeconds(40);
            // The earlier answer, which delivers the counters, is kept and run before the ring.
            const auto counters = f.charges.answer;
            f.charges.answer = [&f, counters] {
                counters();
                f.monitor.diagnose().msg_ruf(1, 1); // the next call rings at once
            };
            f.monitor.diagnose().msg_matrix(1, 0, 0);
        }) << QStringList{"22 Out Amt 1 \"5\" 09:07:08-09:07:48 40s 2 units 0.2400 logged written \"\""} << 1;
    }
    // The spy records every callFinished emission; fileLines counts what reached the file.
    void everyFinishedCallIsReportedOnce()
    {
        QFETCH(CallEvents, events);
        QFETCH(QStringList, reported);
        QFETCH(int, fileLines);
        Fixture f;
        QSignalSpy finished(&f.monitor, &Monitor::callFinished);
        events(f);
        QCOMPARE(described<FinishedCall>(finished), reported);
        QCOMPARE(f.files.lines.size(), fileLines);
    }

    // A line call that rang and nobody took is reported once, when the
    // last ring stops; the clock starts at 09:07:05.
    void unansweredLineCallsAreMissed_data()
    {
        QTest::addColumn<CallEvents>("events");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QStringList>("missed");

        // One report for both terminals, from the first ring to the last stop, 20 s.
        QTest::newRow("rang at two, no card") << CallEvents(rangAtTwo) << false
                                             << QStringList{"rang 23,22 \"Küche\" 09:07:05-09:07:25 20s caller \"\""};
        QTest::newRow("rang at two, the card's caller") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            rangAtTwo(f);
        }) << true << QStringList{"rang 23,22 \"Küche\" 09:07:05-09:07:25 20s caller \"0301234\""};
        // A caller named 1 s into the ringing still belongs to this call; the second ring stop
        // adds no report, and the call lasts 10 s.
        QTest::newRow("the card names the caller while it rings") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(6, 1);
            f.clock.advanceSeconds(1);
            f.monitor.cardCallOffered(7, QStringLiteral("ISDN Hidden"));
            f.clock.advanceSeconds(9);
            pbx.msg_ruf(6, 0);
            pbx.msg_ruf(6, 0); // reported twice: still one call
        }) << true << QStringList{"rang 27 \"\" 09:07:05-09:07:15 10s caller \"ISDN Hidden\""};
        // The report still waits for the ringing to stop, 15 s in, and keeps the caller.
        QTest::newRow("the card reports the end before the ringing stops") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            f.monitor.diagnose().msg_ruf(1, 1);
            f.clock.advanceSeconds(15);
            f.monitor.cardCallEnded(1);
            f.monitor.diagnose().msg_ruf(1, 0);
        }) << true << QStringList{"rang 22 \"\" 09:07:05-09:07:20 15s caller \"0301234\""};
        QTest::newRow("a caller who gave up while another call was taken") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            f.monitor.cardCallOffered(1, QStringLiteral("0409876"));
            f.monitor.cardCallOffered(2, QStringLiteral("0301234"));
            pbx.msg_ruf(1, 1);
            pbx.msg_ruf(2, 1);
            f.monitor.cardCallEnded(1);
            takeLine(pbx, 2, 0);
            pbx.msg_ruf(1, 0);
            // With the first caller ended, 23's call on Amt 1 carries the second one; 22's ringing
            // then stops without a report, and only 26's later call is expected as missed.
            QCOMPARE(f.monitor.tivb(3).wahl, QStringLiteral("0301234"));
            f.monitor.cardCallOffered(3, QStringLiteral("0221555"));
            pbx.msg_ruf(5, 1);
            f.clock.advanceSeconds(5);
            pbx.msg_ruf(5, 0);
        }) << true << QStringList{"rang 26 \"\" 09:07:05-09:07:10 5s caller \"0221555\""};
        // With the card listening, ringing the card never offered gives no report.
        QTest::newRow("with the card, ringing the card did not see") << CallEvents(rangAtTwo) << true
                                                                     << QStringList{};
        // With the card set but not listening, the ringing alone produces the report.
        QTest::newRow("the card set but down: the ringing tells") << CallEvents([](Fixture& f) {
            f.monitor.setCardListening(false);
            rangAtTwo(f);
        }) << true << QStringList{"rang 23,22 \"Küche\" 09:07:05-09:07:25 20s caller \"\""};
        // Taken at 23, so nothing is missed.
        QTest::newRow("rang at two, taken at one") << CallEvents([](Fixture& f) {
            f.monitor.cardCallOffered(1, QStringLiteral("0301234"));
            rangAtTwoTakenAtOne(f);
        }) << true << QStringList{};
        QTest::newRow("rang at two, taken at one, no card") << CallEvents(rangAtTwoTakenAtOne) << false
                                                            << QStringList{};
        // 21 dials 23 internally on column 2; that unanswered ringing is not a line call.
        QTest::newRow("an internal call nobody took") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_schleife(0, 1);
            pbx.msg_matrix(0, 2, 1);
            pbx.msg_impulswahl(0, 2);
            pbx.msg_impulswahl(0, 3);
            pbx.msg_ruf(2, 1);
            f.clock.advanceSeconds(15);
            pbx.msg_matrix(0, 2, 0);
            pbx.msg_ruf(2, 0);
        }) << false << QStringList{};
        // The ring starts at 09:07:10, after internalCall's 5 s, and stops at 09:07:40.
        QTest::newRow("a line call rings during an internal call") << CallEvents([](Fixture& f) {
            internalCall(f, 0, 2, 5);
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(4, 1);
            f.clock.advanceSeconds(30);
            pbx.msg_ruf(4, 0);
        }) << false << QStringList{"rang 25 \"\" 09:07:10-09:07:40 30s caller \"\""};
        // The second ring starts 4 + 60 s after the start, at 09:08:09, and gets its own report.
        QTest::newRow("two line calls, one after the other") << CallEvents([](Fixture& f) {
            DiagnosticHandlers& pbx = f.monitor.diagnose();
            pbx.msg_ruf(0, 1);
            f.clock.advanceSeconds(4);
            pbx.msg_ruf(0, 0);
            f.clock.advanceSeconds(60);
            pbx.msg_ruf(3, 1);
            f.clock.advanceSeconds(8);
            pbx.msg_ruf(3, 0);
        }) << false << QStringList{"rang 21 \"\" 09:07:05-09:07:09 4s caller \"\"",
                                   "rang 24 \"\" 09:08:09-09:08:17 8s caller \"\""};
    }
    void unansweredLineCallsAreMissed()
    {
        QFETCH(CallEvents, events);
        QFETCH(bool, card);
        QFETCH(QStringList, missed);
        Fixture f;
        f.isdn_karte = card;
        // Records every callMissed emission made while the row's events run.
        QSignalSpy spy(&f.monitor, &Monitor::callMissed);
        events(f);
        QCOMPARE(described<MissedCall>(spy), missed);
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
