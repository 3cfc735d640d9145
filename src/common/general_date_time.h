#pragma once

#include <QLocale>
#include <QString>

namespace tarvo {

// The formats of the system's general date and time as the call log writes
// them, so the writer and the reader of old logs agree on every locale.

// The locale's short date with the year in full ("dd.MM.yyyy", "d MMM yyyy").
QString generalDateFormat(const QLocale& locale);

// The locale's long time without the time zone ("HH:mm:ss").
QString generalTimeFormat(const QLocale& locale);

} // namespace tarvo
