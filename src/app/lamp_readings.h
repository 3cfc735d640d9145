#pragma once

#include <QString>
#include <array>

namespace tarvo {

class BaseConfig;
class CapiListener;
class LineLamps;
class TerminalConfig;
struct Readiness;

// The model objects the lamps show.
struct LampSources {
    const Readiness& readiness;
    const BaseConfig& baseConfig;
    const TerminalConfig& terminalConfig;
    const LineLamps& lines;
    const CapiListener& capi;
};

enum class LampLight { Green, Red, Blinking };
// "Status:" holds the PBX's readiness and configuration, "Amtsleitungen:"
// the lines and the ISDN card.
enum class LampGroup { Status, Lines };

// One lamp as the main window and the web's live page show it.
struct LampReading {
    const char* name;    // "i_bereit", ...: the window's images are <name>_g and <name>_r
    const char* caption; // "Bereitschaft:", ...
    LampGroup group;
    bool lineLamp;       // may blink while a call rings
    LampLight light;
};

constexpr int kLamps = 7;
// Every lamp, top to bottom in each group, lit as the model says now.
std::array<LampReading, kLamps> readLamps(const LampSources& sources);

} // namespace tarvo
