#include "call_schema.h"

namespace tarvo {

const QList<SchemaStep>& callSchema()
{
    // begin_utc orders and filters; the local columns are the begin as the
    // site's clock showed it, kept apart so that reports by month, hour and
    // weekday need no time-zone arithmetic in SQL. Money is an integer of
    // ten-thousandths, as the program counts it.
    static const QList<SchemaStep> steps = {
        {1,
         {QStringLiteral("CREATE TABLE calls ("
                         "id %1,"
                         " site TEXT NOT NULL,"
                         " terminal INTEGER NOT NULL,"
                         " begin_utc BIGINT NOT NULL,"
                         " begin_local TEXT NOT NULL,"
                         " local_month INTEGER NOT NULL,"
                         " local_hour INTEGER NOT NULL,"
                         " local_weekday INTEGER NOT NULL,"
                         " end_local TEXT NOT NULL,"
                         " duration BIGINT NOT NULL,"
                         " alias TEXT NOT NULL,"
                         " kind TEXT NOT NULL,"
                         " line INTEGER NOT NULL,"
                         " number TEXT NOT NULL,"
                         " units INTEGER NOT NULL,"
                         " cost BIGINT NOT NULL,"
                         " in_call_log INTEGER NOT NULL,"
                         " rang TEXT NOT NULL,"
                         " UNIQUE (site, terminal, begin_utc))"),
          QStringLiteral("CREATE INDEX calls_begin ON calls (begin_utc, id)")}},
        // The filters and reports of the call list.
        {2,
         {QStringLiteral("CREATE INDEX calls_terminal_begin ON calls (terminal, begin_utc, id)"),
          QStringLiteral("CREATE INDEX calls_month_terminal ON calls (local_month, terminal, cost)"),
          QStringLiteral("CREATE INDEX calls_number ON calls (number)")}},
        // The phone book, shared by the sites like the calls. A number is
        // kept as entered and as E.164, which the names are looked up by;
        // e164 is empty for what cannot be read as a phone number.
        {3,
         {QStringLiteral("CREATE TABLE phonebook_entries (id %1, name TEXT NOT NULL, note TEXT NOT NULL)"),
          QStringLiteral("CREATE TABLE phonebook_numbers ("
                         "entry_id BIGINT NOT NULL REFERENCES phonebook_entries (id),"
                         " position INTEGER NOT NULL,"
                         " number TEXT NOT NULL,"
                         " e164 TEXT NOT NULL,"
                         " PRIMARY KEY (entry_id, position))"),
          QStringLiteral("CREATE INDEX phonebook_numbers_e164 ON phonebook_numbers (e164)")}},
        // The Auswertung's calls by weekday and hour: SQLite reads them from
        // this index alone, already grouped in its order, instead of every
        // row of the table and a sort of them all.
        {4,
         {QStringLiteral("CREATE INDEX calls_weekday_hour ON calls"
                         " (local_weekday, local_hour, kind, duration, units, cost)")}},
    };
    return steps;
}

} // namespace tarvo
