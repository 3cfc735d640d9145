/*
 * Tracks the PBX's day or night service. open asks the PBX and waits a fixed time for msg_tagnacht
 * to set nacht, while apply and switchTo send a change and then record it locally.
 */
#include "day_night.h"

#include "befehle.h"
#include "link.h"
#include "prompts.h"
#include "receiver.h"
#include "timings.h"

namespace tarvo {

namespace {
constexpr std::uint8_t kNacht = 1;
} // namespace

DayNight::DayNight(Befehle& befehle, Prompts& prompts, const Timings& timings, QObject* parent)
    : QObject(parent)
    , m_befehle(befehle)
    , m_prompts(prompts)
    , m_timings(timings)
{
}

void DayNight::msg_tagnacht(const Packet&, PacketReader& more)
{
    Packet p;
    // Only byte 1 of the first continuation is read. Without a continuation, nacht keeps its
    // value.
    if (more.next(p))
        nacht = p[1] == kNacht;
}

bool DayNight::open()
{
    m_befehle.lies_tagnacht();
    // If the answer is late, this returns the value nacht had before.
    wait_ms(m_timings.dayNightAnswerMs);
    return nacht;
}

void DayNight::apply(bool choice)
{
    if (choice == nacht)
        return;
    if (!m_prompts.ask(QStringLiteral("Änderung zur Anlage übertragen?"), PromptIcon::Question))
        return;
    switchTo(choice);
}

void DayNight::switchTo(bool night)
{
    m_befehle.setze_tagnacht(night);
    nacht = night;
}

} // namespace tarvo
