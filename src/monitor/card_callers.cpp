#include "card_callers.h"

namespace tarvo {

void CardCallers::offered(std::uint32_t plci, const QString& caller, bool ringingNow)
{
    // A PLCI the card hands out again names a new call.
    ended(plci);
    m_waiting.append({plci, caller, ringingNow});
}

void CardCallers::ended(std::uint32_t plci)
{
    m_waiting.removeIf([plci](const Waiting& w) { return w.plci == plci; });
}

QString CardCallers::take()
{
    return m_waiting.isEmpty() ? QString() : m_waiting.takeFirst().caller;
}

void CardCallers::ringingStarted()
{
    for (Waiting& w : m_waiting)
        w.rang = true;
}

QStringList CardCallers::ringingStoppedUnanswered()
{
    QStringList abandoned;
    for (const Waiting& w : m_waiting)
        if (w.rang)
            abandoned << w.caller;
    m_waiting.removeIf([](const Waiting& w) { return w.rang; });
    return abandoned;
}

} // namespace tarvo
