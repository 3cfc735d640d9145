#include "main_lamps.h"

#include "lamp_pair.h"
#include "program_state.h"

#include <array>

namespace tarvo {

namespace {

const std::array kStatusRows = {
    LampRow{"Bereitschaft:", "i_bereit", false},
    LampRow{"Bereitschaft 2.0:", "i_bereit20", false},
    LampRow{"Anlagenkonfig.:", "i_kanl", false},
    LampRow{"Endgerätekonf.:", "i_keg", false},
};

// The lines show free until line monitoring drives them; no ISDN card is used yet.
const std::array kLineRows = {
    LampRow{"Amt 1:", "i_a0", true},
    LampRow{"Amt 2:", "i_a1", true},
    LampRow{"ISDN-Karte:", "i_capi", false},
};

struct StatusRule {
    const char* name;
    bool (*green)(const ProgramState&);
};

const std::array kStatusRules = {
    StatusRule{"i_bereit", [](const ProgramState& s) { return s.readiness.bereit; }},
    StatusRule{"i_bereit20", [](const ProgramState& s) { return s.readiness.bereit20; }},
    StatusRule{"i_kanl", [](const ProgramState& s) { return s.zeit_konf_anlage.isValid(); }},
    StatusRule{"i_keg", [](const ProgramState& s) { return s.zeit_konf_eg.isValid(); }},
};

} // namespace

std::span<const LampRow> statusLampRows()
{
    return kStatusRows;
}

std::span<const LampRow> lineLampRows()
{
    return kLineRows;
}

void refreshStatusLamps(const LampFrame& frame, const ProgramState& state)
{
    for (const StatusRule& rule : kStatusRules) {
        if (LampPair* lamp = frame.lamp(QString::fromLatin1(rule.name)))
            lamp->setGreen(rule.green(state));
    }
}

} // namespace tarvo
