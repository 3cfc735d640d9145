#pragma once

#include "call_log.h"
#include "currency.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

namespace tarvo {

class cla_teg;

// Which way a call went, as far as the diagnostic messages tell.
enum class CallDirection {
    Outgoing, // digits dialled and an exchange line held
    Incoming, // an exchange line held without dialling: the terminal took a call
    Internal, // no exchange line held
};

// A terminal's call as it ended, for whoever keeps calls beyond the call
// log. One per finished call, whatever the minimum duration decided.
struct FinishedCall {
    QDateTime begin;              // wall clock, local time with its offset
    QDateTime end;                // wall clock at the release
    qint64 durationSeconds = 0;   // measured on the monotonic clock, as the call log shows it
    int terminal = 0;             // 21..28
    QString alias;                // the terminal's alias at the end
    CallDirection direction = CallDirection::Internal;
    int line = 0;                 // 1 Amt 1, 2 Amt 2, 0 none held
    QString number;               // dialled digits, the caller ("Unbekannt" when none was known),
                                  // or for an internal call taken the calling terminal
    std::int32_t units = 0;
    Currency cost;
    bool logged = false;          // long enough: the call log made its line
    CallLogWrite file = CallLogWrite::Off; // what the call-log file did with that line

    friend bool operator==(const FinishedCall&, const FinishedCall&) = default;
};

// The finished call of a terminal whose call has just ended.
FinishedCall finishedCall(const cla_teg& terminal, bool logged, CallLogWrite file);

// An exchange-line call that rang and that nobody took: the ringing ended
// with no ringing terminal lifted.
struct MissedCall {
    QDateTime begin;              // the first ring, wall clock
    QDateTime end;                // the last ring stopped
    qint64 durationSeconds = 0;   // of the ringing, on the monotonic clock
    QList<int> rang;              // terminals 21..28, in the order they began to ring
    QString alias;                // the alias of the first of them
    QString caller;               // what the ISDN card saw; empty without it

    friend bool operator==(const MissedCall&, const MissedCall&) = default;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::FinishedCall)
Q_DECLARE_METATYPE(tarvo::MissedCall)
