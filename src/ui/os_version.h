#pragma once

namespace tarvo {

// Windows XP and later may crash when the ISDN card reports calls; false
// on every other system.
bool isWindowsXpOrLater();

} // namespace tarvo
