#pragma once

namespace pbxsim {

// What the simulated PBX remembers between messages. Plain data so tests
// can preset and read it; handlers change it.
struct PbxState
{
    bool diagnosticMode = false;
    bool led = false;
};

} // namespace pbxsim
