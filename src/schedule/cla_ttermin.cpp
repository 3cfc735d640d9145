#include "cla_ttermin.h"

#include <QDateTime>

namespace tarvo {

namespace {

// Ticks come every ten seconds, a little late now and then. An appointment
// is due from just under five seconds before its time up to a minute after
// it, so a tick always lands in that window, across minute and day borders.
constexpr qint64 kEarlySeconds = 5;
constexpr qint64 kLateSeconds = 60;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// Seconds on the wall clock, whole seconds as the due test counts them.
// Wall time rather than the epoch: an hour the clock repeats in autumn is
// still the same day's occurrence.
qint64 wallSeconds(const QDate& day, const QTime& time)
{
    return day.toJulianDay() * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

} // namespace

std::optional<QDate> cla_ttermin::occurrenceAround(const QDateTime& now) const
{
    const qint64 nowSeconds = wallSeconds(now.date(), now.time());
    // Yesterday's late or tomorrow's early occurrence may lie within a minute of now.
    for (const qint64 offset : {-1, 0, 1}) {
        const QDate day = now.date().addDays(offset);
        const qint64 late = nowSeconds - wallSeconds(day, zeit);
        if (late > -kEarlySeconds && late <= kLateSeconds)
            return day;
    }
    return std::nullopt;
}

bool cla_ttermin::check(const QDateTime& now)
{
    if (!aktiv || !zeit.isValid())
        return false;
    const std::optional<QDate> day = occurrenceAround(now);
    if (!day || (wochentag != kEveryDay && day->dayOfWeek() != wochentag))
        return false;
    if (erledigt && *day != m_doneDay)
        erledigt = false;
    if (erledigt)
        return false;
    m_dueDay = *day;
    return true;
}

void cla_ttermin::execute()
{
    erledigt = true;
    m_doneDay = m_dueDay;
}

bool cla_ttermin::checkexec(const QDateTime& now)
{
    if (!check(now))
        return false;
    execute();
    return true;
}

} // namespace tarvo
