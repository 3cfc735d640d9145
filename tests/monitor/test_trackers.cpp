// The connection-path and terminal trackers: the rules most likely to go wrong.
#include "clock.h"
#include "cla_teg.h"
#include "cla_tivb.h"

#include <QTest>
#include <memory>

using namespace tarvo;

namespace {

// Drives the path tracker cla_tivb and the terminal tracker cla_teg from a ManualClock, so a test
// can move time by exact seconds or step the wall clock by itself, with kStart as the instant
// every clock starts from. Paths builds five path records numbered 0 to 4 on one clock. Terminal
// binds a cla_teg to a context whose callbacks supply the minimum duration, count charge queries
// and collect every logged call. Each _data slot names rows whose columns its test slot fetches in
// the same order. Every test builds its own clock and trackers, so no state carries over between
// tests.
const QDateTime kStart(QDate(2003, 3, 5), QTime(9, 7, 5));

struct Paths {
    explicit Paths(ManualClock& clock)
    {
        for (int i = 0; i < 5; ++i) {
            owned[std::size_t(i)] = std::make_unique<cla_tivb>(clock);
            owned[std::size_t(i)]->nummer = i;
            // reset runs only after nummer is assigned, so every record starts its test freshly
            // reset under its final number.
            owned[std::size_t(i)]->reset();
        }
    }
    cla_tivb& at(int nummer) { return *owned[std::size_t(nummer)]; }
    // Matrix numbering: A0, A1, I0, I1, I2.
    std::array<cla_tivb*, 5> byColumn() { return {&at(3), &at(4), &at(0), &at(1), &at(2)}; }
    // unique_ptr keeps each record at a fixed address, so references from at and byColumn stay
    // valid for as long as the Paths lives.
    std::array<std::unique_ptr<cla_tivb>, 5> owned;
};

// A terminal with a call-end environment that records what it logged.
struct Terminal {
    // The context's lambdas capture this, so a Terminal must stay where it was built; kontext is
    // bound before Init runs.
    explicit Terminal(ManualClock& c)
    {
        kontext.clock = &c;
        kontext.mindestdauer = [this] { return mindestdauer; };
        // Counts the query and then runs duringQuery, which lets a test act inside the charge
        // query's wait.
        kontext.lies_kosten = [this] { ++queries; if (duringQuery) duringQuery(); };
        // Stores a copy, so later changes to teg leave earlier log entries as they were.
        kontext.protokolliere = [this](const cla_teg& t) { logged.push_back(t); };
        teg.bind(kontext);
        teg.Init();
    }
    TerminalContext kontext;
    cla_teg teg;
    // Read through the callback at query time, so a test may set it after construction.
    std::int16_t mindestdauer = 0;
    int queries = 0;
    std::function<void()> duringQuery;
    std::vector<cla_teg> logged;
};

} // namespace

class TestTrackers : public QObject {
    Q_OBJECT

private slots:
    // An idle path given start(1) fills device, date and begin from the clock and leaves the
    // direction text set before it; a second start on the running record changes neither eg nor
    // startzeit.
    void pathStartShowsItsColumn()
    {
        ManualClock clock(kStart);
        Paths paths(clock);
        cla_tivb& i0 = paths.at(0);
        i0.setText(TivbRow::Richtung, QStringLiteral("Out"));
        i0.start(1);
        QCOMPARE(i0.text(TivbRow::Geraet), QStringLiteral(" 22"));
        QCOMPARE(i0.text(TivbRow::Datum), QStringLiteral("05.03.2003"));
        QCOMPARE(i0.text(TivbRow::Beginn), QStringLiteral("09:07:05"));
        QCOMPARE(i0.text(TivbRow::Richtung), QStringLiteral("Out")); // kept
        // A running record is not restarted.
        clock.advanceSeconds(30);
        i0.start(5);
        QCOMPARE(i0.eg, std::int16_t(1));
        QCOMPARE(i0.startzeit, kStart);
    }

    void haltShowsEndAndDuration_data()
    {
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dauer");
        QTest::addColumn<qint64>("wallStep"); // the wall clock is set by this much during the call
        // A lone flash key ends with status 0 and no device text; a digit dialled after it keeps
        // the record with status 2.
        QTest::newRow("flash key only: discarded") << "R" << 30LL << 0 << "" << 0LL;
        QTest::newRow("flash then digit: kept") << "R1" << 30LL << 2 << "00:00:30" << 0LL;
        // 90184 s is 25 h 3 min 4 s, yet the duration shows 01:03:04, so the hour field does not
        // carry whole days.
        QTest::newRow("25 h 3 min 4 s shows hours beyond days") << "0301" << 90184LL << 2 << "01:03:04" << 0LL;
        // A wall-clock step during the call leaves the shown 30 s unchanged in both directions.
        QTest::newRow("wall clock set back 5 min") << "0301" << 30LL << 2 << "00:00:30" << -300LL;
        QTest::newRow("wall clock set 3 days on") << "0301" << 30LL << 2 << "00:00:30" << 3 * 86400LL;
    }
    void haltShowsEndAndDuration()
    {
        QFETCH(QString, wahl);
        QFETCH(qint64, seconds);
        QFETCH(int, status);
        QFETCH(QString, dauer);
        QFETCH(qint64, wallStep);
        ManualClock clock(kStart);
        Paths paths(clock);
        cla_tivb& a0 = paths.at(3);
        a0.start(0);
        a0.wahl = wahl;
        // Half the time passes, then only the wall clock jumps by wallStep, then the rest passes;
        // for 90184 that is 45092 plus 45092 s, so the elapsed total is always seconds.
        clock.advanceSeconds(seconds / 2);
        clock.set(clock.now().addSecs(wallStep));
        clock.advanceSeconds(seconds - seconds / 2);
        a0.halt();
        QCOMPARE(a0.status, status);
        QCOMPARE(a0.text(TivbRow::Dauer), dauer);
        // Device text is empty exactly when the record was discarded.
        QCOMPARE(a0.text(TivbRow::Geraet).isEmpty(), status == 0);
    }

    // Halting a path that never started puts the current time of day into both Ende and Dauer.
    void haltOfAPathNeverStartedShowsTheTimeOfDay()
    {
        ManualClock clock(kStart);
        Paths paths(clock);
        paths.at(4).halt();
        QCOMPARE(paths.at(4).text(TivbRow::Ende), QStringLiteral("09:07:05"));
        QCOMPARE(paths.at(4).text(TivbRow::Dauer), QStringLiteral("09:07:05"));
    }

    void transferto_data()
    {
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<QString>("richtungAfter");
        // Dialled digits turn the target's direction text to Out; with nothing dialled it keeps
        // its In.
        QTest::newRow("digits dialled: Out") << "0301234" << "Out";
        QTest::newRow("nothing dialled: direction kept") << "" << "In";
    }
    void transferto()
    {
        QFETCH(QString, wahl);
        QFETCH(QString, richtungAfter);
        ManualClock clock(kStart);
        Paths paths(clock);
        cla_tivb& i1 = paths.at(1);
        cla_tivb& a1 = paths.at(4);
        i1.start(2);
        i1.wahl = wahl;
        i1.setText(TivbRow::Wahl, wahl);
        clock.advanceSeconds(20);
        a1.start(2);
        a1.richtung = 0;
        a1.setText(TivbRow::Richtung, QStringLiteral("In"));
        // Moves i1's call into byColumn()[1], which is A1 (nummer 4): A1 becomes Uebernommen with
        // i1's start time, begin and Wahl text, and i1 is freed with empty device text.
        i1.transferto(1, paths.byColumn());
        QCOMPARE(a1.status, int(cla_tivb::Uebernommen));
        QCOMPARE(a1.startzeit, kStart);
        QCOMPARE(a1.text(TivbRow::Beginn), QStringLiteral("09:07:05"));
        QCOMPARE(a1.text(TivbRow::Wahl), wahl);
        QCOMPARE(a1.text(TivbRow::Richtung), richtungAfter);
        QCOMPARE(i1.status, int(cla_tivb::Frei));
        QCOMPARE(i1.text(TivbRow::Geraet), QString());
        // The moved call is timed from its own start.
        clock.advanceSeconds(10);
        a1.halt();
        // Timed from i1's start: 20 s before the transfer plus 10 s after gives 30 s.
        QCOMPARE(a1.text(TivbRow::Dauer), QStringLiteral("00:00:30"));
        // Out of range: nothing at all, the source not even reset.
        i1.start(3);
        // Index 7 lies beyond the five columns, so i1 keeps running.
        i1.transferto(7, paths.byColumn());
        QCOMPARE(i1.status, int(cla_tivb::Laeuft));
    }

    // The line seized within the first minute after the internal path is
    // the call's begin; later, the first begin stays.
    void beginMovesToTheLineWithinTheFirstMinute_data()
    {
        QTest::addColumn<int>("lineAfter");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("wallStep"); // the wall clock is set by this much in between
        QTest::newRow("20 s") << 20 << true << 0;
        QTest::newRow("59 s") << 59 << true << 0;
        QTest::newRow("1 min 10 s") << 70 << false << 0;
        // 3630 s is 1 h 0 min 30 s; its minute field is 0, so the begin moves just as it would
        // after 30 s.
        QTest::newRow("1 h 0 min 30 s: only the minute counts") << 3630 << true << 0;
        QTest::newRow("20 s, wall clock set back 5 min") << 20 << true << -300;
        // The wall clock advances only 70 − 60 = 10 s, yet the begin stays, so the one-minute
        // check uses monotonic time; a begin that does move takes the stepped wall time, as the
        // final comparison expects.
        QTest::newRow("1 min 10 s, wall clock set back 1 min") << 70 << false << -60;
    }
    void beginMovesToTheLineWithinTheFirstMinute()
    {
        QFETCH(int, lineAfter);
        QFETCH(bool, moved);
        QFETCH(int, wallStep);
        ManualClock clock(kStart);
        Terminal t(clock);
        t.teg.start();
        clock.advanceSeconds(lineAfter);
        clock.set(clock.now().addSecs(wallStep));
        t.teg.start();
        QCOMPARE(*t.teg.beginn, moved ? kStart.addSecs(lineAfter + wallStep) : kStart);
    }

    void loggingFilter_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("mindestdauer");
        QTest::addColumn<bool>("logged");
        // The duration's minutes and seconds are compared with mindestdauer: 12 s against 10 is
        // logged.
        QTest::newRow("0:12 with 10") << 12LL << 10 << true;
        QTest::newRow("0:12 with 15") << 12LL << 15 << false;
        // The minimum itself passes, so the comparison is inclusive.
        QTest::newRow("0:15 with 15: exactly the minimum") << 15LL << 15 << true;
        QTest::newRow("0:00 with 0") << 0LL << 0 << true;
        // 1 min 3 s is logged against 15 because a nonzero minute passes regardless of the
        // seconds.
        QTest::newRow("1:03 with 15") << 63LL << 15 << true;
        // 3605 s is 1 h 0 min 5 s; with hours ignored only 5 s is left, below 10, so nothing is
        // logged.
        QTest::newRow("1:00:05 with 10: hours are not looked at") << 3605LL << 10 << false;
    }
    void loggingFilter()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, mindestdauer);
        QFETCH(bool, logged);
        ManualClock clock(kStart);
        Terminal t(clock);
        t.mindestdauer = std::int16_t(mindestdauer);
        t.teg.start();
        // While amt0 holds the line, ende neither logs nor queries the charge.
        t.teg.amt0 = true;
        clock.advanceSeconds(seconds);
        t.teg.ende();
        QVERIFY(t.logged.empty()); // still on the line: the call goes on
        QCOMPARE(t.queries, 0);
        // Once the line is free, ende queries exactly once, sets status 2 and applies the filter.
        t.teg.amt0 = false;
        t.teg.ende();
        QCOMPARE(t.queries, 1);
        QCOMPARE(t.teg.status, 2);
        QCOMPARE(t.logged.size(), std::size_t(logged ? 1 : 0));
    }

    // The call's length comes from the monotonic clock, its begin from the
    // wall clock: a step of the wall clock during the call changes neither.
    void wallClockStepDuringACall_data()
    {
        QTest::addColumn<qint64>("wallStep");
        QTest::newRow("set back 5 min") << -300LL;
        QTest::newRow("set back 3 days") << -3 * 86400LL;
        QTest::newRow("set 3 days on") << 3 * 86400LL;
    }
    void wallClockStepDuringACall()
    {
        QFETCH(qint64, wallStep);
        ManualClock clock(kStart);
        Terminal t(clock);
        t.mindestdauer = 10;
        t.teg.start();
        // 40 s plus 50 s on the monotonic clock give the expected 90 s, with the wall step in
        // between.
        clock.advanceSeconds(40);
        clock.set(clock.now().addSecs(wallStep));
        clock.advanceSeconds(50);
        t.teg.ende();
        QCOMPARE(t.logged.size(), std::size_t(1));
        QCOMPARE(t.logged[0].dauer, std::optional<qint64>(90));
        QCOMPARE(t.logged[0].beginn, std::optional<QDateTime>(kStart));
    }

    // Ringing at the same terminal, handled inside the charge query's wait,
    // resets the terminal for what comes next; the ended call is logged as
    // it was, priced with the counter that arrived during the wait.
    void ringingDuringTheChargeQueryKeepsTheEndedCall_data()
    {
        QTest::addColumn<bool>("nextCallBegins");
        QTest::newRow("ringing") << false;
        QTest::newRow("ringing, answered at once") << true;
    }
    void ringingDuringTheChargeQueryKeepsTheEndedCall()
    {
        QFETCH(bool, nextCallBegins);
        ManualClock clock(kStart);
        Terminal t(clock);
        t.teg.alias = QStringLiteral("Büro");
        t.teg.kosten = 130;
        t.teg.start();
        t.teg.dir = true;
        t.teg.wahl = QStringLiteral("0301");
        clock.advanceSeconds(90);
        // Runs inside ende's charge query: the counter rises to 136 and the terminal is reset, and
        // optionally restarted, before the log callback; the logged copy still holds the ended
        // call's begin, 90 s duration, dir, wahl, alias and its start-time counter of 130.
        t.duringQuery = [&t, nextCallBegins] {
            t.teg.kosten = 136;
            t.teg.reset();
            if (nextCallBegins)
                t.teg.start();
        };
        t.teg.ende();

        QCOMPARE(t.logged.size(), std::size_t(1));
        const cla_teg& call = t.logged[0];
        QCOMPARE(call.beginn, std::optional<QDateTime>(kStart));
        QCOMPARE(call.dauer, std::optional<qint64>(90));
        QVERIFY(call.dir);
        QCOMPARE(call.wahl, QStringLiteral("0301"));
        QCOMPARE(call.alias, QStringLiteral("Büro"));
        QCOMPARE(call.kostensav, 130);
        QCOMPARE(call.kosten, 136);
        // The terminal itself holds only what came after.
        QCOMPARE(t.teg.status, nextCallBegins ? 1 : 0);
        QVERIFY(!t.teg.dir);
        QVERIFY(t.teg.wahl.isEmpty());
        QCOMPARE(t.teg.beginn.has_value(), nextCallBegins);
    }

    // A release without a new begin logs the call again, now longer.
    void secondReleaseLogsAgain()
    {
        ManualClock clock(kStart);
        Terminal t(clock);
        t.teg.start();
        clock.advanceSeconds(30);
        t.teg.ende();
        clock.advanceSeconds(10);
        // No start in between, so the second log measures from the same begin: 30 + 10 = 40 s.
        t.teg.ende();
        QCOMPARE(t.logged.size(), std::size_t(2));
        QCOMPARE(t.logged[0].dauer, std::optional<qint64>(30));
        QCOMPARE(t.logged[1].dauer, std::optional<qint64>(40));
        QCOMPARE(t.teg.dauer, std::optional<qint64>(40));
    }

    void releaseWithoutBeginLogsNothing()
    {
        ManualClock clock(kStart);
        Terminal t(clock);
        // Without a begin, ende logs nothing and leaves dauer empty.
        t.teg.ende();
        QVERIFY(t.logged.empty());
        QVERIFY(!t.teg.dauer);
    }

    void resetKeepsACallInProgress()
    {
        ManualClock clock(kStart);
        Terminal t(clock);
        t.teg.start();
        t.teg.ivb0 = true;
        t.teg.amt0 = true;
        t.teg.wahl = QStringLiteral("123");
        // With ivb0 or amt0 still set, reset keeps status 1 and the dialled digits, and
        // returnstatus lists the active flags.
        t.teg.reset();
        QCOMPARE(t.teg.status, 1);
        QCOMPARE(t.teg.wahl, QStringLiteral("123"));
        QCOMPARE(t.teg.returnstatus(), QStringLiteral("I0 A0 "));
        t.teg.ivb0 = t.teg.amt0 = false;
        // With both flags clear, reset returns to status 0 and clears the begin.
        t.teg.reset();
        QCOMPARE(t.teg.status, 0);
        QVERIFY(!t.teg.beginn);
        QCOMPARE(t.teg.returnstatus(), QString());
    }

    void startAfterAnEndedCallSnapshotsTheCounter()
    {
        ManualClock clock(kStart);
        Terminal t(clock);
        t.teg.kosten = 130;
        t.teg.start();
        // start copies the current counter into kostensav.
        QCOMPARE(t.teg.kostensav, 130);
        t.teg.ende();
        t.teg.kosten = 136;
        t.teg.wahl = QStringLiteral("99");
        // Starting after an ended call resets the terminal first, so the old wahl is cleared and
        // the new counter is taken.
        t.teg.start();
        QCOMPARE(t.teg.kostensav, 136);
        QCOMPARE(t.teg.wahl, QString()); // the ended call was reset first
    }
};

// Runs the slots under a core application with no GUI.
QTEST_GUILESS_MAIN(TestTrackers)
#include "test_trackers.moc"
