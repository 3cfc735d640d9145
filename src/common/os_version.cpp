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

QString isdnWindowsXpQuestion()
{
    return QStringLiteral("Die Verwendung der ISDN-Karte zur Anzeige von ankommenden Anrufen unter "
                          "Windows XP kann Abstürze hervorrufen. Benutzung deaktivieren?");
}

} // namespace tarvo
