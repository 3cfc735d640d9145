/*
 * Keeps at most kMaxLines lines by dropping the oldest block and counting it, and counts each
 * clear so followers notice.
 */
#include "event_list.h"

namespace tarvo {

void EventList::add(const QString& line)
{
    if (m_lines.size() >= kMaxLines) {
        m_lines.remove(0, kDropAtOnce);
        m_dropped += kDropAtOnce;
    }
    m_lines << line;
    emit changed();
}

void EventList::clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    m_dropped = 0;
    ++m_clears;
    emit changed();
}

} // namespace tarvo
