#include "report_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPalette>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <map>

namespace tarvo {

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

// The chart's frame: title, locale, the categories below and a value axis
// from 0 at the left.
QChart* chartOf(QAbstractBarSeries* series, const QString& title, const QStringList& categories,
                const QString& categoryTitle, const QString& valueTitle, const QLocale& locale)
{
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
    valueAxis->applyNiceNumbers();
    chart->legend()->setVisible(series->count() > 1);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

// Stacked bars of one value per terminal and month.
QChart* byMonthChart(const QList<TerminalMonth>& rows, double (*value)(const TerminalMonth&), const QString& title,
                     const QString& valueTitle, const QLocale& locale, int decimals)
{
    std::vector<std::pair<int, int>> months; // (year, month), oldest first as the rows come
    std::map<int, std::map<std::pair<int, int>, double>> byTerminal;
    for (const TerminalMonth& row : rows) {
        const std::pair<int, int> month{row.year, row.month};
        if (months.empty() || months.back() != month)
            months.push_back(month);
        byTerminal[row.terminal][month] += value(row);
    }
    auto* series = new QStackedBarSeries;
    for (const auto& [terminal, values] : byTerminal) {
        auto* set = new QBarSet(QStringLiteral("Endgerät %1").arg(terminal));
        for (const auto& month : months) {
            const auto found = values.find(month);
            set->append(found == values.end() ? 0.0 : found->second);
        }
        series->append(set);
    }
    QStringList categories;
    for (const auto& [year, month] : months)
        categories << shortMonthText(year, month);
    QChart* chart = chartOf(series, title, categories, QStringLiteral("Monat"), valueTitle, locale);
    if (auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)))
        axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    chart->legend()->setVisible(!byTerminal.empty());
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
        if (highest < 5) {
            axis->setRange(0, std::max<qint64>(highest, 1));
            axis->setTickCount(static_cast<int>(std::max<qint64>(highest, 1)) + 1);
        }
    }
    return chart;
}

} // namespace

QString shortMonthText(int year, int month)
{
    return kGerman.monthName(month, QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(year);
}

QChart* costByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale)
{
    return byMonthChart(
        rows, [](const TerminalMonth& r) { return r.cost.raw() / 10000.0; },
        QStringLiteral("Kosten je Endgerät und Monat"), QStringLiteral("Kosten in €"), locale, 2);
}

QChart* callsByMonthChart(const QList<TerminalMonth>& rows, const QLocale& locale)
{
    return byMonthChart(
        rows, [](const TerminalMonth& r) { return static_cast<double>(r.calls); },
        QStringLiteral("Anrufe je Endgerät und Monat"), QStringLiteral("Anrufe"), locale, 0);
}

QChart* callsByHourChart(const std::array<qint64, 24>& hours, const QLocale& locale)
{
    QStringList categories;
    for (int hour = 0; hour < 24; ++hour)
        categories << QString::number(hour);
    return countChart(hours.data(), 24, categories, QStringLiteral("Anrufe je Stunde"),
                      QStringLiteral("Stunde des Tages"), locale);
}

QChart* callsByWeekdayChart(const std::array<qint64, 7>& weekdays, const QLocale& locale)
{
    QStringList categories;
    for (int day = 1; day <= 7; ++day)
        categories << kGerman.dayName(day, QLocale::ShortFormat);
    return countChart(weekdays.data(), 7, categories, QStringLiteral("Anrufe je Wochentag"),
                      QStringLiteral("Wochentag"), locale);
}

void followPalette(QChart& chart, const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QChart::ChartTheme theme = dark ? QChart::ChartThemeDark : QChart::ChartThemeLight;
    if (chart.theme() != theme)
        chart.setTheme(theme);
}

} // namespace tarvo
