/*
 * Turns a web query into the body of the "Auswertung" page, or into a month's cost PDF, by sending
 * the history query to a ReportWorker on its own thread and finishing the answer when the worker
 * signals back. render and monthPdf read the filter on the caller's thread and add the phone
 * book's number endings. Each then stores its callback under a fresh ticket in m_pages or m_pdfs
 * and posts gather or gatherMonth to the worker. pageGathered, monthGathered and failed take the
 * request out by its ticket and call it only while its context still exists. A refused query never
 * reaches the worker and is answered through later, so no callback runs inside render or monthPdf.
 */
#include "report_page_service.h"

#include "clock.h"
#include "month_report_pdf.h"
#include "number_directory.h"
#include "report_page.h"
#include "web_call_filter.h"
#include "web_worker.h"

#include <QBuffer>

namespace tarvo {

namespace {

// Calls back through the event loop, as the answers from the thread come.
void later(QObject* context, std::function<void()> call)
{
    // With a context object the queued call runs in that object's thread, and Qt drops it if the
    // context is destroyed first.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

} // namespace

ReportPageService::ReportPageService(Parts parts, const Clock& clock, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_clock(clock), m_worker(new ReportWorker(m_parts.historyAddress))
{
    // Queued signals across threads carry these types only once they are registered.
    qRegisterMetaType<ReportData>();
    qRegisterMetaType<MonthReport>();
    m_thread.setObjectName(QStringLiteral("Web-Auswertung"));
    // Moved before anything is posted, so every gather call runs on m_thread.
    m_worker->moveToThread(&m_thread);
    // The worker's connection is closed on the thread that opened it.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives on another thread, so these connections are queued and the slots run on
    // this object's thread.
    connect(m_worker, &ReportWorker::gathered, this, &ReportPageService::pageGathered);
    connect(m_worker, &ReportWorker::monthGathered, this, &ReportPageService::monthGathered);
    connect(m_worker, &ReportWorker::failed, this, &ReportPageService::failed);
    startWebWorker(m_thread);
}

ReportPageService::~ReportPageService()
{
    // wait() blocks until a running query returns, and then finished deletes the worker on its own
    // thread. Requests still in m_pages and m_pdfs are destroyed without their callbacks running.
    m_thread.quit();
    m_thread.wait();
}

void ReportPageService::render(const QUrlQuery& query, QObject* context, std::function<void(QByteArray)> done)
{
    const QDate today = m_clock.now().date();
    QString problem;
    std::optional<CallFilter> filter = callFilterFromQuery(query, today, &problem);
    if (!filter) {
        // A refused filter gets the form and the reason at once, with no trip to the worker.
        const QByteArray body = ReportPage(query, std::nullopt, today, m_parts.locale, m_parts.directory).withProblem(problem);
        later(context, [done = std::move(done), body] { done(body); });
        return;
    }
    // The names that hold the search text are the phone book's, asked here.
    if (!filter->text.isEmpty() && m_parts.directory)
        filter->numberEndings = m_parts.directory->numberEndingsForName(filter->text);
    // Tickets start at 1 and grow by one. They pair the worker's answer with the stored request,
    // and page and PDF requests share one counter.
    const quint64 ticket = ++m_lastTicket;
    // The query and filter are kept so the page built later shows the form as it was asked.
    m_pages.insert(ticket, PageRequest{context, std::move(done), query, *filter});
    // The filter is copied into the lambda, and with m_worker as context the lambda runs on the
    // worker's thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, filter = *filter] { worker->gather(ticket, filter); });
}

void ReportPageService::monthPdf(const QUrlQuery& query, QObject* context, PdfDone done)
{
    const QString monthText = formValue(query, QStringLiteral("monat")).trimmed();
    const std::optional<QDate> month = monthFromText(monthText);
    QString problem;
    // The month sets the days; the rest of the filter counts as on the page.
    QUrlQuery rest = query;
    // The month alone sets the days. For example, "monat=2026-03&zeitraum=heute" still reports
    // March, and a bad "von" cannot refuse the report.
    for (const char* key : {"von", "bis", "zeitraum"})
        rest.removeAllQueryItems(QLatin1String(key));
    std::optional<CallFilter> filter = callFilterFromQuery(rest, m_clock.now().date(), &problem);
    // A month problem replaces any problem from the filter, because it is assigned after the
    // filter is read.
    if (!month)
        problem = monthText.isEmpty()
            ? QStringLiteral("Der Monat fehlt (z. B. 2026-03).")
            : QStringLiteral("„%1“ ist kein gültiger Monat (z. B. 2026-03).").arg(monthText);
    if (!month || !filter) {
        later(context, [done = std::move(done), problem] { done(QByteArray(), QString(), problem); });
        return;
    }
    if (!filter->text.isEmpty() && m_parts.directory)
        filter->numberEndings = m_parts.directory->numberEndingsForName(filter->text);
    // One site's report: the query's, or this program's own.
    if (filter->site.isEmpty())
        filter->site = m_parts.site;
    const quint64 ticket = ++m_lastTicket;
    m_pdfs.insert(ticket, PdfRequest{context, std::move(done)});
    // The lambda passes the filter's site, which is already defaulted, as the report's site.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, base = *filter, month = *month] {
        worker->gatherMonth(ticket, base, month, base.site);
    });
}

void ReportPageService::pageGathered(quint64 ticket, const ReportData& data)
{
    // take() removes the entry. An unknown ticket yields a default request whose null context ends
    // here.
    const PageRequest request = m_pages.take(ticket);
    if (!request.context)
        return;
    const ReportPage page(request.query, request.filter, m_clock.now().date(), m_parts.locale, m_parts.directory);
    request.done(page.withFigures(data));
}

void ReportPageService::monthGathered(quint64 ticket, const MonthReport& report)
{
    const PdfRequest request = m_pdfs.take(ticket);
    if (!request.context)
        return;
    // The PDF is written into memory and sent as one byte array.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString problem;
    if (!writeMonthReportPdf(report, m_parts.locale, m_clock.now(), buffer, &problem)) {
        request.done(QByteArray(), QString(), problem);
        return;
    }
    // For example, March 2026 gives "Kostenbericht-2026-03.pdf".
    request.done(buffer.data(),
                 QStringLiteral("Kostenbericht-%1.pdf").arg(report.month.toString(QStringLiteral("yyyy-MM"))), QString());
}

// A failed ticket is looked up in both tables. A page answers with the form and the reason, and a
// PDF answers with an empty body and the reason.
void ReportPageService::failed(quint64 ticket, const QString& problem)
{
    if (m_pages.contains(ticket)) {
        const PageRequest request = m_pages.take(ticket);
        if (request.context)
            request.done(ReportPage(request.query, request.filter, m_clock.now().date(), m_parts.locale,
                                    m_parts.directory)
                             .withProblem(problem));
    } else if (m_pdfs.contains(ticket)) {
        const PdfRequest request = m_pdfs.take(ticket);
        if (request.context)
            request.done(QByteArray(), QString(), problem);
    }
}

} // namespace tarvo
