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
class Scheduler : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit Scheduler(QObject* parent = nullptr);

    qint64 now() const { return m_clock.elapsed(); }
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
};

} // namespace pbxsim
