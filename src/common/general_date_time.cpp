#include "general_date_time.h"

namespace tarvo {

QString generalDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString generalTimeFormat(const QLocale& locale)
{
    // The long format may name the time zone; a log line has no use for it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t')).replace(QLatin1String("()"), QString());
    return format.trimmed();
}

} // namespace tarvo
