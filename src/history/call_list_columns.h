#pragma once

#include "call_queries.h"

#include <QString>
#include <optional>

namespace tarvo {

class NumberDirectory;

// The call list's columns as the window's table and the web page show
// them: headings, which are numbers (right-aligned) and what each cell says.
class CallListColumns {
public:
    enum Column { Datum, Uhrzeit, Dauer, Endgeraet, Art, Nummer, Name, Ort, Einheiten, Kosten, Standort, kColumns };

    static QString heading(int column);
    static bool isNumber(int column);
    // The column's order, or none for a column the store cannot order by
    // (or no column at all).
    static std::optional<CallSortColumn> sortColumn(int column);
    // Name and Ort come from the directory; null leaves them empty. Asked
    // on the caller's thread.
    static QString text(const CallRecord& record, int column, const NumberDirectory* directory);
};

} // namespace tarvo
