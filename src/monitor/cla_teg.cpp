#include "cla_teg.h"

#include "clock.h"

namespace tarvo {

QDateTime cla_teg::now() const
{
    return m_context && m_context->clock ? m_context->clock->now() : QDateTime::currentDateTime();
}

void cla_teg::start()
{
    if (status == 1) {
        // A line seized within the first minute after the internal path
        // makes the seizure the call's begin; only the minute field counts.
        const QDateTime t = now();
        if (beginn && (beginn->secsTo(t) / 60) % 60 == 0)
            beginn = t;
        return;
    }
    if (status == 2)
        reset();
    status = 1;
    beginn = now();
    dauer.reset();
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
    dauer = beginn->secsTo(now());
    if (m_context && m_context->lies_kosten)
        m_context->lies_kosten();
    // A ringing event handled during the charge query's wait may have reset
    // this terminal; then the call is not logged.
    if (dauer)
        process();
    else
        reset();
}

void cla_teg::reset()
{
    if (holdsPath())
        return;
    status = 0;
    dir = false;
    wahl.clear();
    beginn.reset();
    dauer.reset();
}

void cla_teg::process()
{
    if (!dauer)
        return;
    const qint64 minutes = (*dauer / 60) % 60;
    const qint64 seconds = *dauer % 60;
    const std::int16_t minimum = m_context && m_context->mindestdauer ? m_context->mindestdauer() : 0;
    if (!(minutes > 0 || seconds >= minimum))
        return;
    if (m_context && m_context->protokolliere)
        m_context->protokolliere(*this);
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
