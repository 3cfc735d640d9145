#pragma once

#include "log_import.h"

#include <QString>

namespace tarvo {

// What the command line shows of an import, in German.

// "12345 Zeilen, 4200 Zeilen/s, 37 %": one line, rewritten in place on a terminal.
QString importProgressLine(const ImportProgress& progress);

// The summary: lines and calls, the files and lines that could not be read
// (each line with its file and number), and a store that refused.
QString importSummaryText(const ImportSummary& summary);

} // namespace tarvo
