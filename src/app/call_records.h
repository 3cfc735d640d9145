#pragma once

#include "call_record.h"
#include "finished_call.h"

#include <QString>

namespace tarvo {

struct Settings;

// The history's record of a finished call: its site is the setting
// Standort, and an outgoing call's dialled number loses as many last
// digits as Rufnummernkuerzung says. The call log keeps the number whole.
CallRecord callRecord(const FinishedCall& call, const Settings& settings);
// The record of a line call nobody took: begin, end and duration of its
// ringing, the first terminal that rang as its terminal, the card's caller.
CallRecord callRecord(const MissedCall& call, const Settings& settings);

// The number with its last `digits` digits shown as "x"; what is not a
// digit (the flash key's "R") stays and does not count.
QString hiddenLastDigits(const QString& number, int digits);

} // namespace tarvo
