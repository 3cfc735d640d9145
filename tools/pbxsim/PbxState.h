#pragma once

#include <QtGlobal>

#include <array>

namespace pbxsim {

inline constexpr int kTerminalCount = 8;
inline constexpr int kLineCount = 2;
inline constexpr int kPathCount = 3;

// What the simulated PBX remembers between messages. Plain data so tests
// can preset and read it; handlers and calls change it.
struct PbxState
{
    bool diagnosticMode = false;
    bool led = false;

    // Charge units per terminal, counted up while an outgoing call holds an
    // exchange line. 16 bits like the PBX's own counters, so they wrap.
    std::array<quint16, kTerminalCount> units {};

    // Held by a call in progress; a call needing a busy one is skipped.
    std::array<bool, kTerminalCount> terminalBusy {};
    std::array<bool, kLineCount> lineBusy {};
    std::array<bool, kPathCount> pathBusy {};
};

} // namespace pbxsim
