#include "main_lamps.h"

#include "base_config.h"
#include "capi_listener.h"
#include "terminal_config.h"
#include "lamp_frame.h"
#include "lamp_pair.h"
#include "line_lamps.h"
#include "receiver.h"

#include <array>

namespace tarvo {

namespace {

using State = LampPair::State;

State lit(bool green)
{
    return green ? State::Green : State::Red;
}

template <int line> State lineState(const LampSources& s)
{
    const LineLamps::Lamp& lamp = s.lines.lamp(line);
    return lamp.blinking ? State::Blinking : lit(lamp.colour == LineLamps::Colour::Green);
}

enum class Frame { Status, Lines };

struct LampEntry {
    const char* name; // the images are <name>_g and <name>_r
    const char* caption;
    Frame frame;
    State (*state)(const LampSources&);
    const char* blinkTimer; // named for the line lamps only
};

// Top to bottom in each frame.
const std::array kLamps = {
    LampEntry{"i_bereit", "Bereitschaft:", Frame::Status,
              [](const LampSources& s) { return lit(s.readiness.bereit); }, nullptr},
    LampEntry{"i_bereit20", "Bereitschaft 2.0:", Frame::Status,
              [](const LampSources& s) { return lit(s.readiness.bereit20); }, nullptr},
    LampEntry{"i_kanl", "Anlagenkonfig.:", Frame::Status,
              [](const LampSources& s) { return lit(s.baseConfig.zeit_konf_anlage.isValid()); }, nullptr},
    LampEntry{"i_keg", "Endgerätekonf.:", Frame::Status,
              [](const LampSources& s) { return lit(s.terminalConfig.lastTerminalReceived); }, nullptr},
    LampEntry{"i_a0", "Amt 1:", Frame::Lines, lineState<0>, "tim_anruf_a0"},
    LampEntry{"i_a1", "Amt 2:", Frame::Lines, lineState<1>, "tim_anruf_a1"},
    LampEntry{"i_capi", "ISDN-Karte:", Frame::Lines, [](const LampSources& s) { return lit(s.capi.isListening()); },
              nullptr},
};

} // namespace

MainLamps::MainLamps(const LampSources& sources, QWidget* parent)
    : m_sources(sources)
    , m_status(new LampFrame(QStringLiteral("Status:"), parent))
    , m_lines(new LampFrame(QStringLiteral("Amtsleitungen:"), parent))
{
    for (const LampEntry& entry : kLamps) {
        LampFrame* frame = entry.frame == Frame::Status ? m_status : m_lines;
        const QString name = QString::fromLatin1(entry.name);
        LampPair* lamp = frame->addLamp(QString::fromUtf8(entry.caption), name);
        if (entry.blinkTimer)
            lamp->blinkTimer().setObjectName(QString::fromLatin1(entry.blinkTimer));
        m_lamps.insert(name, lamp);
    }
    refresh();
}

void MainLamps::refresh()
{
    for (const LampEntry& entry : kLamps)
        m_lamps.value(QString::fromLatin1(entry.name))->setState(entry.state(m_sources));
}

} // namespace tarvo
