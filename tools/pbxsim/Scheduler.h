#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

namespace pbxsim {

// Runs actions at given times on a monotonic millisecond clock: in time
// order, and at equal times in the order they were added. Callers give
// absolute times, so a late timer doesn't push the rest of a sequence back
// and the order of overlapping calls stays the same from run to run.
// The clock can run faster than real time, for tests that care about the
// order and count of what happens rather than how long it takes.
class Scheduler : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit Scheduler(QObject* parent = nullptr);

    qint64 now() const { return m_offsetMs + m_clock.elapsed() * m_speed; }
    // How many clock milliseconds pass per real one (at least 1). Times
    // already given keep their place on the clock.
    void setSpeed(int speed);
    int speed() const { return m_speed; }
    // An action due in the past runs as soon as the event loop gets to it.
    void at(qint64 dueMs, Action action);
    void clear();
    bool isEmpty() const { return m_actions.empty(); }

private:
    void runDue();
    void rearm();

    QElapsedTimer m_clock;
    QTimer m_timer;
    // multimap keeps equal keys in insertion order.
    std::multimap<qint64, Action> m_actions;
    bool m_running = false;
    int m_speed = 1;
    qint64 m_offsetMs = 0; // clock time when the speed was last set
};

} // namespace pbxsim
