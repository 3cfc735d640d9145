/*
 * Writes a stacked bar chart as SVG text in fixed drawing units. svg() finds the highest stacked
 * total and picks a tick step and an axis top from it. It then draws the grid lines and their
 * values, the bars of each category from the bottom series up, thinned category labels, and a
 * legend when there is more than one series. Every coordinate is printed with one decimal place,
 * and all text is HTML-escaped.
 */
#include "svg_bar_chart.h"

#include "bar_chart_painter.h"
#include "currency.h"
#include "money_text.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// The drawing's own units; the page scales the element to its width.
constexpr double kWidth = 720;
constexpr double kPlotTop = 12;
constexpr double kPlotLeft = 84;  // room for the value axis's numbers
constexpr double kPlotRight = kWidth - 12;
// The plot spans y 12 to 236, which is 224 units for the value axis.
constexpr double kPlotBottom = 236;
constexpr double kLabelLine = 254;
constexpr double kLegendLine = 282;
constexpr double kLegendStep = 20;
constexpr double kLegendColumn = 120;
// Only used to estimate how much room a category label needs.
constexpr double kCharWidth = 6.5; // a label's width per character, roughly, at the stylesheet's size
constexpr int kTicks = 5;

QString number(double value)
{
    return QString::number(value, 'f', 1);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

SvgBarChart::SvgBarChart(QString title, QStringList categories, Values values, QLocale locale)
    : m_title(std::move(title)), m_categories(std::move(categories)), m_values(values), m_locale(std::move(locale))
{
}

void SvgBarChart::addSeries(const QString& name, const QList<double>& values)
{
    m_series.append(Series{name, values});
}

double SvgBarChart::value(const Series& series, qsizetype category) const
{
    // Values past the end of a series count as 0, and negative values are clamped to 0.
    return category < series.values.size() ? std::max(0.0, series.values[category]) : 0.0;
}

QString SvgBarChart::valueText(double value) const
{
    if (m_values == Values::Money)
        return moneyText(Currency::fromRaw(std::llround(value * 10000)), m_locale);
    // Counts are rounded to whole numbers and written with the locale's digit grouping.
    return m_locale.toString(static_cast<qint64>(std::llround(value)));
}

QByteArray SvgBarChart::svg() const
{
    const qsizetype count = m_categories.size();
    // The axis must hold the tallest stack, not the tallest single value.
    double highest = 0;
    for (qsizetype c = 0; c < count; ++c) {
        double sum = 0;
        for (const Series& series : m_series)
            sum += value(series, c);
        highest = std::max(highest, sum);
    }
    // Nothing but zeros still gets an axis, 0 to 1; counts have no tick
    // between whole numbers.
    double step = roundTickStep(highest, kTicks);
    if (m_values == Values::Count)
        step = std::max(step, 1.0);
    // The small tolerance stops a total that is an exact multiple of step from adding a tick
    // through rounding error. For example, highest 37 with step 10 gives 4 ticks and a top of 40.
    // A total of 0 still gets one tick.
    const int tickCount = std::max(1, static_cast<int>(std::ceil(highest / step - 1e-9)));
    const double top = step * tickCount;
    const double plotHeight = kPlotBottom - kPlotTop;
    // Maps 0 to the base line at 236 and top to 12, so larger values sit higher.
    const auto yOf = [&](double v) { return kPlotBottom - plotHeight * v / top; };

    const bool legend = m_series.size() > 1;
    // (708 − 84) / 120 = 5.2, which gives 5 legend columns.
    const int legendColumns = static_cast<int>((kPlotRight - kPlotLeft) / kLegendColumn);
    const qsizetype legendRows = legend ? (m_series.size() + legendColumns - 1) / legendColumns : 0;
    // For example, 7 series need 2 rows and a height of 322. With a single series there is no
    // legend and the height is 270.
    const double height = legend ? kLegendLine + kLegendStep * static_cast<double>(legendRows) : kLegendLine - 12;

    QString out;
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 %1 %2\" "
                          "role=\"img\" aria-label=\"%3\"><title>%3</title>")
               .arg(number(kWidth), number(height), escaped(m_title));

    // Tick 0 is drawn as the axis line. Its value sits 6 units left of the plot, right-aligned,
    // and 4 units lower so it lines up with the line.
    for (int i = 0; i <= tickCount; ++i) {
        const double y = yOf(step * i);
        out += QStringLiteral("<line class=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\"/>")
                   .arg(i == 0 ? QStringLiteral("chart-axis") : QStringLiteral("chart-grid"), number(kPlotLeft),
                        number(y), number(kPlotRight));
        out += QStringLiteral("<text class=\"chart-tick\" x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
                   .arg(number(kPlotLeft - 6), number(y + 4), escaped(valueText(step * i)));
    }

    if (count > 0) {
        // For example, 12 categories give a slot of 52 units and a bar 36.4 units wide, centred in
        // its slot.
        const double slot = (kPlotRight - kPlotLeft) / static_cast<double>(count);
        const double barWidth = slot * 0.7;
        // Labels that would overlap are left out: every n-th one stays.
        qsizetype longest = 1;
        for (const QString& label : m_categories)
            longest = std::max(longest, label.size());
        // For example, a longest label of 9 characters needs 66.5 units. With a slot of 52, every
        // is 2, so every second label is shown.
        const double labelWidth = static_cast<double>(longest) * kCharWidth + 8;
        const qsizetype every = std::max<qsizetype>(1, static_cast<qsizetype>(std::ceil(labelWidth / slot)));
        for (qsizetype c = 0; c < count; ++c) {
            const double x = kPlotLeft + slot * static_cast<double>(c) + (slot - barWidth) / 2;
            double base = 0;
            for (qsizetype s = 0; s < m_series.size(); ++s) {
                const double v = value(m_series[s], c);
                // Zero pieces are skipped, so no empty rectangle is drawn.
                if (v <= 0)
                    continue;
                const QString tip = legend ? QStringLiteral("%1, %2: %3").arg(m_series[s].name, m_categories[c],
                                                                              valueText(v))
                                           : QStringLiteral("%1: %2").arg(m_categories[c], valueText(v));
                // Each piece starts where the one below it ended. Its top is yOf(base + v), and
                // its height is the distance down to yOf(base).
                out += QStringLiteral("<rect class=\"chart-bar series-%1\" x=\"%2\" y=\"%3\" width=\"%4\" "
                                      "height=\"%5\"><title>%6</title></rect>")
                           .arg(QString::number(s), number(x), number(yOf(base + v)), number(barWidth),
                                number(yOf(base) - yOf(base + v)), escaped(tip));
                base += v;
            }
            // Labels stay at categories 0, every, 2·every and so on, centred under their bar.
            if (c % every == 0)
                out += QStringLiteral("<text class=\"chart-label\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                           .arg(number(x + barWidth / 2), number(kLabelLine), escaped(m_categories[c]));
        }
    }

    if (legend) {
        for (qsizetype s = 0; s < m_series.size(); ++s) {
            // Series fill the legend row by row. For example, series 6 with 5 columns goes to
            // column 1 of row 1.
            const double x = kPlotLeft + kLegendColumn * static_cast<double>(s % legendColumns);
            const double y = kLegendLine + kLegendStep * static_cast<double>(s / legendColumns);
            // The 12-unit colour square is raised 11 units, so its bottom sits near the text's
            // baseline.
            out += QStringLiteral("<rect class=\"chart-key series-%1\" x=\"%2\" y=\"%3\" width=\"12\" height=\"12\"/>"
                                  "<text class=\"chart-legend\" x=\"%4\" y=\"%5\">%6</text>")
                       .arg(QString::number(s), number(x), number(y - 11), number(x + 18), number(y),
                            escaped(m_series[s].name));
        }
    }
    out += QStringLiteral("</svg>");
    return out.toUtf8();
}

} // namespace tarvo
