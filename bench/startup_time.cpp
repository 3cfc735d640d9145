// Prints how long build/tarvo takes from launch to the readiness handshake
// done and diagnostic mode switched on, which is the last thing it does
// before showing its main window when no start-up reads are chosen.
#include "bench_rig.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString tarvo = tarvoPathFrom(argc, argv);
    constexpr int kRuns = 5;
    std::vector<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        BenchRig rig(tarvo);
        if (!rig.startSimulator()) {
            std::fprintf(stderr, "Simulator: %s\n", qPrintable(rig.errorString()));
            return 1;
        }
        rig.launch();
        const qint64 ms = rig.waitForDiagnosticMode(20000);
        rig.stop();
        if (ms < 0) {
            std::fprintf(stderr, "run %d: no handshake within 20 s\n", run + 1);
            return 1;
        }
        times.push_back(ms);
        std::printf("run %d: %lld ms\n", run + 1, static_cast<long long>(ms));
    }
    std::sort(times.begin(), times.end());
    std::printf("launch to handshake done, median of %d: %lld ms (goal: under 1000 ms)\n", kRuns,
                static_cast<long long>(times[kRuns / 2]));
    return 0;
}
