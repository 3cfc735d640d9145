#include "pixmaps.h"

#include <QPainter>
#include <QPainterPath>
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
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);

        // Base of the telephone.
        painter.setPen(QPen(QColor(30, 30, 30), 1.0));
        painter.setBrush(QColor(70, 70, 80));
        QPainterPath base;
        base.moveTo(6, 29);
        base.lineTo(9, 15);
        base.lineTo(23, 15);
        base.lineTo(26, 29);
        base.closeSubpath();
        painter.drawPath(base);

        // Handset lying across the top.
        painter.setPen(QPen(QColor(30, 30, 30), 5.0, Qt::SolidLine, Qt::RoundCap));
        QPainterPath handset;
        handset.moveTo(4, 13);
        handset.cubicTo(6, 3, 26, 3, 28, 13);
        painter.drawPath(handset);

        // The status lamp on the base.
        painter.setPen(Qt::NoPen);
        painter.setBrush(lampGreen());
        painter.drawEllipse(QRectF(13, 19, 6, 6));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarvo
