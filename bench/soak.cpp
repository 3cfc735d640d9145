// Prints how the program holds up over many whole calls: the simulated PBX
// plays N calls back to back (default 10000) into the release build running
// headless. Every call should leave its call-log line as the simulator
// played it, and the program's memory should not grow with the calls.
//   bench_soak [CALLS [TARVO]]
#include "bench_rig.h"
#include "pbxsim/CallSeries.h"
#include "pbxsim/CallTraffic.h"
#include "played_calls_check.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr int kDefaultCalls = 10000;
// Memory is sampled each time this many calls have been played, and the first such sample is the
// warmed-up baseline for the growth printed at the end.
constexpr int kSampleEveryCalls = 1000;
constexpr int kUnitIntervalMs = 50;

// Both fields stay 0 when the status file cannot be read, for example once the process has ended.
struct Memory {
    qint64 rssKb = 0;  // VmRSS: resident now
    qint64 peakKb = 0; // VmHWM: the most it was resident
};

Memory memoryOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    Memory m;
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // simplified() turns tabs and runs of spaces into single spaces, so "VmRSS:\t  5120 kB"
        // splits into VmRSS:, 5120 and kB.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields[0] == "VmRSS:")
            m.rssKb = fields[1].toLongLong();
        else if (fields.size() >= 2 && fields[0] == "VmHWM:")
            m.peakKb = fields[1].toLongLong();
    }
    return m;
}

void printSample(const char* when, qint64 calls, const Memory& m)
{
    std::printf("memory %-6s %6lld calls: VmRSS %lld kB, VmHWM %lld kB\n", when, static_cast<long long>(calls),
                static_cast<long long>(m.rssKb), static_cast<long long>(m.peakKb));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A CALLS argument that is not a number reads as 0 and, like any count below 1, is refused
    // with exit code 2.
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultCalls;
    if (calls < 1) {
        std::fprintf(stderr, "usage: bench_soak [CALLS [TARVO]]\n");
        return 2;
    }
    // The arguments are passed shifted by one, so TARVO, the second argument here, is read where
    // tarvoPathFrom reads the first.
    BenchRig rig(tarvoPathFrom(argc - 1, argv + 1));
    if (!rig.startSimulator()) {
        std::fprintf(stderr, "Simulator: %s\n", qPrintable(rig.errorString()));
        return 1;
    }
    pbxsim::CallTraffic traffic(rig.simulator());
    traffic.setUnitIntervalMs(kUnitIntervalMs);
    pbxsim::CallSeries series(rig.simulator(), traffic);
    const QString callLog = rig.filePath(QStringLiteral("anrufe.log"));
    // The same prices configure the program's call log and check its lines below, so expected and
    // logged charges agree.
    const tarvo::test::CentsPerUnit cents = tarvo::test::pricePerTerminal();
    rig.launch({QStringLiteral("--headless")}, tarvo::test::callLogSettings(callLog, cents));
    if (rig.waitForDiagnosticMode(20000) < 0) {
        std::fprintf(stderr, "no diagnostic mode within 20 s\n");
        return 1;
    }
    QTest::qWait(2000); // the start-up's reads after diagnostic mode
    const qint64 pid = rig.processId();
    const Memory atStart = memoryOf(pid);
    printSample("start", 0, atStart);

    // The first sample after the start, for the growth once warmed up.
    Memory atFirstSample;
    // Runs after each played call. call.index counts from 0, so played reaches 1000, 2000 and so
    // on, and the first of these samples is kept for the warmed-up growth.
    QObject::connect(&series, &pbxsim::CallSeries::callPlayed, [pid, &atFirstSample](const pbxsim::PlayedCall& call) {
        const int played = call.index + 1;
        if (played % kSampleEveryCalls != 0)
            return;
        const Memory m = memoryOf(pid);
        if (played == kSampleEveryCalls)
            atFirstSample = m;
        printSample("after", played, m);
        std::fflush(stdout);
    });
    bool done = false;
    QObject::connect(&series, &pbxsim::CallSeries::finished, [&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    series.start(calls);
    // Each call takes well under a second, or the benchmark has its answer.
    const int waitMs = static_cast<int>(std::min<qint64>(qint64(calls) * 1000 + 10000, INT_MAX));
    const bool finished = QTest::qWaitFor([&done] { return done; }, waitMs);
    const double seconds = double(clock.elapsed()) / 1000.0;
    // The last line is written after the program's pause.
    [[maybe_unused]] const bool complete = QTest::qWaitFor(
        [&] { return tarvo::test::readCallLog(callLog).size() >= series.played().size(); }, 3000);
    // Memory is read before stop, while the process still exists.
    const Memory atEnd = memoryOf(pid);
    printSample("end", series.played().size(), atEnd);
    rig.stop();

    const auto check = tarvo::test::checkPlayedCalls(series.played(), tarvo::test::readCallLog(callLog), cents);
    // Counts the played calls for which the simulator never saw a charge query.
    const auto unqueried = std::count_if(series.played().begin(), series.played().end(),
                                         [](const pbxsim::PlayedCall& c) { return !c.chargeQueried; });
    std::printf("calls played: %lld of %d%s\n", static_cast<long long>(check.played), calls,
                finished ? "" : " (gave up waiting)");
    std::printf("call-log lines: %lld, lost lines: %lld, lines failing the check: %lld, calls without "
                "a charge query: %lld\n",
                static_cast<long long>(check.lines), static_cast<long long>(check.lost),
                static_cast<long long>(check.failing), static_cast<long long>(unqueried));
    for (const QString& failure : check.firstFailures)
        std::printf("  %s\n", qPrintable(failure));
    std::printf("elapsed: %.1f s, %.2f calls per second\n", seconds, double(check.played) / seconds);
    // Example: VmRSS of 20000 kB at the start and 20500 kB at the end over 10000 calls gives
    // (20500 − 20000) / 10 = +50.0 kB per 1000 calls. With no call played, the rate prints as 0.
    const double thousands = double(check.played) / 1000.0;
    std::printf("memory growth: %+.1f kB per 1000 calls (VmRSS %lld -> %lld kB, peak %lld kB)\n",
                thousands > 0 ? double(atEnd.rssKb - atStart.rssKb) / thousands : 0.0,
                static_cast<long long>(atStart.rssKb), static_cast<long long>(atEnd.rssKb),
                static_cast<long long>(atEnd.peakKb));
    // The first 1000 calls are left out, so with 10000 played this divides by 9. The line is
    // skipped when atFirstSample.rssKb stayed 0, that is, when fewer than 1000 calls were played
    // or the status could not be read.
    const double laterThousands = thousands - kSampleEveryCalls / 1000.0;
    if (atFirstSample.rssKb > 0 && laterThousands > 0)
        std::printf("after the first %d calls: %+.1f kB per 1000 calls\n", kSampleEveryCalls,
                    double(atEnd.rssKb - atFirstSample.rssKb) / laterThousands);
    std::printf("(goal: no line lost or failing, memory flat)\n");
    // Exit code 0 even with lost or failing lines; the printed counts carry the verdict.
    return 0;
}
