#include "port_error_texts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tarvo {

QString permissionDeniedText(const QString& path, const SerialDevice::OpenResult& result)
{
    // Serial devices belong to dialout on Debian and its relatives.
    const QString group = result.deviceGroup.isEmpty() ? QStringLiteral("dialout") : result.deviceGroup;
    return QStringLiteral("Keine Berechtigung, %1 zu öffnen (%2). Die Gerätedatei gehört der Gruppe „%3“: "
                          "Treten Sie ihr mit „sudo adduser $USER %3“ bei und melden Sie sich danach ab "
                          "und wieder an.")
        .arg(path, result.description, group);
}

QString missingDeviceText(const QString& path, const QString& description)
{
#ifdef Q_OS_UNIX
    if (!QFileInfo::exists(path)) {
        // Adapters on USB come and go; a built-in port does not.
        static const QRegularExpression pluggable(QStringLiteral("usb|acm"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QString text = QStringLiteral("Die Gerätedatei %1 gibt es nicht.").arg(path);
        if (pluggable.match(path).hasMatch())
            text += QStringLiteral(" Ist der USB-Adapter eingesteckt?");
        return text;
    }
#endif
    return QStringLiteral("Ungültige Portnummer (%1: %2)").arg(path, description);
}

QString retryText(int intervalMs)
{
    return QStringLiteral("Tarvo versucht es alle %1 Sekunden wieder.").arg((intervalMs + 999) / 1000);
}

} // namespace tarvo
