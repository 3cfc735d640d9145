#pragma once

#include "timings.h"

namespace tarvo::test {

// For tests that are not about timing: pauses, waits for answers and
// time-outs cut short. The tests about the protocol's timing use Timings{}.
inline Timings fastTimings()
{
    Timings t;
    t.afterPacketMs = 20;
    t.betweenHalvesMs = 10;
    t.writeStepMs = 2;
    t.firstPacketWaitMs = 5;
    t.quietLineMs = 20;
    t.afterQueryMs = 50;
    t.startupDrainMs = 10;
    t.pendingInputLimitMs = 200;
    t.baseAnswerTimeoutMs = 200;
    t.terminalAnswerTimeoutMs = 300;
    t.dayNightAnswerMs = 150;
    t.terminalProgressOpenMs = 300;
    return t;
}

} // namespace tarvo::test
