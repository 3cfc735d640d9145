#pragma once

#include "timings.h"

namespace tarvo::test {

// For tests that are not about timing: waits for answers and time-outs cut
// short, record writes nearly unpaced. The pause after a command stays as
// it is, since an answer must still arrive inside it; the tests about the
// protocol's timing use Timings{}.
inline Timings fastTimings()
{
    Timings t;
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
