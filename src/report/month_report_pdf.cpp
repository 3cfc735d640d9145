/*
 * Writes the month report as an A4 PDF. The path overload opens and truncates the file, then hands
 * it to the device overload. That overload sets up a QPdfWriter at 600 dpi with 20 mm margins and
 * paints through a Page that keeps a running vertical position: title, period and creation time,
 * the terminal table with its sum row, then the cost bar chart in a 95 mm band. Each Page call
 * draws at the current y and most advance it, so the order of calls is the order on the page.
 */
#include "month_report_pdf.h"

#include "bar_chart_painter.h"
#include "money_text.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

struct Column {
    const char* heading;
    // Shares of the printable width; the five shares sum to 1.0, so a full row spans the line.
    double width; // share of the line
    Qt::Alignment alignment;
};

const std::array kColumns = {
    Column{"Endgerät", 0.16, Qt::AlignLeft},      Column{"Anrufe", 0.16, Qt::AlignRight},
    Column{"Gesprächszeit", 0.24, Qt::AlignRight}, Column{"Einheiten", 0.18, Qt::AlignRight},
    Column{"Kosten", 0.26, Qt::AlignRight},
};

// One text per column in kColumns order, so its five entries line up with the five headings.
QStringList rowTexts(const QString& first, const CallTotals& totals, const QLocale& locale)
{
    return {first, locale.toString(totals.calls), talkTimeText(totals.talkSeconds), locale.toString(totals.units),
            moneyText(totals.cost, locale)};
}

// Lays the page out from top to bottom in device units.
class Page {
public:
    Page(QPainter& painter, double width, double dotsPerMm)
        : m_painter(painter), m_width(width), m_mm(dotsPerMm)
    {
    }

    double mm(double millimetres) const { return millimetres * m_mm; }
    double y() const { return m_y; }
    void skip(double millimetres) { m_y += mm(millimetres); }

    void setFont(double points, bool bold)
    {
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }
    // Measured on the painter's device, so the height is in the same dots as m_y and the page
    // width.
    double lineHeight() const { return QFontMetricsF(m_painter.font(), m_painter.device()).height(); }

    // A section's heading and the room below it.
    void heading(const QString& text, double roomBelow)
    {
        setFont(13, true);
        line(text);
        skip(roomBelow);
    }

    void line(const QString& text)
    {
        m_painter.drawText(QRectF(0, m_y, m_width, lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += lineHeight();
    }

    void tableRow(const QStringList& texts)
    {
        // Rows are 1.4 line heights tall, with the text centred vertically, which leaves space
        // between rows.
        const double height = lineHeight() * 1.4;
        double x = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Each text takes the column at its own index, so a row has at most as many texts as
            // kColumns has columns.
            const double width = m_width * kColumns[static_cast<std::size_t>(i)].width;
            // A little room between right-aligned columns.
            const QRectF cell(x + mm(1), m_y, width - mm(2), height);
            m_painter.drawText(cell, kColumns[static_cast<std::size_t>(i)].alignment | Qt::AlignVCenter, texts[i]);
            x += width;
        }
        m_y += height;
    }

    void rule(double thickness)
    {
        // save and restore keep the thick pen away from the text drawn after the rule.
        m_painter.save();
        m_painter.setPen(QPen(Qt::black, mm(thickness)));
        // The rule is drawn at the current y without advancing it, so the next row starts directly
        // under the line.
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
        m_painter.restore();
    }

    QRectF take(double height)
    {
        // Reserves a band of the given height for drawing done elsewhere, here the chart, and
        // moves below it.
        const QRectF area(0, m_y, m_width, mm(height));
        m_y += mm(height);
        return area;
    }

private:
    QPainter& m_painter;
    double m_width;
    double m_mm;
    double m_y = 0;
};

QList<ChartBar> costBars(const MonthReport& report, const QLocale& locale)
{
    QList<ChartBar> bars;
    for (const TerminalFigures& t : report.terminals)
        bars.append(ChartBar{QString::number(t.terminal), std::max(0.0, t.totals.cost.raw() / 10000.0),
                     moneyText(t.totals.cost, locale)});
    return bars;
}

} // namespace

bool writeMonthReportPdf(const MonthReport& report, const QLocale& locale, const QDateTime& madeAt,
                         const QString& path, QString* problem)
{
    // The absolute path goes into the messages so the user sees where the file was to be written.
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *problem = QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(shownPath);
        return false;
    }
    // The flush and the error check catch write failures that the writer itself does not report.
    if (!writeMonthReportPdf(report, locale, madeAt, file, problem) || !file.flush()
        || file.error() != QFileDevice::NoError) {
        *problem = QStringLiteral("„%1“ konnte nicht fertig geschrieben werden.").arg(shownPath);
        return false;
    }
    return true;
}

bool writeMonthReportPdf(const MonthReport& report, const QLocale& locale, const QDateTime& madeAt,
                         QIODevice& device, QString* problem)
{
    // The writer would not say that its bytes went nowhere.
    if (!device.isWritable()) {
        *problem = QStringLiteral("Der Kostenbericht kann nicht geschrieben werden.");
        return false;
    }
    const QString title = monthReportTitle(report);
    QPdfWriter writer(&device);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tarvo"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *problem = QStringLiteral("Der Kostenbericht kann nicht geschrieben werden.");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // 600 dots per inch divided by 25.4 mm gives about 23.6 dots per millimetre; writer.width() is
    // the width inside the margins, in dots.
    Page page(painter, writer.width(), writer.resolution() / 25.4);

    page.setFont(18, true);
    page.line(title);
    page.skip(3);
    page.setFont(10, false);
    // The month's last day: 1 Feb 2024 plus one month is 1 Mar, minus one day gives 29 Feb.
    const QDate last = report.month.addMonths(1).addDays(-1);
    page.line(QStringLiteral("Zeitraum: %1 bis %2")
                  .arg(report.month.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy"))));
    page.line(QStringLiteral("Erstellt am %1 um %2 Uhr")
                  .arg(madeAt.toString(QStringLiteral("dd.MM.yyyy")), madeAt.toString(QStringLiteral("HH:mm"))));
    page.skip(8);

    page.heading(QStringLiteral("Anrufe und Kosten je Endgerät"), 2);
    page.setFont(10, true);
    QStringList headings;
    for (const Column& column : kColumns)
        headings << QString::fromUtf8(column.heading);
    page.tableRow(headings);
    page.rule(0.3);
    page.setFont(10, false);
    for (const TerminalFigures& t : report.terminals)
        page.tableRow(rowTexts(QString::number(t.terminal), t.totals, locale));
    page.rule(0.3);
    page.setFont(10, true);
    page.tableRow(rowTexts(QStringLiteral("Summe"), report.totals, locale));
    page.skip(12);

    page.heading(QStringLiteral("Kosten je Endgerät"), 3);
    page.setFont(8, false);
    BarChartLook look;
    // The chart passes tick values in euros as doubles; multiplying by 10000 and rounding gives
    // raw units, so 2.5 becomes 25000 and is printed as money.
    look.tickText = [&locale](double euros) {
        return moneyText(Currency::fromRaw(std::llround(euros * 10000)), locale);
    };
    paintBarChart(painter, page.take(95), costBars(report, locale), look);

    // end() finishes the PDF, and a failure there means the document was left incomplete.
    if (!painter.end()) {
        *problem = QStringLiteral("Der Kostenbericht konnte nicht fertig geschrieben werden.");
        return false;
    }
    return true;
}

} // namespace tarvo
