#include "main_lamps.h"

#include "lamp_pair.h"
#include "line_lamps.h"
#include "programm.h"

#include <array>

namespace tarvo {

namespace {

const std::array kStatusRows = {
    LampRow{"Bereitschaft:", "i_bereit", false},
    LampRow{"Bereitschaft 2.0:", "i_bereit20", false},
    LampRow{"Anlagenkonfig.:", "i_kanl", false},
    LampRow{"Endgerätekonf.:", "i_keg", false},
};

// The lines start free; then the model's line lamps drive them. No ISDN card is used yet.
const std::array kLineRows = {
    LampRow{"Amt 1:", "i_a0", true},
    LampRow{"Amt 2:", "i_a1", true},
    LampRow{"ISDN-Karte:", "i_capi", false},
};

struct StatusRule {
    const char* name;
    bool (*green)(const Programm&);
};

const std::array kStatusRules = {
    StatusRule{"i_bereit", [](const Programm& p) { return p.state.readiness.bereit; }},
    StatusRule{"i_bereit20", [](const Programm& p) { return p.state.readiness.bereit20; }},
    StatusRule{"i_kanl", [](const Programm& p) { return p.config().anlage.zeit_konf_anlage.isValid(); }},
    StatusRule{"i_keg", [](const Programm& p) { return p.config().endgeraete.zeit_konf_eg.isValid(); }},
};

// In the model's line order.
struct LineLampEntry {
    const char* lamp;
    const char* timer;
};
const std::array kLineLamps = {
    LineLampEntry{"i_a0", "tim_anruf_a0"},
    LineLampEntry{"i_a1", "tim_anruf_a1"},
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

void refreshStatusLamps(const LampFrame& frame, const Programm& programm)
{
    for (const StatusRule& rule : kStatusRules) {
        if (LampPair* lamp = frame.lamp(QString::fromLatin1(rule.name)))
            lamp->setGreen(rule.green(programm));
    }
}

void nameLineLampTimers(const LampFrame& frame)
{
    for (const LineLampEntry& entry : kLineLamps) {
        if (LampPair* lamp = frame.lamp(QString::fromLatin1(entry.lamp)))
            lamp->blinkTimer().setObjectName(QString::fromLatin1(entry.timer));
    }
}

void refreshLineLamps(const LampFrame& frame, const LineLamps& lamps)
{
    for (int line = 0; line < static_cast<int>(kLineLamps.size()); ++line) {
        LampPair* pair = frame.lamp(QString::fromLatin1(kLineLamps[static_cast<std::size_t>(line)].lamp));
        if (!pair)
            continue;
        const LineLamps::Lamp& model = lamps.lamp(line);
        if (model.blinking)
            pair->setState(LampPair::State::Blinking);
        else
            pair->setGreen(model.colour == LineLamps::Colour::Green);
    }
}

} // namespace tarvo
