/*
 * Creates one LampPair per lamp reading, puts it in the status or the line frame, and keeps it in
 * a hash by its name. refresh reads the sources again and sets each lamp's state from its light,
 * looking the lamp up by the reading's name.
 */
#include "main_lamps.h"

#include "lamp_frame.h"
#include "lamp_pair.h"

#include <array>

namespace tarvo {

namespace {

// Red falls out of the switch and gets the final return.
LampPair::State shown(LampLight light)
{
    switch (light) {
    case LampLight::Green: return LampPair::State::Green;
    case LampLight::Blinking: return LampPair::State::Blinking;
    case LampLight::Red: break;
    }
    return LampPair::State::Red;
}

} // namespace

MainLamps::MainLamps(const LampSources& sources, QWidget* parent)
    : m_sources(sources)
    , m_status(new LampFrame(QStringLiteral("Status:"), parent))
    , m_lines(new LampFrame(QStringLiteral("Amtsleitungen:"), parent))
{
    for (const LampReading& reading : readLamps(m_sources)) {
        LampFrame* frame = reading.group == LampGroup::Status ? m_status : m_lines;
        const QString name = QString::fromLatin1(reading.name);
        LampPair* lamp = frame->addLamp(QString::fromUtf8(reading.caption), name);
        // tim_anruf_a0, tim_anruf_a1: the blink timers of the line lamps.
        if (reading.lineLamp)
            lamp->blinkTimer().setObjectName(QStringLiteral("tim_anruf_") + name.mid(2));
        m_lamps.insert(name, lamp);
    }
    // Gives the new lamps their first state from the sources; before this each shows red from its
    // own constructor.
    refresh();
}

void MainLamps::refresh()
{
    for (const LampReading& reading : readLamps(m_sources))
        m_lamps.value(QString::fromLatin1(reading.name))->setState(shown(reading.light));
}

} // namespace tarvo
