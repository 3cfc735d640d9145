/*
 * Turns each way a device can fail to open into a German sentence naming the device path. The
 * permission and missing-device texts also look at the open result's group or the file system to
 * choose the advice they add, and the retry text gives the interval in whole seconds.
 */
#include "port_error_texts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tarvo {

QString permissionDeniedText(const QString& path, const SerialDevice::OpenResult& result)
{
    // Serial devices belong to dialout on Debian and its relatives.
    const QString group = result.deviceGroup.isEmpty() ? QStringLiteral("dialout") : result.deviceGroup;
    const QString denied = QStringLiteral("Keine Berechtigung, %1 zu öffnen (%2). ").arg(path, result.description);
    // Joining root would hand out every right of root: the device needs a
    // group of its own instead.
    if (group == QLatin1String("root"))
        return denied + QStringLiteral("Die Gerätedatei gehört der Gruppe „root“: Eine udev-Regel sollte sie der "
                                       "Gruppe „dialout“ geben (GROUP=\"dialout\"); treten Sie dann mit "
                                       "„sudo adduser $USER dialout“ dieser Gruppe bei.");
    // Both %1 places get the group, since arg fills every occurrence of the placeholder.
    return denied + QStringLiteral("Die Gerätedatei gehört der Gruppe „%1“: Treten Sie ihr mit „sudo adduser $USER %1“ "
                                   "bei und melden Sie sich danach ab und wieder an.")
                        .arg(group);
}

QString missingDeviceText(const QString& path, const QString& description)
{
#ifdef Q_OS_UNIX
    if (!QFileInfo::exists(path)) {
        // Adapters on USB come and go; a built-in port does not.
        static const QRegularExpression pluggable(QStringLiteral("usb|acm"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QString text = QStringLiteral("Die Gerätedatei %1 gibt es nicht.").arg(path);
        // The match ignores case, so /dev/ttyUSB0 and /dev/ttyACM1 both get the adapter hint.
        if (pluggable.match(path).hasMatch())
            text += QStringLiteral(" Ist der USB-Adapter eingesteckt?");
        return text;
    }
#endif
    // Reached for every path that exists, and on platforms other than Unix.
    return QStringLiteral("Ungültige Portnummer (%1: %2)").arg(path, description);
}

QString busyDeviceText(const QString& path)
{
    return QStringLiteral("%1 wird bereits von einem anderen Programm benutzt, vielleicht von einem zweiten Tarvo.")
        .arg(path);
}

QString notSerialDeviceText(const QString& path)
{
    return QStringLiteral("%1 ist keine serielle Schnittstelle.").arg(path);
}

QString retryText(int intervalMs)
{
    // Rounds up to whole seconds: 2500 ms reads as 3 and 1000 as 1, so a short interval never
    // shows as 0.
    return QStringLiteral("Tarvo versucht es alle %1 Sekunden wieder.").arg((intervalMs + 999) / 1000);
}

} // namespace tarvo
