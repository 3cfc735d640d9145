/*
 * Maps each call-list column index to a fixed row of heading, sort order and alignment, and turns
 * a call into the text of one cell. heading, isNumber and sortColumn all look the index up through
 * row, so a column outside 0 to kColumns-1 gives an empty heading, false and no order. text
 * switches on the same index, and only Nummer, Name and Ort ask the directory, each only when the
 * call has a number.
 */
#include "call_list_columns.h"

#include "call_list_texts.h"
#include "number_directory.h"

#include <array>

namespace tarvo {

namespace {

// One column's fixed traits; kColumnRows is indexed by the Column value itself, so a row moved or
// added there has to move with the enum. Datum and Uhrzeit both order by Begin because they show
// two halves of the same value.
struct ColumnRow {
    const char* heading;
    std::optional<CallSortColumn> sort; // none: the store does not know it
    bool number;                         // right-aligned
};

// In CallListColumns::Column order.
const std::array<ColumnRow, CallListColumns::kColumns> kColumnRows = {{
    {"Datum", CallSortColumn::Begin, false},
    {"Uhrzeit", CallSortColumn::Begin, false},
    {"Dauer", CallSortColumn::Duration, true},
    {"Endgerät", CallSortColumn::Terminal, false},
    {"Art", CallSortColumn::Kind, false},
    {"Nummer", CallSortColumn::Number, false},
    {"Name", std::nullopt, false},
    {"Ort", std::nullopt, false},
    {"Einheiten", CallSortColumn::Units, true},
    {"Kosten", CallSortColumn::Cost, true},
    {"Standort", CallSortColumn::Site, false},
}};

// The only bounds check for the three lookups below: -1 or kColumns gives null rather than reading
// past the table.
const ColumnRow* row(int column)
{
    if (column < 0 || column >= CallListColumns::kColumns)
        return nullptr;
    return &kColumnRows[static_cast<std::size_t>(column)];
}

} // namespace

QString CallListColumns::heading(int column)
{
    const ColumnRow* r = row(column);
    return r ? QString::fromUtf8(r->heading) : QString();
}

bool CallListColumns::isNumber(int column)
{
    const ColumnRow* r = row(column);
    return r && r->number;
}

std::optional<CallSortColumn> CallListColumns::sortColumn(int column)
{
    const ColumnRow* r = row(column);
    return r ? r->sort : std::nullopt;
}

// The directory is asked only inside the cases that need it, and never for an internal call.
// Nummer falls back to the raw number when the label has no display text. A terminal 23 with alias
// "Büro" shows "23 (Büro)", without an alias just "23".
QString CallListColumns::text(const CallRecord& r, int column, const NumberDirectory* directory)
{
    // An internal call's number is a terminal's: the phone book has nothing to say about it.
    const auto label = [&] {
        return directory && r.kind != CallKind::Internal ? directory->label(r.number) : NumberLabel{};
    };
    switch (column) {
    case Datum:
        return r.begin.date().toString(QStringLiteral("dd.MM.yyyy"));
    case Uhrzeit:
        return r.begin.time().toString(QStringLiteral("HH:mm:ss"));
    case Dauer:
        return durationText(r.durationSeconds);
    case Endgeraet:
        return r.alias.isEmpty() ? QString::number(r.terminal)
                                 : QStringLiteral("%1 (%2)").arg(QString::number(r.terminal), r.alias);
    case Art:
        return callKindName(r.kind);
    case Nummer: {
        const QString display = r.number.isEmpty() ? QString() : label().display;
        return display.isEmpty() ? r.number : display;
    }
    case Name:
        return r.number.isEmpty() ? QString() : label().name;
    case Ort:
        return r.number.isEmpty() ? QString() : label().place;
    case Einheiten:
        return QString::number(r.units);
    case Kosten:
        return costText(r.cost);
    case Standort:
        return r.site;
    }
    // Reached for an index outside the enum, such as -1 or kColumns, which then shows as an empty
    // cell.
    return QString();
}

} // namespace tarvo
