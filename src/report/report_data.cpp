#include "report_data.h"

namespace tarvo {

std::optional<ReportData> gatherReportData(CallQueries& queries, const CallFilter& filter, QString* problem)
{
    ReportData data;
    const auto months = queries.byTerminalAndMonth(filter, problem);
    if (!months)
        return std::nullopt;
    data.months = *months;
    const auto hours = queries.byHourOfDay(filter, problem);
    if (!hours)
        return std::nullopt;
    data.hours = *hours;
    const auto weekdays = queries.byWeekday(filter, problem);
    if (!weekdays)
        return std::nullopt;
    data.weekdays = *weekdays;
    const auto numbers = queries.frequentNumbers(filter, ReportData::kFrequentNumbers, problem);
    if (!numbers)
        return std::nullopt;
    data.numbers = *numbers;
    const auto totals = queries.totals(filter, problem);
    if (!totals)
        return std::nullopt;
    data.totals = *totals;
    return data;
}

} // namespace tarvo
