/*
 * Builds the history's CallRecords from finished and missed calls, copying their fields and adding
 * the site from the settings. Times are cut to whole seconds and pinned to a fixed UTC offset, and
 * outgoing numbers are masked with hiddenLastDigits.
 */
#include "call_records.h"

#include "settings.h"

namespace tarvo {

namespace {

// Whole seconds, with the offset the local time had then: the record
// names the same moment whatever the time zone rules say later.
QDateTime recordTime(const QDateTime& time)
{
    if (!time.isValid())
        return time;
    // Subtracting the millisecond part turns 10:15:42.731 into 10:15:42.000; toOffsetFromUtc then
    // fixes the offset the time had, such as +02:00 in summer.
    const QDateTime whole = time.addMSecs(-time.time().msec());
    return whole.toOffsetFromUtc(whole.offsetFromUtc());
}

CallKind kindOf(CallDirection direction)
{
    switch (direction) {
    case CallDirection::Outgoing: return CallKind::Outgoing;
    case CallDirection::Incoming: return CallKind::Incoming;
    case CallDirection::Internal: break;
    }
    // Internal falls through to here, and so does any value outside the listed cases.
    return CallKind::Internal;
}

} // namespace

CallRecord callRecord(const FinishedCall& call, const Settings& settings)
{
    CallRecord record;
    record.begin = recordTime(call.begin);
    record.end = recordTime(call.end);
    record.durationSeconds = call.durationSeconds;
    record.terminal = call.terminal;
    record.alias = call.alias;
    record.kind = kindOf(call.direction);
    record.line = call.line;
    record.number = record.kind == CallKind::Outgoing ? hiddenLastDigits(call.number, settings.rufnummernkuerzung)
                                                      : call.number;
    record.units = call.units;
    record.cost = call.cost;
    record.site = settings.standort;
    // A call counts as in the call log only when it was logged and its file mode is not Off.
    record.inCallLog = call.logged && call.file != CallLogWrite::Off;
    return record;
}

CallRecord callRecord(const MissedCall& call, const Settings& settings)
{
    CallRecord record;
    record.begin = recordTime(call.begin);
    record.end = recordTime(call.end);
    record.durationSeconds = call.durationSeconds;
    // A missed call with an empty rang list gets terminal 0.
    record.terminal = call.rang.isEmpty() ? 0 : call.rang.first();
    record.alias = call.alias;
    record.kind = CallKind::Missed;
    record.number = call.caller;
    record.site = settings.standort;
    record.rang = call.rang;
    return record;
}

QString hiddenLastDigits(const QString& number, int digits)
{
    QString hidden = number;
    // Walks from the end and counts only digits: "0301234R" with 2 becomes "03012xxR". With digits
    // at zero or less the number is unchanged, and with more digits than the number has, every
    // digit becomes x.
    for (qsizetype i = hidden.size() - 1; i >= 0 && digits > 0; --i) {
        if (hidden.at(i).isDigit()) {
            hidden[i] = QLatin1Char('x');
            --digits;
        }
    }
    return hidden;
}

} // namespace tarvo
