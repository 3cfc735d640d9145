/*
 * True on Windows 5.1 or later; on other systems false, decided at compile time.
 */
#include "os_version.h"

#include <QOperatingSystemVersion>

namespace tarvo {

bool isWindowsXpOrLater()
{
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current() >= QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 1);
#else
    return false;
#endif
}

} // namespace tarvo
