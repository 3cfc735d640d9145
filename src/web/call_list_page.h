#pragma once

#include "call_queries.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <optional>

namespace tarvo {

class NumberDirectory;

// What one page of the web call list shows, as its worker read it.
struct CallListPageData {
    QList<StoredCall> calls; // newest first, at most CallListPage::kPageSize
    bool older = false;      // there are calls after the last one
    CallTotals totals;       // of the whole filter, not just the page
    QStringList sites;
};

// The web page "Anrufliste" (the body inside <main>, below the frame's
// heading): the filter form, the filter's totals, a page of calls newest
// first with the window's columns and texts, links to older calls and back
// to the newest, and the filter's CSV download. Every text from the store
// or the query is escaped.
class CallListPage {
public:
    static constexpr int kPageSize = 50;

    // query: the page's own (the form's fields and "nach"). Names and
    // places come from directory (may be null), asked on the caller's thread.
    static QByteArray body(const QUrlQuery& query, const CallListPageData& data, const NumberDirectory* directory);
    // The form and the German reason in place of the calls: a filter the
    // query gets wrong, or a store that failed.
    static QByteArray problemBody(const QUrlQuery& query, const QStringList& sites, const QString& problem);
};

} // namespace tarvo
