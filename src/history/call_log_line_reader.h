#pragma once

#include "call_record.h"

#include <QString>
#include <optional>

namespace tarvo {

// Reads one line of a call-log file (without its line end) back into the
// call it stands for, as this program and earlier versions wrote it: the
// general date and time of German systems, of the C locale or of this
// system's locale, the cost with a decimal comma or point.
//
// The cost is what the line shows, to the cent. What a line cannot say is
// filled in as far as it is known: the site is the importer's, units and
// the exchange line are 0 (not known), the end is the begin plus the
// duration, and inCallLog is set. The begin carries the local zone's UTC
// offset at that date, so the same line always gives the same begin and a
// second import finds the call already there.
//
// Empty, with a German reason in problem, when the line is no call-log line.
std::optional<CallRecord> readCallLogLine(const QString& line, const QString& site, QString* problem);

} // namespace tarvo
