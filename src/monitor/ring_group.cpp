/*
 * Records one ringing group. The first ring resets the start time, order and inside flags; every
 * ring then appends its terminal once and overwrites its inside flag. end reports whether the
 * group was still open.
 */
#include "ring_group.h"

namespace tarvo {

void RingGroup::ringing(int t, bool firstOfGroup, bool fromInside, const QDateTime& now, qint64 monotonicMs)
{
    if (firstOfGroup) {
        m_begin = now;
        m_beginMs = monotonicMs;
        m_order.clear();
        m_maybeInside.fill(false);
    }
    m_open = true;
    if (!m_order.contains(t))
        m_order << t;
    m_maybeInside[static_cast<std::size_t>(t)] = fromInside;
}

bool RingGroup::end()
{
    const bool wasOpen = m_open;
    m_open = false;
    return wasOpen;
}

QList<int> RingGroup::rang(bool fromOutsideOnly) const
{
    QList<int> terminals;
    for (const int t : m_order)
        if (!fromOutsideOnly || !m_maybeInside[static_cast<std::size_t>(t)])
            terminals << t;
    return terminals;
}

} // namespace tarvo
