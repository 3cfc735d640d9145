#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::test {

inline const QString kDescription = QStringLiteral("Konfiguration/Überwachung von TK-Anlagen u.ä.");

// The version as the program shows it ("1.1 Rev. 01"), made from the project
// version (major.minor.revision) that CMake hands to the test.
inline QString shownProjectVersion()
{
    const QStringList parts = QStringLiteral(TARVO_PROJECT_VERSION).split(QLatin1Char('.'));
    return QStringLiteral("%1.%2 Rev. %3").arg(parts.value(0), parts.value(1)).arg(parts.value(2).toInt(), 2, 10, QLatin1Char('0'));
}

} // namespace tarvo::test
