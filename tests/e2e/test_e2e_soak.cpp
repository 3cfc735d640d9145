// Many whole calls back to back through the simulated PBX into the program:
// every call leaves its call-log line, with the terminal, number, duration
// and charges the simulator played.
#include "pbxsim/CallSeries.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/ChargeHandlers.h"
#include "played_calls_check.h"
#include "simulated_pbx_rig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace tarvo;

namespace {

constexpr int kCalls = 200;
// Short talks a fifth of the series' own: every short call then hangs up as
// soon as the program's pause after the query before allows, so each gap
// between two queries tests that pause, and the series is no slower than
// the pauses make it. A charge interval as much shorter keeps the calls'
// units apart.
constexpr int kShortTalkDivisor = 5;
constexpr int kUnitIntervalMs = 10;

} // namespace

class TestE2eSoak : public QObject {
    Q_OBJECT

private slots:
    void init() { qunsetenv("TARVO_COM1"); }

    void everyCallOfALongSeriesIsLogged()
    {
        test::SimulatedPbxRig rig;
        pbxsim::CallTraffic traffic(rig.sim);
        traffic.setUnitIntervalMs(kUnitIntervalMs);
        pbxsim::CallSeries series(rig.sim, traffic);
        series.setShortTalkDivisor(kShortTalkDivisor);
        const QString callLog = rig.dir.filePath(QStringLiteral("anrufe.log"));
        const test::CentsPerUnit cents = test::pricePerTerminal();
        QVERIFY2(rig.start(test::callLogSettings(callLog, cents)), qPrintable(rig.sim.errorString()));

        QVERIFY(rig.program->startup(rig.ui));
        // When the program asked for the charges after a call, on the
        // simulator's side.
        QElapsedTimer clock;
        clock.start();
        QList<qint64> queriesAtMs;
        QObject::connect(&rig.sim, &pbxsim::PbxSimulator::messageReceived, [&](const QByteArray& message) {
            if (pbxsim::isChargeQuery(message))
                queriesAtMs << clock.elapsed();
        });

        QSignalSpy finished(&series, &pbxsim::CallSeries::finished);
        series.start(kCalls);
        const auto unqueried = [&] {
            return std::count_if(series.played().begin(), series.played().end(),
                                 [](const pbxsim::PlayedCall& call) { return !call.chargeQueried; });
        };
        QVERIFY2(finished.wait(100000), qPrintable(QStringLiteral("%1 calls played, %2 of them without a charge query")
                                                       .arg(series.played().size())
                                                       .arg(unqueried())));
        const qint64 playedMs = clock.elapsed();
        // The last call's line is written after the program's pause.
        [[maybe_unused]] const bool complete
            = QTest::qWaitFor([&] { return test::readCallLog(callLog).size() >= kCalls; }, 3000);

        const test::PlayedCallsCheck check = test::checkPlayedCalls(series.played(), test::readCallLog(callLog), cents);
        qInfo("%d calls in %lld ms", kCalls, static_cast<long long>(playedMs));
        QVERIFY2(check.failing == 0 && check.lost == 0,
                 qPrintable(QStringLiteral("%1 lost, %2 failing: %3")
                                .arg(check.lost)
                                .arg(check.failing)
                                .arg(check.firstFailures.join(QStringLiteral("; ")))));
        QCOMPARE(unqueried(), 0);

        // One query a call, and none within the pause after the last one:
        // each hang-up waited for it.
        QCOMPARE(queriesAtMs.size(), qsizetype(kCalls));
        for (qsizetype i = 1; i < queriesAtMs.size(); ++i)
            QVERIFY2(queriesAtMs[i] - queriesAtMs[i - 1] >= pbxsim::CallSeries::kProgramPauseMs,
                     qPrintable(QStringLiteral("query %1 came %2 ms after the one before")
                                    .arg(i + 1)
                                    .arg(queriesAtMs[i] - queriesAtMs[i - 1])));
    }
};

QTEST_GUILESS_MAIN(TestE2eSoak)
#include "test_e2e_soak.moc"
