/*
 * Builds the lamp panel from a table. Each kLampRows entry holds a lamp's image name, caption,
 * group, whether it is a line lamp, and a function that reads its light from LampSources.
 * readLamps evaluates the rows in table order, so the table's order is the order the lamps are
 * shown.
 */
#include "lamp_readings.h"

#include "base_config.h"
#include "capi_listener.h"
#include "line_lamps.h"
#include "receiver.h"
#include "terminal_config.h"

namespace tarvo {

namespace {

LampLight lit(bool green)
{
    return green ? LampLight::Green : LampLight::Red;
}

// line picks lamp 0 or 1 of the line lamps. Blinking wins over colour.
template <int line> LampLight lineLight(const LampSources& s)
{
    const LineLamps::Lamp& lamp = s.lines.lamp(line);
    // Any colour other than green reads as Red.
    return lamp.blinking ? LampLight::Blinking : lit(lamp.colour == LineLamps::Colour::Green);
}

struct LampRow {
    const char* name;
    const char* caption;
    LampGroup group;
    bool lineLamp;
    // Captureless lambdas and lineLight<N> both convert to this plain function pointer.
    LampLight (*light)(const LampSources&);
};

// The rows go top to bottom within each group, and their count must match kLamps.
const std::array<LampRow, kLamps> kLampRows = {{
    {"i_bereit", "Bereitschaft:", LampGroup::Status, false, [](const LampSources& s) { return lit(s.readiness.bereit); }},
    {"i_bereit20", "Bereitschaft 2.0:", LampGroup::Status, false,
     [](const LampSources& s) { return lit(s.readiness.bereit20); }},
    {"i_kanl", "Anlagenkonfig.:", LampGroup::Status, false,
     [](const LampSources& s) { return lit(s.baseConfig.zeit_konf_anlage.isValid()); }},
    {"i_keg", "Endgerätekonf.:", LampGroup::Status, false,
     [](const LampSources& s) { return lit(s.terminalConfig.lastTerminalReceived); }},
    {"i_a0", "Amt 1:", LampGroup::Lines, true, lineLight<0>},
    {"i_a1", "Amt 2:", LampGroup::Lines, true, lineLight<1>},
    {"i_capi", "ISDN-Karte:", LampGroup::Lines, false, [](const LampSources& s) { return lit(s.capi.isListening()); }},
}};

} // namespace

std::array<LampReading, kLamps> readLamps(const LampSources& sources)
{
    std::array<LampReading, kLamps> readings{};
    for (std::size_t i = 0; i < kLampRows.size(); ++i) {
        const LampRow& row = kLampRows[i];
        // The reading copies the row's fixed fields and adds the light computed now from sources.
        readings[i] = LampReading{row.name, row.caption, row.group, row.lineLamp, row.light(sources)};
    }
    return readings;
}

} // namespace tarvo
