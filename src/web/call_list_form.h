#pragma once

#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace tarvo {

// The call list page's filter form: a GET form to the page itself, so a
// filter works without script and can be bookmarked. Its fields show what
// the query holds; sites are the store's, for the Standort choice.
QString callListForm(const QUrlQuery& query, const QStringList& sites);

} // namespace tarvo
