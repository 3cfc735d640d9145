#include "report_data.h"

namespace tarvo {

std::optional<ReportData> gatherReportData(CallQueries& queries, const CallFilter& filter, QString* problem)
{
    ReportData data;
    const auto months = queries.byTerminalAndMonth(filter, problem);
    if (!months)
        return std::nullopt;
    data.months = *months;
    // One pass for both: each pass over a large history costs about as much.
    const auto weekdayHours = queries.byWeekdayAndHour(filter, problem);
    if (!weekdayHours)
        return std::nullopt;
    for (std::size_t day = 0; day < 7; ++day) {
        for (std::size_t hour = 0; hour < 24; ++hour) {
            data.weekdays[day] += (*weekdayHours)[day][hour];
            data.hours[hour] += (*weekdayHours)[day][hour];
        }
    }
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
