#pragma once

#include "EventReader.h"
#include "HostPort.h"

#include "pbxsim/CallTraffic.h"
#include "pbxsim/PbxSimulator.h"

#include <QTemporaryDir>

// A simulator with call traffic and the host's end of its cable, for
// tests that watch what the PBX reports.
struct TrafficRig
{
    // Steps of calls this short keep the tests quick; what is measured is
    // the order, which doesn't depend on them.
    static pbxsim::CallTiming quickTiming() { return {50, 50, 50, 50}; }
    // For tests that check only the order and count of what happens: the
    // simulator's clock decides both, however late its timers fire.
    static constexpr int kFastSpeed = 10;

    // Opens everything; check ok before use.
    explicit TrafficRig(bool diagnosticMode = true);

    bool ok = false;
    QTemporaryDir dir;
    pbxsim::PbxSimulator sim;
    pbxsim::CallTraffic traffic {sim};
    HostPort host;
    EventReader reader {host};

    // Plays text and waits until the script finished and every event it
    // reported reached the host.
    bool play(const QString& text, int timeoutMs = 15000);
};
