#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace tarvo {

// "Now" for every time the program stamps on a call or compares against,
// so tests can move time without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only runs forward: the wall clock may be
    // stepped (by NTP, a time zone done wrong, a user), so durations are
    // measured on this one and only the begin is taken from now().
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock() { m_running.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return m_running.elapsed(); }

private:
    QElapsedTimer m_running;
};

// A clock that only moves when told to. advanceSeconds lets time pass;
// set steps the wall clock alone, as a changed system time does.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2003, 3, 1), QTime(14, 5, 9)))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceSeconds(qint64 s)
    {
        m_now = m_now.addSecs(s);
        m_monotonicMs += s * 1000;
    }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
};

} // namespace tarvo
