/*
 * Translates between CallKind values and their stored German names through one shared table, so
 * both directions agree; an unlisted kind yields an empty string and an unknown name yields no
 * value.
 */
#include "call_record.h"

#include <array>
#include <utility>

namespace tarvo {

namespace {
const std::array<std::pair<CallKind, const char*>, 4> kKindNames = {{
    {CallKind::Outgoing, "abgehend"},
    {CallKind::Incoming, "ankommend"},
    {CallKind::Internal, "intern"},
    {CallKind::Missed, "verpasst"},
}};
} // namespace

QString callKindName(CallKind kind)
{
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return QString();
}

std::optional<CallKind> callKindFromName(const QString& name)
{
    for (const auto& [k, text] : kKindNames)
        if (name == QLatin1String(text))
            return k;
    // The comparison is exact and case-sensitive, so "Intern" or " intern" is rejected.
    return std::nullopt;
}

} // namespace tarvo
