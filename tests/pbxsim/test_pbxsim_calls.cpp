// Whole calls as the PBX reports them: the order of their events, the
// paths and lines they take, and the charge units they cost.

#include "TrafficRig.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace ev;
using pbxsim::Call;

namespace {

// True when no terminal, line or path is held; the cases use it to check that calls release
// everything they took.
bool nothingBusy(const pbxsim::CallTraffic& traffic)
{
    for (int t = 0; t < pbxsim::kTerminalCount; ++t) {
        if (traffic.isTerminalBusy(t))
            return false;
    }
    for (int i = 0; i < pbxsim::kLineCount; ++i) {
        if (traffic.isLineBusy(i))
            return false;
    }
    for (int i = 0; i < pbxsim::kPathCount; ++i) {
        if (traffic.isPathBusy(i))
            return false;
    }
    return true;
}

// "22: 0 2" = terminal 22 was switched to Amt 1 and Kanal 1.
QStringList columnsPerTerminal(const Events& events)
{
    QMap<int, QSet<int>> columns;
    for (const Event& e : events) {
        // Only switch-ons count. e.second is the terminal index 0..7, mapped back to 21..28. QMap
        // keeps the terminals in ascending order, so the list comes out in a fixed order.
        if (e.code == 2 && e.third == 1)
            columns[e.second + 21].insert(e.first);
    }
    QStringList out;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QList<int> sorted = it.value().values();
        // Sorted because QSet has no order.
        std::sort(sorted.begin(), sorted.end());
        QString line = QString::number(it.key()) + ':';
        for (int c : sorted)
            line += ' ' + QString::number(c);
        out.append(line);
    }
    return out;
}

QSet<int> tonePaths(const Events& events)
{
    QSet<int> paths;
    for (const Event& e : events) {
        // The first parameter of a tone event is the path the digits were dialled on.
        if (e.code == 6)
            paths.insert(e.first);
    }
    return paths;
}

} // namespace

class TestCalls : public QObject
{
    Q_OBJECT

private slots:
    void callSequence_data();
    void callSequence();
    void pathsAndLines_data();
    void pathsAndLines();
    void chargeUnits_data();
    void chargeUnits();
    void placedCallHoldsWhatItUses();
    void malformedCallsAreRefused();
    void scriptFinishesWhenItsCallsEnd();
    void fasterClockPlaysTheSameScript();
};

void TestCalls::callSequence_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Events>("expected");

    // Digits are dialled on Kanal1. Kanal1 is released only after the named line Amt2 is switched
    // on, and Amt2 stays on until the talk ends.
    QTest::newRow("outgoing, pulse, Amt 2")
        << "0 out 22 via 2 dial 0301 pulse talk 0.1"
        << Events {loop(22, true), matrix(Kanal1, 22, true), pulse(22, 0), pulse(22, 3), pulse(22, 0),
               pulse(22, 1), matrix(Amt2, 22, true), matrix(Kanal1, 22, false), matrix(Amt2, 22, false),
               loop(22, false)};
    // Without via the call takes Amt1, and tone digits are reported on path 0 instead of per
    // terminal.
    QTest::newRow("outgoing, tone, first free line")
        << "0 out 25 dial 12 tone talk 0.1"
        << Events {loop(25, true), matrix(Kanal1, 25, true), tone(0, 1), tone(0, 2), matrix(Amt1, 25, true),
               matrix(Kanal1, 25, false), matrix(Amt1, 25, false), loop(25, false)};
    // Ringing stops on both terminals only after 22 goes off-hook, and only then is Amt1 switched
    // to it.
    QTest::newRow("incoming, two ring, one answers")
        << "0 in 1 ring 21,22 after 0.1 answer 22 talk 0.1"
        << Events {ring(21, true), ring(22, true), loop(22, true), ring(21, false), ring(22, false),
               matrix(Amt1, 22, true), matrix(Amt1, 22, false), loop(22, false)};
    QTest::newRow("incoming, nobody answers")
        << "0 in 2 ring 27 after 0.1" << Events {ring(27, true), ring(27, false)};
    // The callee 24 is dialled as pulses 2 and 4. Kanal1 is switched to 24 after it answers, so
    // both ends share the path until both are released.
    QTest::newRow("internal, pulse")
        << "0 internal 21 to 24 after 0.1 talk 0.1"
        << Events {loop(21, true), matrix(Kanal1, 21, true), pulse(21, 2), pulse(21, 4), ring(24, true),
               loop(24, true), ring(24, false), matrix(Kanal1, 24, true), matrix(Kanal1, 21, false),
               matrix(Kanal1, 24, false), loop(21, false), loop(24, false)};
    QTest::newRow("internal, tone")
        << "0 internal 28 to 26 tone after 0.1 talk 0.1"
        << Events {loop(28, true), matrix(Kanal1, 28, true), tone(0, 2), tone(0, 6), ring(26, true),
               loop(26, true), ring(26, false), matrix(Kanal1, 26, true), matrix(Kanal1, 28, false),
               matrix(Kanal1, 26, false), loop(28, false), loop(26, false)};
}

void TestCalls::callSequence()
{
    QFETCH(QString, script);
    QFETCH(Events, expected);

    TrafficRig rig;
    QVERIFY(rig.ok);
    QVERIFY(rig.play(script));
    QCOMPARE(rig.reader.events(), expected);
    QVERIFY(rig.reader.framingOk());
    QCOMPARE(rig.reader.leftoverBytes(), 0);
    QVERIFY(nothingBusy(rig.traffic));

    // Dialled like a person, not in one burst.
    const Events& events = rig.reader.events();
    // Only neighbouring digit events of the same kind are compared, so the first digit after a
    // switching event is not checked.
    for (qsizetype i = 1; i < events.size(); ++i) {
        if ((events[i].code == 5 || events[i].code == 6) && events[i].code == events[i - 1].code) {
            const qint64 gap = rig.reader.arrivalsMs()[i] - rig.reader.arrivalsMs()[i - 1];
            QVERIFY2(gap >= 100, qPrintable(QStringLiteral("digits %1 ms apart").arg(gap)));
        }
    }
}

void TestCalls::pathsAndLines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QSet<int>>("tonePaths");
    QTest::addColumn<QList<int>>("skippedLines");

    QTest::newRow("all at once: two lines, three paths")
        << "0 out 21 dial 1 talk 0.3\n"
           "0 out 22 dial 2 tone talk 0.3\n"
           "0 out 23 dial 3 talk 0.3\n"
           "0 internal 24 to 25 after 0.1 talk 0.3\n"
           "0 internal 26 to 27 after 0.1 talk 0.3\n"
           "0 in ring 28 after 0.1 answer 28 talk 0.1\n"
        << QStringList {"21: 0 2", "22: 1 3", "24: 4", "25: 4"} << QSet<int> {1} << QList<int> {3, 5, 6};
    // By 0.5 s, 21 has connected to Amt1 and given back Kanal1. So 22 reuses Kanal1, which is why
    // its tones are on path 0, but must take Amt2, and the internal call gets Kanal2.
    QTest::newRow("path free after connect, line held until hang-up")
        << "0 out 21 dial 1 talk 1\n"
           "0.5 out 22 dial 2 tone talk 0.2\n"
           "0.5 internal 23 to 24 after 0.1 talk 0.1\n"
        << QStringList {"21: 0 2", "22: 1 2", "23: 3", "24: 3"} << QSet<int> {0} << QList<int> {};
    QTest::newRow("busy terminals take no other call")
        << "0 out 21 via 1 dial 1 talk 0.5\n"
           "0.1 in 2 ring 21,22 answer 22 talk 0.1\n"
           "0.1 internal 23 to 21 talk 0.1\n"
           "0.2 out 21 dial 5 talk 0.1\n"
           "0.2 in 2 ring 22 after 0.1 answer 22 talk 0.1\n"
        << QStringList {"21: 0 2", "22: 1"} << QSet<int> {} << QList<int> {2, 3, 4};
    QTest::newRow("named line busy")
        << "0 in 1 ring 21 after 0.5\n"
           "0.1 out 22 via 1 dial 1 talk 0.1\n"
           "0.1 out 23 dial 1 talk 0.1\n"
        << QStringList {"23: 1 2"} << QSet<int> {} << QList<int> {2};
}

void TestCalls::pathsAndLines()
{
    QFETCH(QString, script);
    QFETCH(QStringList, columns);
    QFETCH(QSet<int>, tonePaths);
    QFETCH(QList<int>, skippedLines);

    TrafficRig rig;
    QVERIFY(rig.ok);
    rig.traffic.setSpeed(TrafficRig::kFastSpeed);
    QSignalSpy skipped(&rig.traffic, &pbxsim::CallTraffic::callSkipped);
    QVERIFY(rig.play(script));

    QCOMPARE(columnsPerTerminal(rig.reader.events()), columns);
    QCOMPARE(::tonePaths(rig.reader.events()), tonePaths);
    QList<int> skippedAt;
    // First argument of each callSkipped emission, in the order they were emitted.
    for (const QList<QVariant>& args : skipped)
        skippedAt.append(args.at(0).toInt());
    QCOMPARE(skippedAt, skippedLines);
    QVERIFY(nothingBusy(rig.traffic));
}

void TestCalls::chargeUnits_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("unitMs");
    QTest::addColumn<int>("expected");
    // Rows that watch the count grow run slowly enough that the watcher
    // sees it between two units even when the machine is busy.
    QTest::addColumn<int>("speed");

    const int fast = TrafficRig::kFastSpeed;
    // Units are talk time divided by the unit, rounded up: 1 s / 250 ms = 4, 0.6 s gives 3, two
    // 0.3 s calls give 2 + 2, and 0.1 s under a 10 s unit still costs 1.
    QTest::newRow("outgoing, four intervals") << "0 out 23 dial 1 talk 1" << 250 << 4 << 2;
    QTest::newRow("outgoing, a started interval counts") << "0 out 23 dial 1 talk 0.6" << 250 << 3 << 1;
    QTest::newRow("outgoing, shorter than a unit") << "0 out 23 dial 1 talk 0.1" << 10000 << 1 << fast;
    QTest::newRow("outgoing, two calls add up")
        << "0 out 23 dial 1 talk 0.3\n0.5 out 23 dial 2 talk 0.3" << 250 << 4 << 1;
    QTest::newRow("incoming costs nothing") << "0 in ring 23 after 0.1 answer 23 talk 1" << 250 << 0 << fast;
    QTest::newRow("internal costs nothing") << "0 internal 23 to 24 after 0.1 talk 1" << 250 << 0 << fast;
}

void TestCalls::chargeUnits()
{
    QFETCH(QString, script);
    QFETCH(int, unitMs);
    QFETCH(int, expected);
    QFETCH(int, speed);
    const int terminal = 2; // 23

    TrafficRig rig;
    QVERIFY(rig.ok);
    rig.traffic.setSpeed(speed);
    rig.traffic.setUnitIntervalMs(unitMs);
    QSignalSpy finished(&rig.traffic, &pbxsim::CallTraffic::scriptFinished);
    QVERIFY(rig.traffic.playScript(script) != 0);

    // Counted while the line is held, not added up at the end.
    if (expected >= 3) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                const int units = rig.traffic.units(terminal);
                return units > 0 && units < expected && rig.traffic.isLineBusy(0);
            },
            5000));
    }
    QVERIFY(finished.wait(10000));
    // Every other terminal must stay at 0 units.
    for (int t = 0; t < pbxsim::kTerminalCount; ++t)
        QCOMPARE(int(rig.traffic.units(t)), t == terminal ? expected : 0);
}

void TestCalls::placedCallHoldsWhatItUses()
{
    TrafficRig rig;
    QVERIFY(rig.ok);
    pbxsim::OutgoingCall call;
    call.terminal = 2;
    call.line = 1;
    call.digits = "5";
    call.talkMs = 600;

    // What the call holds as each of its events goes out, so a host that
    // reads late on a busy machine still sees the state of that moment.
    struct Held
    {
        bool path;
        bool line;
        bool terminal;
    };
    QList<Held> heldAtEvent;
    connect(&rig.traffic, &pbxsim::CallTraffic::eventReported, this, [&] {
        heldAtEvent.append({rig.traffic.isPathBusy(0), rig.traffic.isLineBusy(1), rig.traffic.isTerminalBusy(2)});
    });

    QVERIFY(rig.traffic.placeCall(call));
    QVERIFY(rig.traffic.isTerminalBusy(2) && rig.traffic.isLineBusy(1) && rig.traffic.isPathBusy(0));
    QVERIFY(!rig.traffic.isLineBusy(0) && !rig.traffic.isPathBusy(1));
    // Placing the same call again is refused while its terminal and line are held.
    QVERIFY(!rig.traffic.placeCall(call));

    QVERIFY(QTest::qWaitFor([&] { return rig.reader.events().contains(loop(23, false)); }, 30000));
    QVERIFY(nothingBusy(rig.traffic));
    // One snapshot per reported event, so entry i of heldAtEvent belongs to event i at the host.
    QCOMPARE(heldAtEvent.size(), rig.reader.events().size());

    // At the end of the talk: the path went back once the line connected,
    // line and terminal are still held.
    const qsizetype connects = rig.reader.events().indexOf(matrix(Amt2, 23, true));
    const qsizetype talkEnds = rig.reader.events().indexOf(matrix(Amt2, 23, false));
    QVERIFY(connects >= 0 && talkEnds > connects);
    const Held held = heldAtEvent.at(talkEnds);
    QVERIFY(!held.path);
    QVERIFY(held.line && held.terminal);
}

void TestCalls::malformedCallsAreRefused()
{
    pbxsim::OutgoingCall noSuchTerminal;
    noSuchTerminal.terminal = 8;
    noSuchTerminal.digits = "1";
    pbxsim::OutgoingCall letters;
    letters.digits = "12a";
    pbxsim::OutgoingCall noSuchLine;
    noSuchLine.digits = "1";
    noSuchLine.line = 2;
    pbxsim::IncomingCall answeredElsewhere;
    answeredElsewhere.ringing = {1, 2};
    answeredElsewhere.answeredBy = 3;
    pbxsim::IncomingCall ringsTwice;
    ringsTwice.ringing = {1, 1};
    pbxsim::InternalCall callsItself;
    callsItself.from = callsItself.to = 4;

    TrafficRig rig;
    QVERIFY(rig.ok);
    for (const Call& call :
        {Call {noSuchTerminal}, Call {letters}, Call {noSuchLine}, Call {answeredElsewhere}, Call {ringsTwice},
            Call {callsItself}})
        QVERIFY(!rig.traffic.placeCall(call));
    QVERIFY(nothingBusy(rig.traffic));
    // After the refusals the rig still plays a script. led 1 reports as code 7 with value 1, and
    // no event from the refused calls comes before it.
    QVERIFY(rig.play(QStringLiteral("0 led 1")));
    QCOMPARE(rig.reader.events(), Events {value(7, 1)});
}

void TestCalls::scriptFinishesWhenItsCallsEnd()
{
    TrafficRig rig;
    QVERIFY(rig.ok);
    rig.traffic.setSpeed(TrafficRig::kFastSpeed);
    QSignalSpy finished(&rig.traffic, &pbxsim::CallTraffic::scriptFinished);

    // The longer script starts first but ends second, so the finished signals come in order of
    // ending, not of starting.
    const int longer = rig.traffic.playScript(QStringLiteral("0 out 21 dial 1 talk 0.8"));
    const int shorter = rig.traffic.playScript(QStringLiteral("0.1 led 1"));
    pbxsim::ScriptError error;
    // A script with an unknown command is refused whole: playScript returns 0, and error gives the
    // failing line counted from 1.
    QCOMPARE(rig.traffic.playScript(QStringLiteral("0 led 1\n1 bogus"), &error), 0);
    QCOMPARE(error.lineNumber, 2);
    QVERIFY(longer != 0 && shorter != 0 && longer != shorter);

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
    QCOMPARE(finished.at(0).at(0).toInt(), shorter);
    QCOMPARE(finished.at(1).at(0).toInt(), longer);
    QVERIFY(nothingBusy(rig.traffic));
    // The call's seven events and the led event make eight, and the last to arrive must be the
    // call's hang-up.
    QVERIFY(rig.reader.waitForEvents(8));
    QCOMPARE(rig.reader.events().last(), loop(21, false));
}

// Tests rely on a faster clock giving the same events, only sooner.
void TestCalls::fasterClockPlaysTheSameScript()
{
    TrafficRig rig;
    QVERIFY(rig.ok);
    rig.traffic.setSpeed(20);
    QElapsedTimer took;
    took.start();
    // At speed 20, 10 s of script is 500 ms of wall time. The bound allows a little less and much
    // more.
    QVERIFY(rig.play(QStringLiteral("0 led 1\n10 led 2\n10 door 1")));
    const qint64 ms = took.elapsed();
    QVERIFY2(ms >= 450 && ms < 5000, qPrintable(QStringLiteral("10 s on the clock took %1 ms").arg(ms)));
    QCOMPARE(rig.reader.events(), (Events {value(7, 1), value(7, 2), value(9, 1)}));
}

QTEST_GUILESS_MAIN(TestCalls)
#include "test_pbxsim_calls.moc"
