/*
 * Builds the Auswertung bar charts with Qt Charts. byMonthChart turns terminal/month rows into
 * stacked bar sets and countChart turns a count array into a single bar set. Both then hand their
 * series to chartOf, which adds the category axis, the value axis and the legend. The returned
 * chart owns its series and axes. followPalette switches a chart between the light and dark
 * themes.
 */
#include "report_charts.h"

#include "report_texts.h"
#include "terminal_month_grid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPalette>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace tarvo {

namespace {

// The chart's frame: title, locale, the categories below and a value axis
// from 0 at the left.
QChart* chartOf(QAbstractBarSeries* series, const QString& title, const QStringList& categories,
                const QString& categoryTitle, const QString& valueTitle, const QLocale& locale)
{
    // Once added, the chart owns the series and both axes.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    categoryAxis->setTitleText(categoryTitle);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    series->attachAxis(categoryAxis);
    auto* valueAxis = new QValueAxis;
    valueAxis->setTitleText(valueTitle);
    valueAxis->setMin(0);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);
    // Nice numbers are applied after the series is attached, so the rounded range covers its
    // values.
    valueAxis->applyNiceNumbers();
    // Here the legend shows only for more than one bar set; byMonthChart overrides this.
    chart->legend()->setVisible(series->count() > 1);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

// Stacked bars of one value per terminal and month.
QChart* byMonthChart(const QList<TerminalMonth>& rows, double (*value)(const TerminalMonth&), const QString& title,
                     const QString& valueTitle, const QLocale& locale, int decimals)
{
    // The grid supplies the month labels and, for each terminal, values in the same order as those
    // months.
    const TerminalMonthGrid grid = terminalMonthGrid(rows, value);
    auto* series = new QStackedBarSeries;
    for (const TerminalMonthGrid::Terminal& terminal : grid.terminals) {
        auto* set = new QBarSet(QStringLiteral("Endgerät %1").arg(terminal.terminal));
        set->append(terminal.values);
        series->append(set);
    }
    QChart* chart = chartOf(series, title, grid.months, QStringLiteral("Monat"), valueTitle, locale);
    // The value axis is the first vertical axis; with decimals set to 2 the format becomes "%.2f".
    if (auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)))
        axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    // By-month charts show the legend even for a single terminal, so its bar set stays named.
    chart->legend()->setVisible(!grid.terminals.empty());
    return chart;
}

QChart* countChart(const qint64* counts, int size, const QStringList& categories, const QString& title,
                   const QString& categoryTitle, const QLocale& locale)
{
    auto* set = new QBarSet(QStringLiteral("Anrufe"));
    for (int i = 0; i < size; ++i)
        set->append(static_cast<double>(counts[i]));
    auto* series = new QBarSeries;
    series->append(set);
    QChart* chart = chartOf(series, title, categories, categoryTitle, QStringLiteral("Anrufe"), locale);
    if (auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0))) {
        axis->setLabelFormat(QStringLiteral("%.0f"));
        // Whole calls only: no tick between 0 and 1.
        const qint64 highest = *std::max_element(counts, counts + size);
        // For example, a highest count of 3 gives the range 0 to 3 with 4 ticks, and all zeros
        // gives 0 to 1 with 2 ticks. From 5 upward the nice-number range stays.
        if (highest < 5) {
            axis->setRange(0, std::max<qint64>(highest, 1));
            axis->setTickCount(static_cast<int>(std::max<qint64>(highest, 1)) + 1);
        }
    }
    return chart;
}

} // namespace

QChart* costByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale)
{
    return byMonthChart(rows, costInEuros, QStringLiteral("Kosten je Endgerät und Monat"),
                        QStringLiteral("Kosten in €"), locale, 2);
}

QChart* callsByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale)
{
    return byMonthChart(rows, callCount, QStringLiteral("Anrufe je Endgerät und Monat"), QStringLiteral("Anrufe"),
                        locale, 0);
}

QChart* callsByHourChart(const std::array<qint64, 24>& hours, const QLocale& locale)
{
    return countChart(hours.data(), 24, hourLabels(), QStringLiteral("Anrufe je Stunde"),
                      QStringLiteral("Stunde des Tages"), locale);
}

QChart* callsByWeekdayChart(const std::array<qint64, 7>& weekdays, const QLocale& locale)
{
    return countChart(weekdays.data(), 7, weekdayLabels(), QStringLiteral("Anrufe je Wochentag"),
                      QStringLiteral("Wochentag"), locale);
}

void followPalette(QChart& chart, const QPalette& palette)
{
    // Lightness runs from 0 to 255, so a window colour below the middle counts as dark.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
    // Setting a theme restyles the whole chart, so this is done only when the theme changes.
    if (chart.theme() != theme)
        chart.setTheme(theme);
}

} // namespace tarvo
