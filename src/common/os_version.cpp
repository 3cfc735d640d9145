/*
 * Reports the operating system: a Windows version test at 5.1 and above, the fields of
 * OsVersionInfo, and the German question shown before the ISDN card is used.
 */
#include "os_version.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QVersionNumber>

namespace tarvo {

bool isWindowsXpOrLater()
{
#ifdef Q_OS_WIN
    return QOperatingSystemVersion::current() >= QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 1);
#else
    return false;
#endif
}

OsVersionInfo currentOsVersion()
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    // Every Windows Qt runs on is of the NT platform (number 2).
    return {QStringLiteral("Windows"), QString::number(v.microVersion()), QStringLiteral("2"), v.majorVersion(),
            v.minorVersion()};
#else
    const QString type = QSysInfo::kernelType();
    const QString release = QSysInfo::kernelVersion();
    const QVersionNumber number = QVersionNumber::fromString(release);
    // The kernel's type with its first letter upper-cased; major and minor come from the leading
    // numbers of the release, 0 where it has none.
    QString name = type;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return {name, release, type, number.majorVersion(), number.minorVersion()};
#endif
}

QString isdnWindowsXpQuestion()
{
    return QStringLiteral("Die Verwendung der ISDN-Karte zur Anzeige von ankommenden Anrufen unter "
                          "Windows XP kann Abstürze hervorrufen. Benutzung deaktivieren?");
}

} // namespace tarvo
