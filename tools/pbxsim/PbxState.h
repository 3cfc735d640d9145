#pragma once

#include "pbxsim/Records.h"

#include <QtGlobal>

#include <array>

namespace pbxsim {

inline constexpr int kLineCount = 2;
inline constexpr int kPathCount = 3;

// Writes the PBX accepted, by kind. Wrong ones are not counted: they are
// in PbxSimulator::unrecognised().
struct WritesReceived
{
    int base = 0;
    int terminal = 0; // one per terminal written
    int charges = 0;
    int dayNight = 0;
    int eeprom = 0;

    friend bool operator==(const WritesReceived&, const WritesReceived&) = default;
};

// What the simulated PBX remembers between messages. Plain data so tests
// can preset and read it; handlers and calls change it.
struct PbxState
{
    bool diagnosticMode = false;
    bool led = false;
    bool night = false;

    // Bytes 3 and 4 are the firmware, which decides the records' lengths.
    BaseRecord baseRecord = defaultBaseRecord();
    TerminalRecords terminalRecords = defaultTerminalRecords();

    // Charge units per terminal, counted up while an outgoing call holds an
    // exchange line, read and set by the program. 16 bits like the PBX's
    // own counters, so they wrap.
    std::array<quint16, kTerminalCount> units {};

    WritesReceived writes;

    // Held by a call in progress; a call needing a busy one is skipped.
    std::array<bool, kTerminalCount> terminalBusy {};
    std::array<bool, kLineCount> lineBusy {};
    std::array<bool, kPathCount> pathBusy {};
};

} // namespace pbxsim
