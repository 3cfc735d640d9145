#include "pbxsim/Scheduler.h"

#include <algorithm>

namespace pbxsim {

Scheduler::Scheduler(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Scheduler::runDue);
}

void Scheduler::at(qint64 dueMs, Action action)
{
    m_actions.emplace(dueMs, std::move(action));
    if (!m_running)
        rearm();
}

void Scheduler::setSpeed(int speed)
{
    // Restarted so that now() doesn't jump when the speed changes.
    const qint64 at = now();
    m_clock.restart();
    m_offsetMs = at;
    m_speed = std::max(1, speed);
    if (!m_running)
        rearm();
}

void Scheduler::clear()
{
    m_actions.clear();
    m_timer.stop();
}

void Scheduler::runDue()
{
    m_running = true;
    while (!m_actions.empty() && m_actions.begin()->first <= now()) {
        // Taken out first: the action may add or clear actions.
        Action action = std::move(m_actions.begin()->second);
        m_actions.erase(m_actions.begin());
        action();
    }
    m_running = false;
    rearm();
}

void Scheduler::rearm()
{
    if (m_actions.empty()) {
        m_timer.stop();
        return;
    }
    // Rounded up, so an action never runs before its time on the clock.
    const qint64 ahead = std::max<qint64>(0, m_actions.begin()->first - now());
    const qint64 wait = (ahead + m_speed - 1) / m_speed;
    m_timer.start(static_cast<int>(std::min<qint64>(wait, 24 * 3600 * 1000)));
}

} // namespace pbxsim
