/*
 * Counts failed logins per address-and-user pair and tells how long that pair must wait before its
 * next try. Each record holds a failure count and the time of the last failure. waitSeconds
 * subtracts the time since that failure from a doubling wait. failed() adds a failure, succeeded()
 * forgets the pair, and the clock is injected so the times can be set from outside.
 */
#include "login_throttle.h"

#include <algorithm>

namespace tarvo {

LoginThrottle::LoginThrottle(std::function<QDateTime()> now)
    : m_now(std::move(now))
{
}

QString LoginThrottle::key(const QString& address, const QString& user)
{
    // The newline separator keeps "a"+"bc" and "ab"+"c" apart, as long as neither part contains
    // one.
    return address + QLatin1Char('\n') + user;
}

qint64 LoginThrottle::waitAfter(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int doublings = std::min(failures - kFreeFailures, 20);
    // With kFreeFailures 5: 4 failures wait 0 seconds, 5 wait 1, 6 wait 2, 8 wait 8, and 15 would
    // wait 1024 but are capped at 900. The limit of 20 doublings keeps the shift in range.
    return std::min<qint64>(qint64{1} << doublings, kMaxWaitSeconds);
}

qint64 LoginThrottle::waitSeconds(const QString& address, const QString& user) const
{
    const auto it = m_records.constFind(key(address, user));
    if (it == m_records.cend())
        return 0;
    const qint64 since = it->last.secsTo(m_now());
    // A clock that went backwards gives a negative gap, which counts as 0 and leaves the full
    // wait. With 7 failures (a wait of 4) and 3 seconds gone, 1 second remains.
    return std::max<qint64>(0, waitAfter(it->failures) - std::max<qint64>(since, 0));
}

int LoginThrottle::failed(const QString& address, const QString& user)
{
    const QString k = key(address, user);
    // Only a new pair can trigger eviction, so the map never grows past kMaxPairs.
    if (!m_records.contains(k) && m_records.size() >= kMaxPairs)
        forgetStalest();
    Record& record = m_records[k];
    ++record.failures;
    record.last = m_now();
    return record.failures;
}

void LoginThrottle::succeeded(const QString& address, const QString& user)
{
    m_records.remove(key(address, user));
}

void LoginThrottle::forgetStalest()
{
    // The stalest record is the one with the earliest last failure, found by a linear scan over
    // all records.
    const auto stalest = std::min_element(m_records.cbegin(), m_records.cend(),
                                          [](const Record& a, const Record& b) { return a.last < b.last; });
    if (stalest != m_records.cend())
        m_records.erase(stalest);
}

} // namespace tarvo
