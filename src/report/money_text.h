#pragma once

#include "currency.h"

#include <QLocale>
#include <QString>

namespace tarvo {

// An amount of euros as the user's locale writes money ("1.234,50 €",
// "€1,234.50"), from the exact amount rather than a double.
QString moneyText(Currency amount, const QLocale& locale);

// A talk time as "h:mm:ss", hours unbounded.
QString talkTimeText(qint64 seconds);

} // namespace tarvo
