/*
 * Draws a bar chart into a rectangle. roundTickStep picks a round axis step, and paintBarChart
 * raises the axis top to whole steps above the highest bar. It draws grid lines with right-aligned
 * tick labels to the left of the plot, then one bar per entry with its value text above and its
 * label below. The painter's state is saved and restored around all of it.
 */
#include "bar_chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarvo {

double roundTickStep(double top, int ticks)
{
    // A non-positive top or tick count gives step 1, so the step is never zero.
    if (top <= 0 || ticks <= 0)
        return 1;
    // Example: top 730 with 5 ticks gives raw 146 and power 100; 1×100 is too small, so 2×100 =
    // 200 is returned.
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    // A raw value above five times its power, such as 7, rounds up to the next power: 10.
    return 10 * power;
}

void paintBarChart(QPainter& painter, const QRectF& area, const QList<ChartBar>& bars, const BarChartLook& look)
{
    painter.save();
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double highest = bars.isEmpty() ? 0.0
                                          : std::max_element(bars.begin(), bars.end(), [](const auto& a, const auto& b) {
                                                return a.value < b.value;
                                            })->value;
    const double step = roundTickStep(highest, 5);
    // With highest 730 and step 200, ceil(3.65) gives 4 ticks and top 800. The 1e-9 stops an exact
    // multiple gaining a tick through float error, and an empty or all-zero chart still gets one
    // tick, so top is never zero in yOf.
    const int tickCount = std::max(1, static_cast<int>(std::ceil(highest / step - 1e-9)));
    const double top = step * tickCount;

    double labelWidth = 0;
    for (int i = 0; i <= tickCount; ++i)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(look.tickText(step * i)));
    const double gap = metrics.height() * 0.4;
    // Room for the value over the highest bar and for the labels below.
    const QRectF plot(area.left() + labelWidth + gap, area.top() + metrics.height() * 1.2,
                      area.width() - labelWidth - gap, area.height() - metrics.height() * 2.6);
    const auto yOf = [&](double value) { return plot.bottom() - plot.height() * value / top; };

    painter.setPen(QPen(look.grid, 0));
    for (int i = 0; i <= tickCount; ++i) {
        const double y = yOf(step * i);
        painter.setPen(QPen(look.grid, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(look.text);
        painter.drawText(QRectF(area.left(), y - metrics.height() / 2, labelWidth, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, look.tickText(step * i));
    }

    // Each bar gets an equal slot and fills the middle 60% of it, leaving 20% on either side.
    const double slot = bars.isEmpty() ? plot.width() : plot.width() / bars.size();
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const ChartBar& bar = bars[i];
        const double left = plot.left() + slot * i;
        const QRectF shape(left + slot * 0.2, yOf(bar.value), slot * 0.6, plot.bottom() - yOf(bar.value));
        painter.fillRect(shape, look.bar);
        painter.setPen(look.text);
        // The value text sits in a line-high box whose bottom is 0.1 line above the top of the
        // bar.
        painter.drawText(QRectF(left, shape.top() - metrics.height() * 1.1, slot, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, bar.valueText);
        painter.drawText(QRectF(left, plot.bottom() + gap / 2, slot, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         bar.label);
    }
    // The baseline is drawn last so no bar covers it.
    painter.setPen(QPen(look.text, 0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.restore();
}

} // namespace tarvo
