#pragma once

#include "call_filter.h"

#include <QDate>
#include <QLocale>
#include <QWidget>
#include <array>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace tarvo {

class NumberDirectory;
class ReportLoader;
struct MonthReport;
struct ReportData;

// "Auswertung": the calls of a filter as figures and charts (cost and calls
// per terminal and month, calls per hour and weekday, the most frequent
// numbers), and the monthly cost report as PDF. The history is asked on a
// thread and connection of its own; the window shows the latest answer.
class frm_auswertung : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        QString historyAddress; // the setting Anrufdatenbank
        QString site;           // the setting Standort: the report's site when the filter names none
        const NumberDirectory* directory = nullptr; // names for the numbers; none: numbers only
        QLocale locale = QLocale::system();
    };
    explicit frm_auswertung(Parts parts, QWidget* parent = nullptr);
    ~frm_auswertung() override;

    // Shows the calls the filter lets through (at first: all).
    void setFilter(const CallFilter& filter);
    const CallFilter& filter() const { return m_filter; }

    // The month's cost report of the filter's calls as PDF in path.
    void writeMonthReport(QDate month, const QString& path);

signals:
    void figuresShown();
    void reportWritten(const QString& path);
    void problemShown(const QString& problem);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFigures(const ReportData& data);
    void showProblem(const QString& problem);
    void askForMonthReport();
    void writeReport(const MonthReport& report);
    QChartView* addChartTab(const char* name, const char* title, const char* accessibleName);
    void followPalette();

    Parts m_parts;
    CallFilter m_filter;
    ReportLoader* m_loader;
    QString m_reportPath; // the PDF asked for, until its figures come
    QLabel* m_totals;
    QLabel* m_message;
    QPushButton* m_report;
    QTabWidget* m_tabs;
    QChartView* m_costChart = nullptr;
    QChartView* m_callChart = nullptr;
    QTableWidget* m_monthTable = nullptr;
    QChartView* m_hourChart = nullptr;
    QChartView* m_weekdayChart = nullptr;
    QTableWidget* m_numberTable = nullptr;
};

} // namespace tarvo
