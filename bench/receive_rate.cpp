// Prints how quickly diagnostic messages reach the model and whether the
// receiver keeps up with a PBX sending at the serial line's full rate.
// The PBX is the simulator on a pseudo-terminal, in this process.
#include "in_process_rig.h"
#include "pbxsim/CallTraffic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Rig = InProcessRig;

QByteArray loopEvent(bool on)
{
    return QByteArray::fromHex(on ? "10dd040781000100" : "10dd040781000000");
}

void latency(Rig& rig)
{
    constexpr int kSamples = 40;
    std::vector<double> ms;
    tarvo::cla_teg& t28 = rig.program->monitor().teg()[7];
    // Timed where the handler runs, not by polling, which has its own pace.
    QElapsedTimer timer;
    qint64 handledAtNs = -1;
    const auto connection = QObject::connect(&rig.program->monitor().diagnose(), &tarvo::DiagnosticHandlers::debug_klar,
                                             [&] { handledAtNs = timer.nsecsElapsed(); });
    for (int i = 0; i < kSamples; ++i) {
        const bool on = !t28.schleife;
        handledAtNs = -1;
        rig.sim.sendRaw(loopEvent(on));
        timer.start();
        // A real event loop: polling would sleep between its looks.
        QSignalSpy handled(&rig.program->monitor().diagnose(), &tarvo::DiagnosticHandlers::debug_klar);
        if (!handled.wait(2000) || t28.schleife != on) {
            std::printf("latency: message %d not handled within 2 s\n", i);
            return;
        }
        ms.push_back(double(handledAtNs) / 1e6);
        tarvo::wait_ms(20);
    }
    QObject::disconnect(connection);
    std::sort(ms.begin(), ms.end());
    std::printf("latency, last byte sent to model updated: median %.1f ms, max %.1f ms "
                "(floor: the receiver's 50 ms wait; goal: median within 10 ms of it)\n",
                ms[ms.size() / 2], ms.back());
}

void sustained(Rig& rig)
{
    constexpr int kMessages = 1200; // ten seconds at 120 messages a second
    int handled = 0;
    QObject::connect(&rig.program->monitor().diagnose(), &tarvo::DiagnosticHandlers::debug_klar, [&handled] { ++handled; });
    int logged = 0;
    QObject::connect(&rig.program->monitor().callLog(), &tarvo::CallLog::callLogged, [&logged] { ++logged; });
    // Calls go on while the flood runs, their events mixed into it.
    const QString calls = QStringLiteral("0 out 21 via 1 dial 123 tone talk 2\n"
                                         "1 in 2 ring 23 after 1 answer 23 talk 2\n"
                                         "5 internal 24 to 25 after 1 talk 1\n");
    int callEvents = 0;
    QObject::connect(&rig.traffic, &pbxsim::CallTraffic::eventReported, [&callEvents] { ++callEvents; });
    QElapsedTimer timer;
    timer.start();
    rig.traffic.startFlood(kMessages);
    rig.traffic.playScript(calls);
    qint64 maxBacklog = 0;
    std::vector<qint64> backlogEachSecond;
    while (timer.elapsed() < 30000 && (rig.traffic.floodSent() < kMessages || handled < callEvents)) {
        tarvo::wait_ms(100); // a real event loop, as the program runs
        maxBacklog = std::max(maxBacklog, rig.serial.bytesAvailable());
        if (timer.elapsed() / 1000 > qint64(backlogEachSecond.size()))
            backlogEachSecond.push_back(rig.serial.bytesAvailable());
    }
    [[maybe_unused]] const bool caughtUp = QTest::qWaitFor([&] { return handled >= callEvents; }, 5000);
    std::printf("sustained: %d messages sent (%d of them calls' events) in %.1f s, %d handled; "
                "%d event-list lines (3 calls placed; the internal call ends at both terminals: 4 expected)\n",
                callEvents, callEvents - kMessages, double(timer.elapsed()) / 1000.0, handled, logged);
    std::printf("backlog in the input buffer: max %lld bytes; each second:", static_cast<long long>(maxBacklog));
    for (qint64 b : backlogEachSecond)
        std::printf(" %lld", static_cast<long long>(b));
    std::printf("\n(goal: every message handled, every call logged, a backlog that does not grow)\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Rig rig;
    if (!rig.ok) {
        std::fprintf(stderr, "could not start the simulator or the program\n");
        return 1;
    }
    latency(rig);
    sustained(rig);
    return 0;
}
