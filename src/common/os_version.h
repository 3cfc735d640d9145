#pragma once

#include <QString>

namespace tarvo {

// Windows XP and later may crash when the ISDN card reports calls; false
// on every other system.
bool isWindowsXpOrLater();

// Asked there before the ISDN card is used, at start-up and in the options.
QString isdnWindowsXpQuestion();

} // namespace tarvo
