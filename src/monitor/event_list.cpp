#include "event_list.h"

namespace tarvo {

void EventList::add(const QString& line)
{
    m_lines << line;
    emit changed();
}

void EventList::clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    emit changed();
}

} // namespace tarvo
