#pragma once

#include "call_filter.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>
#include <functional>
#include <optional>

class QThread;

namespace tarvo {

class CallListPageWorker;
class Clock;
class NumberDirectory;
struct CallListPageData;

// Renders the web page "Anrufliste" for the server: lives on the GUI
// thread, where it answers; the history is read by a worker on a thread
// of its own, so no query holds up the GUI thread (the PBX's receiver
// shares it).
class CallListPageService : public QObject {
    Q_OBJECT
public:
    // historyAddress: the setting Anrufdatenbank. directory: the phone
    // book's names and places (may be null); asked only on this object's
    // thread, so it must be the GUI thread's directory. clock: "today" for
    // the filter's quick choices. Both must outlive the service.
    CallListPageService(QString historyAddress, const NumberDirectory* directory, const Clock& clock,
                        QObject* parent = nullptr);
    ~CallListPageService() override;

    // done gets the page's body (UTF-8 HTML, the German reason on a bad
    // query or a store failure) later on this thread, unless context has
    // been destroyed meanwhile (then never). A null context never stops it;
    // destroying the service drops what it has not answered yet.
    void render(const QUrlQuery& query, QObject* context, std::function<void(QByteArray bodyHtml)> done);

    // The query's filter with the phone book's numbers for its search text,
    // as the page and its CSV download use it; nullopt with a German reason
    // for a query the form cannot have sent.
    std::optional<CallFilter> filterFor(const QUrlQuery& query, QString* problem) const;

private:
    struct Pending {
        QUrlQuery query;
        QPointer<QObject> context;
        bool guarded = false; // a context was given
        QString problem;      // the query's, found before asking
        std::function<void(QByteArray)> done;
    };
    void answered(quint64 ticket, const CallListPageData& data, const QString& problem);

    const NumberDirectory* m_directory;
    const Clock& m_clock;
    QThread* m_thread; // deletes itself once it has ended
    CallListPageWorker* m_worker; // lives on m_thread, deleted there
    quint64 m_lastTicket = 0;
    QHash<quint64, Pending> m_pending;
};

} // namespace tarvo
