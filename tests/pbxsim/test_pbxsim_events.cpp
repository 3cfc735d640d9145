// Single diagnostic messages: their bytes on the wire, and that the PBX
// only reports while someone watches.

#include "HostPort.h"
#include "TrafficRig.h"

#include "pbxsim/Bytes.h"

#include <QTest>

using pbxsim::bytes;

namespace {

// An event no scenario here sends; once it arrived, everything sent
// before it has too.
const QString kMarkerLine = QStringLiteral("0 event 99 98 97 96\n");
// The wire form of kMarkerLine: code 99 third, then 98, 97 and 96 around the fixed 129 in the
// fifth byte, as in the "any event" row.
const QByteArray kMarker = bytes({16, 221, 99, 98, 129, 97, 96, 0});

// The host message that switches diagnostic mode on; kDiagnosticOff switches it off again.
const QByteArray kDiagnosticOn = bytes({3, 221, 0, 105, 131, 90, 150, 165});
const QByteArray kDiagnosticOff = bytes({3, 221, 1, 0, 131, 0, 0, 0});

} // namespace

class TestEvents : public QObject
{
    Q_OBJECT

private slots:
    void eventBytes_data();
    void eventBytes();
    void apiEventBytes();
    void quietUnlessWatched_data();
    void quietUnlessWatched();
};

void TestEvents::eventBytes_data()
{
    // Each row is one script line and the eight bytes it must produce; every event begins 16, 221,
    // then its code, and has 129 as its fifth byte.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("matrix on") << "matrix 2 22 on" << bytes({16, 221, 2, 2, 129, 1, 1, 0});
    QTest::newRow("matrix off, Amt 1, terminal 28") << "matrix 0 28 off" << bytes({16, 221, 2, 0, 129, 7, 0, 0});
    QTest::newRow("matrix, door intercom") << "matrix 7 21 on" << bytes({16, 221, 2, 7, 129, 0, 1, 0});
    QTest::newRow("ringing on") << "ring 22 on" << bytes({16, 221, 3, 1, 129, 0, 1, 0});
    QTest::newRow("ringing off") << "ring 28 off" << bytes({16, 221, 3, 7, 129, 0, 0, 0});
    QTest::newRow("off hook") << "loop 22 on" << bytes({16, 221, 4, 1, 129, 0, 1, 0});
    QTest::newRow("on hook") << "loop 21 off" << bytes({16, 221, 4, 0, 129, 0, 0, 0});
    QTest::newRow("pulse digit") << "pulse 22 5" << bytes({16, 221, 5, 1, 129, 0, 5, 0});
    // Pulse digit 0 goes out as 10, like tone digit 0 below.
    QTest::newRow("pulse 0 reports 10") << "pulse 27 0" << bytes({16, 221, 5, 6, 129, 0, 10, 0});
    QTest::newRow("tone digit") << "tone 0 7" << bytes({16, 221, 6, 0, 129, 0, 7, 0});
    QTest::newRow("tone 0 reports 10, Kanal 3") << "tone 2 0" << bytes({16, 221, 6, 2, 129, 0, 10, 0});
    QTest::newRow("LED") << "led 1" << bytes({16, 221, 7, 0, 129, 0, 1, 0});
    QTest::newRow("door amplifier") << "door 1" << bytes({16, 221, 9, 0, 129, 0, 1, 0});
    QTest::newRow("door opener") << "opener 0" << bytes({16, 221, 10, 0, 129, 0, 0, 0});
    QTest::newRow("switch") << "switch 255" << bytes({16, 221, 13, 0, 129, 0, 255, 0});
    // The generic form: "event 200 1 2 3" fills bytes three, four, six and seven with 200, 1, 2, 3
    // and leaves the last byte 0.
    QTest::newRow("any event") << "event 200 1 2 3" << bytes({16, 221, 200, 1, 129, 2, 3, 0});
}

void TestEvents::eventBytes()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, expected);

    TrafficRig rig;
    QVERIFY(rig.ok);
    // Comparing against expected + kMarker also proves that the line produced nothing more than
    // its eight bytes.
    QVERIFY(rig.play("0 " + line + "\n" + kMarkerLine));
    QCOMPARE(rig.host.data(), expected + kMarker);
}

// The library's own way in, for tests of the program.
void TestEvents::apiEventBytes()
{
    using pbxsim::DiagnosticEvent;
    TrafficRig rig;
    QVERIFY(rig.ok);
    rig.traffic.sendEvent(DiagnosticEvent::matrix(pbxsim::lineColumn(1), 3, true));
    rig.traffic.sendEvent(DiagnosticEvent::toneDigit(1, '0'));
    rig.traffic.sendEvent(DiagnosticEvent::value(pbxsim::EventCode::DoorOpener, 1));
    // Three events of eight bytes each make 24; the tone digit '0' again goes out as 10.
    QVERIFY(rig.host.waitForBytes(24));
    QCOMPARE(rig.host.data(),
        bytes({16, 221, 2, 1, 129, 3, 1, 0, 16, 221, 6, 1, 129, 0, 10, 0, 16, 221, 10, 0, 129, 0, 1, 0}));
}

void TestEvents::quietUnlessWatched_data()
{
    // Whatever the host sends first and whether the simulator is silent, nothing may reach the
    // host while the calls run.
    QTest::addColumn<QByteArray>("hostSendsFirst");
    QTest::addColumn<bool>("silent");

    QTest::newRow("diagnostic mode never on") << QByteArray() << false;
    QTest::newRow("diagnostic mode switched off by the host") << kDiagnosticOn + kDiagnosticOff << false;
    QTest::newRow("switched-off PBX in diagnostic mode") << kDiagnosticOn << true;
}

void TestEvents::quietUnlessWatched()
{
    QFETCH(QByteArray, hostSendsFirst);
    QFETCH(bool, silent);

    TrafficRig rig(false);
    QVERIFY(rig.ok);
    rig.traffic.setSpeed(TrafficRig::kFastSpeed);
    rig.sim.setSilent(silent);
    if (!hostSendsFirst.isEmpty()) {
        QVERIFY(rig.host.write(hostSendsFirst));
        // Host messages are eight bytes each, so waiting for size / 8 received messages ensures
        // the simulator has handled them before the traffic starts.
        QTRY_COMPARE(rig.sim.received().size(), hostSendsFirst.size() / 8);
    }

    QVERIFY(rig.play(QStringLiteral("0 out 22 dial 01 talk 0.1\n"
                                    "0 in ring 23 after 0.1 answer 23 talk 0.1\n"
                                    "0 internal 24 to 25 after 0.1 talk 0.1\n"
                                    "0 loop 26 on\n"
                                    "0.1 led 1\n")));
    // The calls went on even so.
    QCOMPARE(rig.traffic.isTerminalBusy(1), false);
    QVERIFY(rig.traffic.units(1) > 0);

    rig.sim.setSilent(false);
    // With silence off and diagnostic mode set straight in the state, the marker must be the very
    // first thing the host receives, so any report held back from the calls above would show up in
    // front of it.
    rig.sim.state().diagnosticMode = true;
    QVERIFY(rig.play(kMarkerLine));
    QCOMPARE(rig.host.data(), kMarker);
}

QTEST_GUILESS_MAIN(TestEvents)
#include "test_pbxsim_events.moc"
