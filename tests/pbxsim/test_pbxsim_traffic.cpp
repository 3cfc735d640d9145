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

// Each seed runs on two simulators watched from the same moment; all run
// at once. Several seeds, so an early first call isn't one lucky draw.
// The simulators run fast, since the seed decides the calls, not the
// timers: the first call's delay is checked as the simulator drew it on
// its own clock, which a busy machine can't stretch, and the call must not
// come before that delay has passed.
void TestTraffic::randomCallsStartSoonAndRepeatWithSeed()
{
    const quint32 seeds[] = {1, 2, 3, 77, 4242, 20240611};
    const int wanted = 4;
    std::vector<std::unique_ptr<TrafficRig>> rigs;
    for (quint32 seed : seeds) {
        for (int twin = 0; twin < 2; ++twin) {
            rigs.push_back(std::make_unique<TrafficRig>(false));
            QVERIFY(rigs.back()->ok);
            rigs.back()->traffic.setSpeed(TrafficRig::kFastSpeed);
            rigs.back()->traffic.startRandom(30, seed);
        }
    }
    for (auto& rig : rigs) {
        rig->reader.clear();
        QVERIFY(rig->host.write(kDiagnosticOn));
    }
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        const EventReader& reader = rigs[i]->reader;
        const QString seed = QString::number(seeds[i / 2]);
        QVERIFY2(rigs[i]->reader.waitForEvents(wanted, 60000), qPrintable(seed));
        const qint64 delay = rigs[i]->traffic.firstRandomCallDelayMs();
        const QString timing = QStringLiteral("seed %1: first call drawn for %2 ms, came after %3 ms at %4 times speed")
                                   .arg(seed)
                                   .arg(delay)
                                   .arg(reader.arrivalsMs().first())
                                   .arg(TrafficRig::kFastSpeed);
        QVERIFY2(delay >= 0 && delay <= 3000, qPrintable(timing));
        QVERIFY2(reader.arrivalsMs().first() >= delay / TrafficRig::kFastSpeed, qPrintable(timing));
        QVERIFY2(isCallStart(reader.events().first()), qPrintable(seed));
        QVERIFY(reader.framingOk());
        if (i % 2 == 1)
            QCOMPARE(reader.events().first(wanted), rigs[i - 1]->reader.events().first(wanted));
    }
}

QTEST_GUILESS_MAIN(TestTraffic)
#include "test_pbxsim_traffic.moc"
