/*
 * Builds the evaluation window: a loader, a totals line, a message line, a report button and six
 * tabs (four charts and two tables). It hands each filter to the loader and fills the tabs when
 * the answer comes back. Three loader signals drive the window. loaded redraws the charts, tables
 * and totals. monthLoaded writes the PDF to the path held in m_reportPath. failed shows the
 * message and frees the button if a report was waiting. A non-empty m_reportPath together with the
 * disabled button marks the one report in progress, and palette changes recolour the four charts.
 */
#include "frm_auswertung.h"

#include "month_report_pdf.h"
#include "report_charts.h"
#include "report_loader.h"
#include "report_month_dialog.h"
#include "report_texts.h"
#include "report_tables.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Puts a new chart into the view, following the window's palette, and
// drops the one it showed.
void replaceChart(QChartView& view, QChart* chart, const QPalette& palette)
{
    // The new chart takes the window's colours before it goes into the view.
    tarvo::followPalette(*chart, palette);
    // QChartView::setChart releases the previous chart without deleting it, so it is taken here
    // and deleted after the swap. Deleting it before setChart would leave the view holding a freed
    // chart.
    QChart* old = view.chart();
    view.setChart(chart);
    delete old;
}

} // namespace

// The loader gets the history address and becomes a child of this window, so it lives exactly as
// long as the window.
frm_auswertung::frm_auswertung(Parts parts, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_parts(std::move(parts))
    , m_loader(new ReportLoader(m_parts.historyAddress, this))
    , m_totals(new QLabel(this))
    , m_message(new QLabel(this))
    , m_report(new QPushButton(QStringLiteral("&Bericht drucken…"), this))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("frm_auswertung"));
    // Closing deletes the window, and the loader and every widget it parents go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Auswertung"));

    m_totals->setObjectName(QStringLiteral("lbl_summe"));
    m_totals->setAccessibleName(QStringLiteral("Summe der Anrufe"));
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setObjectName(QStringLiteral("lbl_meldung"));
    m_message->setAccessibleName(QStringLiteral("Meldung"));
    m_message->setWordWrap(true);
    m_report->setObjectName(QStringLiteral("cmd_bericht"));
    m_report->setAccessibleName(QStringLiteral("Kostenbericht eines Monats als PDF"));
    m_tabs->setObjectName(QStringLiteral("tab_auswertung"));
    m_tabs->setAccessibleName(QStringLiteral("Auswertungen"));

    // The order of these calls fixes the tab order: Kosten, Anrufe, Tabelle, Uhrzeit, Wochentag,
    // Häufige Nummern. The & letters give each tab its keyboard mnemonic.
    m_costChart = addChartTab("cht_kosten", "&Kosten", "Diagramm Kosten je Endgerät und Monat");
    m_callChart = addChartTab("cht_anrufe", "&Anrufe", "Diagramm Anrufe je Endgerät und Monat");
    m_monthTable = new QTableWidget(m_tabs);
    m_monthTable->setObjectName(QStringLiteral("grd_monate"));
    m_monthTable->setAccessibleName(QStringLiteral("Tabelle Anrufe und Kosten je Endgerät und Monat"));
    setUpMonthTable(*m_monthTable);
    m_tabs->addTab(m_monthTable, QStringLiteral("&Tabelle"));
    m_hourChart = addChartTab("cht_stunden", "&Uhrzeit", "Diagramm Anrufe je Stunde");
    m_weekdayChart = addChartTab("cht_wochentage", "&Wochentag", "Diagramm Anrufe je Wochentag");
    m_numberTable = new QTableWidget(m_tabs);
    m_numberTable->setObjectName(QStringLiteral("grd_nummern"));
    m_numberTable->setAccessibleName(QStringLiteral("Die häufigsten Rufnummern"));
    setUpNumberTable(*m_numberTable);
    m_tabs->addTab(m_numberTable, QStringLiteral("&Häufige Nummern"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_totals, 1);
    top->addWidget(m_report);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_message);
    layout->addWidget(m_tabs, 1);
    resize(900, 600);

    // All loader signals are connected before setFilter starts the first load, so that load's
    // answer or failure cannot go unheard.
    connect(m_report, &QPushButton::clicked, this, &frm_auswertung::askForMonthReport);
    connect(m_loader, &ReportLoader::loaded, this, &frm_auswertung::showFigures);
    connect(m_loader, &ReportLoader::monthLoaded, this, &frm_auswertung::writeReport);
    connect(m_loader, &ReportLoader::failed, this, &frm_auswertung::showProblem);
    // An empty CallFilter starts the first load of all calls.
    setFilter(CallFilter{});
}

frm_auswertung::~frm_auswertung() = default;

// The title and accessible name go through fromUtf8 because they may hold umlauts, while the
// object name is plain ASCII. Each view takes the palette at once for the default chart it starts
// with, because showFigures later replaces that chart.
QChartView* frm_auswertung::addChartTab(const char* name, const char* title, const char* accessibleName)
{
    auto* view = new QChartView(m_tabs);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(QString::fromUtf8(accessibleName));
    view->setRenderHint(QPainter::Antialiasing);
    tarvo::followPalette(*view->chart(), palette());
    m_tabs->addTab(view, QString::fromUtf8(title));
    return view;
}

void frm_auswertung::setFilter(const CallFilter& filter)
{
    // The waiting text stays until showFigures clears it or showProblem replaces it.
    m_filter = filter;
    m_message->setText(QStringLiteral("Die Anrufe werden ausgewertet …"));
    m_loader->load(m_filter);
}

void frm_auswertung::showFigures(const ReportData& data)
{
    // The palette is read once and given to all four new charts, so they match each other.
    const QPalette& colours = palette();
    replaceChart(*m_costChart, costByMonthChart(data.months, m_parts.locale), colours);
    replaceChart(*m_callChart, callsByMonthChart(data.months, m_parts.locale), colours);
    replaceChart(*m_hourChart, callsByHourChart(data.hours, m_parts.locale), colours);
    replaceChart(*m_weekdayChart, callsByWeekdayChart(data.weekdays, m_parts.locale), colours);
    showMonthRows(*m_monthTable, data.months, m_parts.locale);
    showFrequentNumbers(*m_numberTable, data.numbers, m_parts.directory, m_parts.locale);
    m_totals->setText(callTotalsText(data.totals, m_parts.locale));
    // The message is cleared and figuresShown is emitted only after every tab and the totals are
    // filled.
    m_message->clear();
    emit figuresShown();
}

void frm_auswertung::showProblem(const QString& problem)
{
    // Only a waiting report (non-empty path) re-enables the button, so a failed report never
    // leaves it disabled. A failure of an ordinary load leaves the button as it is.
    if (!m_reportPath.isEmpty()) {
        m_reportPath.clear();
        m_report->setEnabled(true);
    }
    m_message->setText(QStringLiteral("Fehler: ") + problem);
    emit problemShown(problem);
}

void frm_auswertung::askForMonthReport()
{
    // The month dialog starts at the month of the filter's first day when the filter has one, and
    // otherwise at today.
    const QDate initial = m_filter.from.isValid() ? m_filter.from.date() : QDate::currentDate();
    ReportMonthDialog monthDialog(initial, this);
    if (monthDialog.exec() != QDialog::Accepted)
        return;
    const QDate month = monthDialog.month();
    // The suggested name is "Kostenbericht-" plus the month as four-digit year, dash and two-digit
    // month, followed by ".pdf", placed in the home directory.
    const QString suggested =
        QDir::home().filePath(QStringLiteral("Kostenbericht-%1.pdf").arg(month.toString(QStringLiteral("yyyy-MM"))));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Kostenbericht speichern"), suggested,
                                                QStringLiteral("PDF-Dateien (*.pdf)"));
    if (path.isEmpty())
        return;
    // The check ignores case: "bericht.PDF" stays as it is, while "bericht" becomes "bericht.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    writeMonthReport(month, path);
}

void frm_auswertung::writeMonthReport(QDate month, const QString& path)
{
    // The path is held and the button disabled until writeReport or showProblem ends the request.
    // This method is public, so a report can also start without the dialog.
    m_reportPath = path;
    m_report->setEnabled(false);
    m_message->setText(QStringLiteral("Der Kostenbericht wird erstellt …"));
    // One site's report: the filter's, or this program's own.
    CallFilter base = m_filter;
    if (base.site.isEmpty())
        base.site = m_parts.site;
    m_loader->loadMonth(base, month, base.site);
}

void frm_auswertung::writeReport(const MonthReport& report)
{
    // The path is copied and cleared before the PDF is written, so the button is back even if
    // writing fails. In that case showProblem finds the path already empty and leaves the button
    // alone.
    const QString path = m_reportPath;
    m_reportPath.clear();
    m_report->setEnabled(true);
    QString problem;
    if (!writeMonthReportPdf(report, m_parts.locale, QDateTime::currentDateTime(), path, &problem)) {
        showProblem(problem);
        return;
    }
    m_message->setText(QStringLiteral("Kostenbericht gespeichert: %1").arg(QDir::toNativeSeparators(path)));
    emit reportWritten(path);
}

void frm_auswertung::changeEvent(QEvent* event)
{
    // A palette change recolours the charts first and then goes on to QWidget's own handling.
    if (event->type() == QEvent::PaletteChange)
        followPalette();
    QWidget::changeEvent(event);
}

void frm_auswertung::followPalette()
{
    // The null check skips chart views not yet created, because these members stay null until the
    // constructor makes them.
    for (QChartView* view : {m_costChart, m_callChart, m_hourChart, m_weekdayChart})
        if (view)
            tarvo::followPalette(*view->chart(), palette());
}

} // namespace tarvo
