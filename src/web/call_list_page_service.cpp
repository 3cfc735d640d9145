/*
 * Turns a web query into the call list page's body: the query is checked on this object's thread,
 * the history is read by a CallListPageWorker on a thread of its own, and the answer comes back
 * matched by ticket. render stores a Pending entry under a new ticket and queues the worker's
 * read. answered takes that entry out, drops it if its context has gone, and picks the page or the
 * problem page. The constructor starts the thread; the destructor asks it to quit and waits only
 * briefly.
 */
#include "call_list_page_service.h"

#include "call_list_page.h"
#include "call_list_page_worker.h"
#include "call_list_query.h"
#include "clock.h"
#include "number_directory.h"
#include "web_call_filter.h"
#include "web_worker.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tarvo {

namespace {

constexpr int kCloseWaitMs = 200;

} // namespace

CallListPageService::CallListPageService(QString historyAddress, const NumberDirectory* directory,
                                         const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_clock(clock)
    , m_thread(new QThread)
    , m_worker(new CallListPageWorker(std::move(historyAddress)))
{
    m_thread->setObjectName(QStringLiteral("Web-Anrufliste"));
    m_worker->moveToThread(m_thread);
    // The worker is deleted through the thread's event handling once the thread ends, so its
    // history connection goes away on the thread that used it.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives on another thread, so this connection is queued and answered runs on this
    // object's thread.
    connect(m_worker, &CallListPageWorker::answered, this, &CallListPageService::answered);
    startWebWorker(*m_thread);
}

CallListPageService::~CallListPageService()
{
    // The question running may wait for a server that does not answer: then
    // the thread ends on its own, later, rather than holding up the GUI.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->quit();
    // If the thread does not end within kCloseWaitMs, it is not deleted here; the finished
    // connection above deletes it later.
    if (m_thread->wait(QDeadlineTimer(kCloseWaitMs)))
        delete m_thread; // and with it the deletion it had asked for
}

std::optional<CallFilter> CallListPageService::filterFor(const QUrlQuery& query, QString* problem) const
{
    // Today's date comes from the clock, so the filter's quick choices are measured from it.
    std::optional<CallFilter> filter = callFilterFromQuery(query, m_clock.now().date(), problem);
    // Only a non-empty search text with a directory present adds the directory's number endings
    // for that name to the filter.
    if (filter && !filter->text.isEmpty() && m_directory)
        filter->numberEndings = m_directory->numberEndingsForName(filter->text);
    return filter;
}

void CallListPageService::render(const QUrlQuery& query, QObject* context, std::function<void(QByteArray)> done)
{
    // guarded keeps whether a context was given, because a null QPointer alone cannot tell "none
    // given" from "destroyed since".
    Pending pending{query, context, context != nullptr, QString(), std::move(done)};
    std::optional<CallFilter> filter = filterFor(query, &pending.problem);
    std::optional<PageKey> after;
    // A bad page key drops the filter, so the worker reads only the sites, and the key's problem
    // stays in the pending entry.
    if (filter && !callListQuery::pageKey(query, &after, &pending.problem))
        filter.reset();
    // A bad query still asks for the sites: its form offers them.
    const quint64 ticket = ++m_lastTicket;
    m_pending.insert(ticket, std::move(pending));
    // filter and after are captured by value, and the queued call runs read on the worker's
    // thread.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, ticket, filter, after] { worker->read(ticket, filter, after); },
        Qt::QueuedConnection);
}

void CallListPageService::answered(quint64 ticket, const CallListPageData& data, const QString& problem)
{
    // take removes the entry; an unknown ticket yields a default Pending with no done, which
    // returns below.
    const Pending pending = m_pending.take(ticket);
    if (!pending.done || (pending.guarded && !pending.context))
        return;
    // A problem found in the query before asking wins over the worker's. For example, a bad "nach"
    // gives the problem page with the sites the worker still read.
    const QString shown = pending.problem.isEmpty() ? problem : pending.problem;
    pending.done(shown.isEmpty() ? CallListPage::body(pending.query, data, m_directory)
                                 : CallListPage::problemBody(pending.query, data.sites, shown));
}

} // namespace tarvo
