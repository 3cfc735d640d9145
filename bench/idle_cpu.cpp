// Prints the processor time build/tarvo uses while it runs against the
// simulator: a wait that spins would show up here as a whole core.
#include "bench_rig.h"

#include <QCoreApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString tarvo = tarvoPathFrom(argc, argv);
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 60;
    BenchRig rig(tarvo);
    if (!rig.startSimulator()) {
        std::fprintf(stderr, "Simulator: %s\n", qPrintable(rig.errorString()));
        return 1;
    }
    rig.launch();
    if (rig.waitForDiagnosticMode(20000) < 0) {
        std::fprintf(stderr, "no handshake within 20 s\n");
        return 1;
    }
    QTest::qWait(1000); // let start-up settle
    const qint64 before = rig.cpuMs();
    QTest::qWait(seconds * 1000);
    const qint64 used = rig.cpuMs() - before;
    rig.stop();
    std::printf("CPU time over %d s: %lld ms = %.2f %% of one core (goal: under 1 %%)\n", seconds,
                static_cast<long long>(used), 100.0 * double(used) / (seconds * 1000.0));
    return 0;
}
