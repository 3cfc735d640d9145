// Traffic that runs by itself: the benchmark flood and random calls.

#include "TrafficRig.h"

#include "pbxsim/Bytes.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ev;
using pbxsim::bytes;

namespace {

const QByteArray kDiagnosticOn = bytes({3, 221, 0, 105, 131, 90, 150, 165});
// 8 bytes at 9600 baud with start and stop bits.
constexpr double kMessageMs = 8 * 10 * 1000.0 / 9600;

bool isCallStart(const Event& e)
{
    return (e.code == 4 || e.code == 3) && e.third == 1;
}

} // namespace

class TestTraffic : public QObject
{
    Q_OBJECT

private slots:
    void floodIsPacedAtLineRate();
    void randomCallsStartSoonAndRepeatWithSeed();
};

void TestTraffic::floodIsPacedAtLineRate()
{
    const int count = 60;
    TrafficRig rig(false);
    QVERIFY(rig.ok);
    QSignalSpy finished(&rig.traffic, &pbxsim::CallTraffic::floodFinished);

    rig.traffic.startFlood(count);
    QTest::qWait(200);
    QCOMPARE(rig.host.data(), QByteArray()); // waits for diagnostic mode

    rig.reader.clear();
    QVERIFY(rig.host.write(kDiagnosticOn));
    QVERIFY(rig.reader.waitForEvents(count));
    QVERIFY(finished.size() == 1 || finished.wait());
    QCOMPARE(rig.traffic.floodSent(), count);

    Events expected;
    for (int i = 0; i < count; ++i)
        expected.append(loop(28, i % 2 == 0));
    rig.traffic.sendEvent(pbxsim::DiagnosticEvent::value(pbxsim::EventCode::Led, 1));
    expected.append(value(7, 1));
    QVERIFY(rig.reader.waitForEvents(count + 1));
    QCOMPARE(rig.reader.events(), expected);
    QVERIFY(rig.reader.framingOk());

    const qint64 spread = rig.reader.arrivalsMs()[count - 1] - rig.reader.arrivalsMs()[0];
    const double nominal = (count - 1) * kMessageMs;
    QVERIFY2(spread >= 0.8 * nominal && spread <= 3 * nominal + 500,
        qPrintable(QStringLiteral("%1 messages over %2 ms, line rate %3 ms").arg(count).arg(spread).arg(nominal)));
}

// Two simulators with the same seed, watched from the same moment.
void TestTraffic::randomCallsStartSoonAndRepeatWithSeed()
{
    const quint32 seed = 20240611;
    const int wanted = 4;
    std::unique_ptr<TrafficRig> rigs[2];
    for (auto& rig : rigs) {
        rig = std::make_unique<TrafficRig>(false);
        QVERIFY(rig->ok);
        rig->traffic.startRandom(30, seed);
    }
    for (auto& rig : rigs) {
        rig->reader.clear();
        QVERIFY(rig->host.write(kDiagnosticOn));
    }
    for (auto& rig : rigs) {
        QVERIFY(rig->reader.waitForEvents(wanted, 20000));
        QVERIFY2(rig->reader.arrivalsMs().first() <= 3500,
            qPrintable(QStringLiteral("first call after %1 ms").arg(rig->reader.arrivalsMs().first())));
        QVERIFY(isCallStart(rig->reader.events().first()));
        QVERIFY(rig->reader.framingOk());
    }
    QCOMPARE(rigs[0]->reader.events().first(wanted), rigs[1]->reader.events().first(wanted));
}

QTEST_GUILESS_MAIN(TestTraffic)
#include "test_pbxsim_traffic.moc"
