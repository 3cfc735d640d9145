/*
 * Builds a traffic rig and plays scripts until the simulator has finished them and the host has
 * read every event they reported.
 */
#include "TrafficRig.h"

#include <QSignalSpy>
#include <QTest>

TrafficRig::TrafficRig(bool diagnosticMode)
{
    traffic.setTiming(quickTiming());
    sim.state().diagnosticMode = diagnosticMode;
    ok = dir.isValid() && sim.start(dir.filePath(QStringLiteral("pbx")))
        && host.open(dir.filePath(QStringLiteral("pbx")));
}

bool TrafficRig::play(const QString& text, int timeoutMs)
{
    QSignalSpy finished(&traffic, &pbxsim::CallTraffic::scriptFinished);
    int reported = 0;
    const auto counter = QObject::connect(&traffic, &pbxsim::CallTraffic::eventReported, [&] { ++reported; });
    const qsizetype before = reader.events().size();
    // Events reported while the script plays are counted, so the wait below can require exactly
    // that many new events at the host. An id of 0 means the script was refused.
    const int id = traffic.playScript(text);
    const bool done = id != 0
        && QTest::qWaitFor([&] { return !finished.isEmpty() && finished.last().at(0).toInt() == id; }, timeoutMs)
        && reader.waitForEvents(before + reported, 30000);
    QObject::disconnect(counter);
    return done;
}
