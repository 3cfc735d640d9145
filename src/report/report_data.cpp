#include "report_data.h"

namespace tarvo {

std::optional<ReportData> gatherReportData(CallQueries& queries, const CallFilter& filter, QString* problem)
{
    ReportData data;
    const auto months = queries.byTerminalAndMonth(filter, problem);
    if (!months)
        return std::nullopt;
    data.months = *months;
    // One pass for the weekdays, the hours and the totals: each pass over
    // a large history costs about as much.
    const auto pattern = queries.pattern(filter, problem);
    if (!pattern)
        return std::nullopt;
    for (std::size_t day = 0; day < 7; ++day) {
        for (std::size_t hour = 0; hour < 24; ++hour) {
            data.weekdays[day] += pattern->calls[day][hour];
            data.hours[hour] += pattern->calls[day][hour];
        }
    }
    data.totals = pattern->totals;
    const auto numbers = queries.frequentNumbers(filter, ReportData::kFrequentNumbers, problem);
    if (!numbers)
        return std::nullopt;
    data.numbers = *numbers;
    const auto sites = queries.sites(problem);
    if (!sites)
        return std::nullopt;
    data.sites = *sites;
    return data;
}

} // namespace tarvo
