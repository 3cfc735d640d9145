#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace tarvo {

// Slows down guessing: after kFreeFailures wrong passwords for one user
// from one address, that pair must wait before its next try, twice as long
// after each further failure (up to kMaxWaitSeconds). Other users, and the
// same user from elsewhere, are not held up.
class LoginThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr qint64 kMaxWaitSeconds = 15 * 60;
    // Pairs remembered at most; the stalest go first.
    static constexpr qsizetype kMaxPairs = 10000;

    explicit LoginThrottle(std::function<QDateTime()> now);

    // Seconds the pair must still wait before a password is checked; 0 when it may try now.
    qint64 waitSeconds(const QString& address, const QString& user) const;
    // A wrong password; returns the failures of the pair so far.
    int failed(const QString& address, const QString& user);
    void succeeded(const QString& address, const QString& user);

private:
    struct Record {
        int failures = 0;
        QDateTime last;
    };
    static QString key(const QString& address, const QString& user);
    static qint64 waitAfter(int failures);
    void forgetStalest();

    std::function<QDateTime()> m_now;
    QHash<QString, Record> m_records;
};

} // namespace tarvo
