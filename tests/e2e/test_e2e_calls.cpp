// Calls played by the simulated PBX over a real pseudo-terminal: what the
// grid, the call log and the event list show, and the charge query after
// the line is released.
#include "clock.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/PbxSimulator.h"
#include "program.h"
#include "prompts.h"
#include "qt_serial_device.h"
#include "call_traffic_rig.h"
#include "settings_backend.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace tarvo;

namespace {

struct Rig : test::CallTrafficRig {
    Rig()
    {
        started = startWithCallLog({{QStringLiteral("Aliasnamen/Endgerät 22"), QStringLiteral("Büro")}});
        // Each change of the event list copies the whole list, so `events` always holds the list's
        // current lines rather than a record of earlier ones; the connection is made only when the
        // program has started.
        if (started)
            QObject::connect(&program->monitor().events(), &EventList::changed,
                             [this] { events = program->monitor().events().lines(); });
    }

    bool started = false;
    QStringList events;
};

// The length is given explicitly because the bytes contain NULs; built from the literal alone, the
// array would end at the first zero byte.
const QByteArray kChargeQuery("\x81\x06\x00\x00", 4);

// Joins the texts of every row of one tivb column with '|', so a column whose rows are all empty
// reads as bars only, one fewer than the rows.
QString column(Program& p, int nummer)
{
    QStringList texts;
    // Rows are walked by index and cast to TivbRow, so the order of the texts follows the enum's
    // order from 0 up to kTivbRows.
    for (int row = 0; row < kTivbRows; ++row)
        texts << p.monitor().tivb(nummer).text(static_cast<TivbRow>(row));
    return texts.join(QLatin1Char('|'));
}

} // namespace

class TestE2eCalls : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test slot, so every Rig starts without TARVO_COM1 in the environment.
    void init() { qunsetenv("TARVO_COM1"); }

    void outgoingCall()
    {
        Rig rig;
        // On failure the message is the simulator's error string, which tells why the rig could
        // not start.
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QVERIFY(rig.program->startup(rig.ui));
        // Checked after startup: starting the program is expected to leave the simulator in
        // diagnostic mode.
        QVERIFY(rig.sim.diagnosticMode());
        Program& p = *rig.program;

        // Counts every event the simulated traffic reports while the script plays; it is checked
        // only at the end, as a sign that the call produced a stream of messages.
        QSignalSpy reported(&rig.traffic, &pbxsim::CallTraffic::eventReported);
        QVERIFY(rig.traffic.playScript(QStringLiteral("0 out 22 via 1 dial 0301 pulse talk 3")) != 0);
        // During the call: the line carries the dialled call, marked Out.
        QTRY_COMPARE_WITH_TIMEOUT(p.monitor().tivb(3).status, int(cla_tivb::Uebernommen), 5000);
        QVERIFY2(QRegularExpression(QStringLiteral("^ 22\\|Out\\|0301\\|\\d\\d\\.\\d\\d\\.\\d{4}\\|\\d\\d:\\d\\d:\\d\\d\\|\\|$"))
                     .match(column(p, 3)).hasMatch(),
                 qPrintable(column(p, 3)));
        QCOMPARE(column(p, 0), QStringLiteral("||||||")); // Kanal 1 handed its call over
        QCOMPARE(p.monitor().lineLamps().lamp(0).colour, LineLamps::Colour::Red);
        // The simulator's record of received bytes is emptied here, so the later check for the
        // charge query sees only what came after the call was taken over.
        rig.sim.clearRecord();

        // The single event line appears when the call ends; 8 s leaves room for dialling and the 3
        // s of talk.
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, 8000);
        QCOMPARE(p.monitor().tivb(3).status, int(cla_tivb::Beendet));
        // Once the call is finished, the end time and a duration of 2 to 5 s are filled in, which
        // allows for timing slack around the 3 s of talk.
        QVERIFY(QRegularExpression(QStringLiteral("^ 22\\|Out\\|0301\\|[0-9.]{10}\\|[0-9:]{8}\\|[0-9:]{8}\\|00:00:0[2-5]$"))
                    .match(column(p, 3)).hasMatch());
        QCOMPARE(p.monitor().lineLamps().lamp(0).colour, LineLamps::Colour::Green);
        // The charge query went out after the line was released.
        QVERIFY(rig.sim.received().contains(kChargeQuery));

        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d 22 Out 0301$")).match(rig.events[0]).hasMatch(),
                 qPrintable(rig.events[0]));
        const QStringList lines = rig.callLogLines();
        QCOMPARE(lines.size(), 1);
        // In the call log, terminal 22 shows its alias "Büro", followed by eleven blanks of
        // padding, the duration, the direction, a charge of 00,00 and the dialled number.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d 22: Büro {11} "
                                                   "00:00:0[2-5] Out 00,00 0301$"))
                     .match(lines[0]).hasMatch(),
                 qPrintable(lines[0]));
        QVERIFY(reported.size() > 8);
    }

    void incomingCall()
    {
        Rig rig;
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QVERIFY(rig.program->startup(rig.ui));
        Program& p = *rig.program;

        QVERIFY(rig.traffic.playScript(QStringLiteral("0 in 2 ring 23,24 after 1 answer 23 talk 2")) != 0);
        // While it rings, the idle line lamps blink.
        QTRY_VERIFY_WITH_TIMEOUT(p.monitor().lineLamps().lamp(1).blinking, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(p.monitor().tivb(4).status, int(cla_tivb::Laeuft), 5000);
        QVERIFY(!p.monitor().lineLamps().lamp(1).blinking);
        // With no caller number known, the number row reads "(ankommend)".
        QVERIFY2(QRegularExpression(QStringLiteral("^ 23\\|In\\|\\(ankommend\\)\\|[0-9.]{10}\\|[0-9:]{8}\\|\\|$"))
                     .match(column(p, 4)).hasMatch(),
                 qPrintable(column(p, 4)));

        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, 8000);
        // "In" is padded to the width of "Out", hence the two blanks; an incoming call without a
        // caller number is logged as Unbekannt.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d 23 In  Unbekannt$")).match(rig.events[0]).hasMatch(),
                 qPrintable(rig.events[0]));
        const QStringList lines = rig.callLogLines();
        QCOMPARE(lines.size(), 1);
        // Left unanchored at the start, since only the tail matters here: terminal 23 has no
        // alias, so seventeen blanks follow its colon, and the 2 s of talk may show as 1 to 3 s.
        QVERIFY2(QRegularExpression(QStringLiteral(" 23: {17}00:00:0[1-3] In  00,00 Unbekannt$")).match(lines[0]).hasMatch(),
                 qPrintable(lines[0]));
        QCOMPARE(p.monitor().tivb(4).status, int(cla_tivb::Beendet));
        QVERIFY(p.monitor().tivb(4).text(TivbRow::Dauer).startsWith(QStringLiteral("00:00:0")));
    }

    // A touched cable puts a stray byte or three on the line; once the line
    // has been quiet, the calls that follow are all logged again.
    void callsAfterLineNoiseAreLogged()
    {
        Rig rig;
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QVERIFY(rig.program->startup(rig.ui));
        rig.traffic.setSpeed(4);
        // Counts the messages the receiver throws away; each noise must be dropped before the next
        // call is played, so that call's bytes are not framed together with it.
        QSignalSpy dropped(&rig.program->receiver(), &Receiver::messageDropped);
        const QList<QByteArray> noises{QByteArray("\x55", 1), QByteArray("\x55\xAA", 2), QByteArray("\x03\xDD\x02", 3)};
        for (int i = 0; i < noises.size(); ++i) {
            rig.sim.sendRaw(noises[i]);
            QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), i + 1, 3000);
            QVERIFY(rig.play(QStringLiteral("0 out 2%1 via 1 dial 01 tone talk 0.5").arg(i + 1), 8000));
            QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), i + 1, 3000);
            QVERIFY2(rig.events[i].contains(QStringLiteral(" 2%1 Out 01").arg(i + 1)), qPrintable(rig.events[i]));
        }
        // One call-log line per call, so all three calls after the noises were written.
        QCOMPARE(rig.callLogLines().size(), noises.size());
    }

    // Noise on a busy line: calls a few hundred milliseconds apart, their
    // messages 10 ms apart, and a stray byte or three just before the first.
    // That call may be lost, but the pause after it ends the shifted
    // framing, so every later call is logged.
    void callsAfterNoiseOnABusyLineAreLogged_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::newRow("one byte") << QByteArray("\x55", 1);
        QTest::newRow("three bytes") << QByteArray("\x03\xDD\x02", 3);
    }

    void callsAfterNoiseOnABusyLineAreLogged()
    {
        QFETCH(QByteArray, noise);
        constexpr int kStepMs = 10;
        constexpr int kCalls = 4;
        Rig rig;
        QVERIFY2(rig.started, qPrintable(rig.sim.errorString()));
        QVERIFY(rig.program->startup(rig.ui));
        // Every step of the simulated calls takes 10 ms, so their messages follow each other
        // closely.
        rig.traffic.setTiming(pbxsim::CallTiming{kStepMs, kStepMs, kStepMs, kStepMs});
        QList<pbxsim::ScriptEntry> script;
        for (int i = 0; i < kCalls; ++i) {
            pbxsim::OutgoingCall call;
            // Terminal index i appears in the event list as 21 + i, as the check in `logged`
            // expects.
            call.terminal = i;
            call.line = 0;
            call.digits = "0" + QByteArray::number(i + 1);
            call.dialling = pbxsim::Dialling::Tone;
            call.digitGapMs = kStepMs;
            call.talkMs = 2 * kStepMs;
            // Calls start 300 ms apart (0, 300, 600 and 900 ms) and dial 01 to 04 in turn.
            script << pbxsim::ScriptEntry{300 * i, i + 1, call};
        }
        QSignalSpy finished(&rig.traffic, &pbxsim::CallTraffic::scriptFinished);
        // The noise is sent just before the script starts, so its stray bytes come right before
        // the first call's messages.
        rig.sim.sendRaw(noise);
        QVERIFY(rig.traffic.playScript(script) != 0);
        QVERIFY(finished.wait(10000));
        const auto logged = [&](int i) {
            return std::any_of(rig.events.begin(), rig.events.end(), [i](const QString& line) {
                // For i = 2 this looks for an event line ending in " 23 Out 03".
                return line.endsWith(QStringLiteral(" 2%1 Out 0%1").arg(i + 1));
            });
        };
        // Starts at 1 because the first call may be lost to the shifted framing; every later call
        // must appear within 3 s.
        for (int i = 1; i < kCalls; ++i)
            QTRY_VERIFY2_WITH_TIMEOUT(logged(i), qPrintable(rig.events.join(QLatin1Char('|'))), 3000);
        QVERIFY(rig.callLogLines().size() >= kCalls - 1);
    }
};

QTEST_GUILESS_MAIN(TestE2eCalls)
#include "test_e2e_calls.moc"
