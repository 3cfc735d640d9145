#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace tarvo {

struct ChartBar {
    QString label;     // under the bar
    double value = 0;  // not below 0
    QString valueText; // over the bar
};

// A bar chart drawn straight with a painter, for a printed page: no widget
// and no screen. Ticks at round values, labelled by tickText.
struct BarChartLook {
    QColor bar{0x3b, 0x6e, 0xa8};
    QColor grid{0xc8, 0xc8, 0xc8};
    QColor text{Qt::black};
    std::function<QString(double)> tickText;
};

void paintBarChart(QPainter& painter, const QRectF& area, const QList<ChartBar>& bars, const BarChartLook& look);

// A round step (1, 2 or 5 times a power of ten) that divides 0..top into
// about `ticks` parts; 1 for a top of 0.
double roundTickStep(double top, int ticks);

} // namespace tarvo
