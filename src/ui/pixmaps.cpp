#include "pixmaps.h"

#include <QPainter>
#include <QRadialGradient>

namespace tarvo {

namespace {
constexpr int kLampDiameter = 14;
} // namespace

QColor lampGreen()
{
    return QColor(0, 190, 0);
}

QColor lampRed()
{
    return QColor(215, 0, 0);
}

QPixmap lampPixmap(const QColor& colour)
{
    QPixmap pixmap(kLampDiameter, kLampDiameter);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Highlight up left, as on a lit glass lamp.
    QRadialGradient glow(QPointF(kLampDiameter * 0.35, kLampDiameter * 0.35), kLampDiameter * 0.65);
    glow.setColorAt(0.0, colour.lighter(175));
    glow.setColorAt(1.0, colour.darker(140));
    painter.setBrush(glow);
    painter.setPen(QPen(QColor(60, 60, 60), 1.0));
    painter.drawEllipse(QRectF(0.5, 0.5, kLampDiameter - 1.0, kLampDiameter - 1.0));
    return pixmap;
}

QIcon tarvoIcon()
{
    // The pictures the desktop menu shows, compiled in from data/icons.
    QIcon icon;
    for (const char* size : {"48x48", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/apps/tarvo.png").arg(QLatin1String(size)));
    return icon;
}

} // namespace tarvo
