#pragma once

#include "call_record.h"

#include <QTimeZone>

namespace tarvo {

// The n-th call of a made-up day at one site: each n has its own begin
// and terminal, so the store's key (site, terminal, begin) tells them apart
// and a test can read n back from the begin.
inline CallRecord numberedCall(qint64 n)
{
    static const QDateTime kFirst(QDate(2026, 3, 2), QTime(8, 0, 0), QTimeZone(3600));
    CallRecord r;
    r.begin = kFirst.addSecs(n);
    r.durationSeconds = 30 + n % 600;
    r.end = r.begin.addSecs(r.durationSeconds);
    r.terminal = 21 + static_cast<int>(n % 8);
    r.alias = QStringLiteral("Büro %1").arg(r.terminal);
    r.kind = static_cast<CallKind>(n % 4);
    r.line = 1 + static_cast<int>(n % 2);
    r.number = QStringLiteral("0301234%1").arg(n);
    r.units = static_cast<int>(n % 17);
    r.cost = Currency::fromRaw(n * 1200);
    r.site = QStringLiteral("Lübeck");
    r.inCallLog = n % 3 != 0;
    if (r.kind == CallKind::Missed)
        r.rang = {r.terminal, 28};
    return r;
}

inline qint64 callNumber(const CallRecord& r)
{
    return numberedCall(0).begin.secsTo(r.begin);
}

} // namespace tarvo
