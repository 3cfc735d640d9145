#pragma once

#include "report_worker.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrlQuery>
#include <functional>

namespace tarvo {

class Clock;
class NumberDirectory;

// The web page "Auswertung" and its month report download, for the server
// on the GUI thread. The history is asked by a ReportWorker on a thread and
// connection of its own; pages and PDFs are put together on this object's
// thread when the figures came (the PDF needs the QGuiApplication).
// Every answer comes later, on this thread, and never once `context` (not
// null) is gone. Destroying the service waits for a running query (at most its time
// limit) and drops the answers still owed.
class ReportPageService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QString historyAddress; // the setting Anrufdatenbank
        QString site;           // the setting Standort: the month report's site when the query names none
        // Names for the numbers, asked on this object's thread only (the
        // windows' PhonebookDirectory lives there); none: numbers only.
        const NumberDirectory* directory = nullptr;
        QLocale locale = QLocale::system();
    };
    ReportPageService(Parts parts, const Clock& clock, QObject* parent = nullptr);
    ~ReportPageService() override;

    // The page's body for the filter in query (web_call_filter.h); with a
    // bad filter or a failing history, the form and the German reason.
    void render(const QUrlQuery& query, QObject* context, std::function<void(QByteArray bodyHtml)> done);

    // The month report of query's monat (YYYY-MM) and standort, with its
    // terminal, kind and search, as PDF and a file name for it; on failure
    // an empty PDF and the German reason.
    using PdfDone = std::function<void(QByteArray pdf, QString fileName, QString problem)>;
    void monthPdf(const QUrlQuery& query, QObject* context, PdfDone done);

private:
    struct PageRequest {
        QPointer<QObject> context;
        std::function<void(QByteArray)> done;
        QUrlQuery query;
        CallFilter filter;
    };
    struct PdfRequest {
        QPointer<QObject> context;
        PdfDone done;
    };
    void pageGathered(quint64 ticket, const ReportData& data);
    void monthGathered(quint64 ticket, const MonthReport& report);
    void failed(quint64 ticket, const QString& problem);

    Parts m_parts;
    const Clock& m_clock;
    QThread m_thread;
    ReportWorker* m_worker; // lives on m_thread, deleted there when it ends
    quint64 m_lastTicket = 0;
    QHash<quint64, PageRequest> m_pages;
    QHash<quint64, PdfRequest> m_pdfs;
};

} // namespace tarvo
