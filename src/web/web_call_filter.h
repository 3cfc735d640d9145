#pragma once

#include "call_filter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace tarvo {

// A form field's value as the browser sent it: a GET form writes a space as
// '+', which QUrlQuery leaves alone; an encoded plus (%2B) stays a plus.
QString formValue(const QUrlQuery& query, const QString& key);

// The web pages' call filter from their GET query. Every parameter may be
// missing or empty, which lets all calls through:
//   von, bis   local days YYYY-MM-DD, bis inclusive; one alone leaves the
//              other end open
//   zeitraum   a quick choice by the calendar of today, as the call list
//              offers them: heute, gestern, woche, monat, vormonat, jahr;
//              it wins over von and bis
//   geraet     a terminal, 21..28
//   art        abgehend, ankommend, intern, verpasst (callKindName)
//   standort   a site, as stored
//   suche      part of the number or alias; the caller adds the phone
//              book's numberEndings for it where it has a directory
// A bad value gives nullopt and a German sentence in problem (if given).
std::optional<CallFilter> callFilterFromQuery(const QUrlQuery& query, QDate today, QString* problem);

// The values of zeitraum with their German captions, for a form's choice.
struct QuickRangeName {
    QString name;
    QString caption;
};
QList<QuickRangeName> quickRangeNames();

} // namespace tarvo
