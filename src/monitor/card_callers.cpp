/*
 * Keeps the card's announced callers oldest first, each marked once a ringing has covered it and
 * once the card ended it while it rang. take() gives a seized line the oldest caller not yet
 * ended, and ringingStopped() clears the ended or rung entries.
 */
#include "card_callers.h"

namespace tarvo {

void CardCallers::offered(std::uint32_t plci, const QString& caller, bool ringingNow)
{
    // A PLCI the card hands out again names a new call.
    ended(plci);
    // ringingNow fills rang, so a call announced mid-ring counts among this ringing's calls.
    m_waiting.append({plci, caller, ringingNow});
}

void CardCallers::ended(std::uint32_t plci)
{
    for (Waiting& w : m_waiting)
        if (w.plci == plci && w.rang)
            w.ended = true;
    // Only a rung entry outlives its end, marked for ringingStopped to judge; an unrung one simply
    // goes.
    m_waiting.removeIf([plci](const Waiting& w) { return w.plci == plci && !w.ended; });
}

QString CardCallers::take()
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i)
        if (!m_waiting.at(i).ended)
            return m_waiting.takeAt(i).caller;
    return QString();
}

void CardCallers::ringingStarted()
{
    for (Waiting& w : m_waiting)
        w.rang = true;
}

QStringList CardCallers::ringingStopped(bool lifted)
{
    if (lifted) {
        m_waiting.removeIf([](const Waiting& w) { return w.ended; });
        return {};
    }
    QStringList abandoned;
    for (const Waiting& w : m_waiting)
        if (w.rang)
            abandoned << w.caller;
    m_waiting.removeIf([](const Waiting& w) { return w.rang; });
    return abandoned;
}

} // namespace tarvo
