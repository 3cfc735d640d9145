#pragma once

#include "month_report.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

class QIODevice;

namespace tarvo {

// Writes the month report as a one-page A4 PDF: the title with month and
// site, the period, a row per terminal with the sum under it, and a bar
// chart of each terminal's cost. Painted with QPainter into QPdfWriter, so
// it needs a QGuiApplication (the offscreen platform will do) but no screen.
// Amounts and counts in the locale's form, texts German. False with a
// German reason when the file cannot be written.
bool writeMonthReportPdf(const MonthReport& report, const QLocale& locale, const QDateTime& madeAt,
                         const QString& path, QString* problem);
// The same into an open device (a QBuffer for a download); false, with a
// German reason, when the device takes no more.
bool writeMonthReportPdf(const MonthReport& report, const QLocale& locale, const QDateTime& madeAt,
                         QIODevice& device, QString* problem);

} // namespace tarvo
