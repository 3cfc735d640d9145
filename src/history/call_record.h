#pragma once

#include "currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo {

// What a call was, as the history keeps it.
enum class CallKind {
    Outgoing, // a terminal dialled out on an exchange line
    Incoming, // a call from an exchange line that a terminal took
    Internal, // between two terminals, or nothing shows it reached a line
    Missed,   // a call from an exchange line that rang and nobody took
};

// The stored names: German, as the CSV export and the database show them.
QString callKindName(CallKind kind);
std::optional<CallKind> callKindFromName(const QString& name);

// One finished call as the history stores it. The history knows nothing of
// the monitor: the program turns each finished call into one of these.
struct CallRecord {
    QDateTime begin;              // local time with its UTC offset, whole seconds
    QDateTime end;                // likewise
    qint64 durationSeconds = 0;   // measured, not end minus begin (the clock may step)
    int terminal = 0;             // 21..28; for a missed call the first that rang
    QString alias;                // the terminal's alias at that time
    CallKind kind = CallKind::Internal;
    int line = 0;                 // 1 = Amt 1, 2 = Amt 2, 0 = not known
    QString number;               // dialled digits, or the caller the ISDN card saw
    int units = 0;
    Currency cost;                // stored as an integer of ten-thousandths
    QString site;                 // the setting Standort: which PBX, where several share a store
    bool inCallLog = false;       // the call log file got a line for it
    QList<int> rang;              // terminals that rang (21..28), for missed calls

    friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

} // namespace tarvo
