#pragma once

#include <QString>

namespace tarvo {

// Windows XP and later may crash when the ISDN card reports calls; false
// on every other system.
bool isWindowsXpOrLater();

// What the command line's "show winver" reports about the system.
struct OsVersionInfo {
    QString name;     // "Windows"; elsewhere the kernel's name ("Linux")
    QString build;    // the build number; elsewhere the kernel's release
    QString platform; // the Windows platform number; elsewhere the kernel's type
    int major = 0;
    int minor = 0;
};
OsVersionInfo currentOsVersion();

// Asked there before the ISDN card is used, at start-up and in the options.
QString isdnWindowsXpQuestion();

} // namespace tarvo
