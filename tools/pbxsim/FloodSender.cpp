#include "pbxsim/FloodSender.h"

#include <algorithm>

namespace pbxsim {

FloodSender::FloodSender(Send send, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FloodSender::sendDue);
}

void FloodSender::start(int count)
{
    m_count = std::max(0, count);
    m_sent = 0;
    m_running = true;
    m_clock.start();
    m_timer.start(0);
}

void FloodSender::stop()
{
    m_running = false;
    m_timer.stop();
}

// Message n is due n message-times after the start; a late timer sends
// what is owed at once, so the average rate holds at the line's rate.
void FloodSender::sendDue()
{
    const qint64 elapsed = m_clock.nsecsElapsed();
    const int due = static_cast<int>(std::min<qint64>(m_count, elapsed / kMessageNs + 1));
    for (; m_sent < due; ++m_sent)
        m_send(DiagnosticEvent::loop(kTerminal, m_sent % 2 == 0));
    if (m_sent >= m_count) {
        m_running = false;
        emit finished();
        return;
    }
    const qint64 nextNs = m_sent * kMessageNs - m_clock.nsecsElapsed();
    m_timer.start(static_cast<int>(std::max<qint64>(0, (nextNs + 999'999) / 1'000'000)));
}

} // namespace pbxsim
