#include "finished_call.h"

#include "cla_teg.h"

namespace tarvo {

FinishedCall finishedCall(const cla_teg& t, bool logged, CallLogWrite file)
{
    FinishedCall call;
    call.begin = t.beginn.value_or(QDateTime());
    call.end = t.endedAt;
    call.durationSeconds = t.dauer.value_or(0);
    call.terminal = t.nr + 21;
    call.alias = t.alias;
    // The call log's "Out" and "In" say the same of calls on a line.
    call.direction = !t.line ? CallDirection::Internal : t.dir ? CallDirection::Outgoing : CallDirection::Incoming;
    call.line = t.line ? *t.line + 1 : 0;
    // A terminal called from inside shows "Unbekannt" in the call log;
    // the matrix named the terminal that called it.
    call.number = call.direction == CallDirection::Internal && !t.dir && t.partner
        ? QString::number(*t.partner + 21)
        : t.wahl;
    call.units = t.unitsUsed();
    call.cost = callCost(t);
    call.logged = logged;
    call.file = logged ? file : CallLogWrite::Off;
    return call;
}

} // namespace tarvo
