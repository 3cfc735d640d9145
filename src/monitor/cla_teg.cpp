#include "cla_teg.h"

#include "clock.h"

namespace tarvo {

namespace {
// The PBX counts each terminal's units in 16 bits and starts over at 0.
constexpr std::int32_t kCounterRange = 1 << 16;
} // namespace

const Clock& cla_teg::clock() const
{
    static const SystemClock system;
    return m_context && m_context->clock ? *m_context->clock : system;
}

void cla_teg::begin()
{
    beginn = clock().now();
    m_beginMs = clock().monotonicMs();
}

void cla_teg::start()
{
    if (status == 1) {
        // A line seized within the first minute after the internal path
        // makes the seizure the call's begin; only the minute field counts.
        if (beginn && ((clock().monotonicMs() - m_beginMs) / 60000) % 60 == 0)
            begin();
        return;
    }
    if (status == 2)
        reset();
    status = 1;
    begin();
    dauer.reset();
    line.reset();
    partner.reset();
    kostensav = kosten;
}

void cla_teg::ende()
{
    if (holdsPath())
        return;
    status = 2;
    if (!beginn) {
        // A release without its switch-on: there is no begin to time from.
        dauer.reset();
        return;
    }
    dauer = (clock().monotonicMs() - m_beginMs) / 1000;
    endedAt = clock().now();
    // The finished call as it stands at its release: a ring handled during
    // the charge query's wait resets this terminal for its next call and
    // must not take the ended one with it. Only the counter is read after
    // the wait, since the query's answer arrives during it.
    cla_teg call = *this;
    if (m_context && m_context->lies_kosten)
        m_context->lies_kosten();
    call.kosten = kosten;
    call.process();
}

void cla_teg::reset()
{
    if (holdsPath())
        return;
    status = 0;
    dir = false;
    wahl.clear();
    beginn.reset();
    m_beginMs = 0;
    dauer.reset();
    endedAt = QDateTime();
    line.reset();
    partner.reset();
}

void cla_teg::process()
{
    if (!dauer)
        return;
    const qint64 minutes = (*dauer / 60) % 60;
    const qint64 seconds = *dauer % 60;
    const std::int16_t minimum = m_context && m_context->mindestdauer ? m_context->mindestdauer() : 0;
    const bool logged = minutes > 0 || seconds >= minimum;
    if (logged && m_context && m_context->protokolliere)
        m_context->protokolliere(*this);
    if (m_context && m_context->beendet)
        m_context->beendet(*this, logged);
}

std::int32_t cla_teg::unitsUsed() const
{
    const std::int32_t step = (kosten - kostensav) % kCounterRange;
    return step < 0 ? step + kCounterRange : step;
}

QString cla_teg::returnstatus() const
{
    QString text;
    const std::pair<bool, const char*> flags[] = {
        {ivb0, "I0 "}, {ivb1, "I1 "}, {ivb2, "I2 "}, {amt0, "A0 "}, {amt1, "A1 "}};
    for (const auto& [set, name] : flags)
        if (set)
            text += QLatin1String(name);
    return text;
}

} // namespace tarvo
