#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarvo {

// A bar chart as an inline SVG element for the web pages, drawn on the
// server: no script, no style attribute. Colours and fonts come from the
// page's stylesheet through these classes:
//   chart            the <svg>
//   chart-grid       the value axis's lines
//   chart-axis       the base line
//   chart-tick       the value axis's numbers
//   chart-label      the category labels under the bars
//   chart-bar series-N   a bar (piece) of series N (0 first)
//   chart-key series-N   a legend entry's colour (only with several series)
//   chart-legend     a legend entry's text
// Several series stack, in their order from the bottom, as the window's
// charts do. Values are not below 0.
class SvgBarChart {
public:
    enum class Values { Money, Count }; // euros written as money, or whole numbers

    SvgBarChart(QString title, QStringList categories, Values values, QLocale locale);

    // values: one per category; missing ones count as 0.
    void addSeries(const QString& name, const QList<double>& values);

    QByteArray svg() const;

private:
    struct Series {
        QString name;
        QList<double> values;
    };
    QString valueText(double value) const;
    double value(const Series& series, qsizetype category) const;

    QString m_title;
    QStringList m_categories;
    Values m_values;
    QLocale m_locale;
    QList<Series> m_series;
};

} // namespace tarvo
