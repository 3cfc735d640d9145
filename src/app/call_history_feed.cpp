/*
 * Turns the monitor's finished and missed calls into CallRecords and passes them to a
 * HistoryWriter. start() creates the writer, either when called directly or when the first call
 * arrives. The writer gets a factory that opens the SQL store at the configured address, and its
 * signals become notices through Prompts. Expired calls are deleted once at start and then every
 * 24 hours, each time on a separate thread with its own store connection.
 */
#include "call_history_feed.h"

#include "call_records.h"
#include "history_database.h"
#include "history_writer.h"
#include "monitor.h"
#include "prompts.h"
#include "settings.h"
#include "sql_call_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

namespace tarvo {

namespace {

// Null when it cannot be opened; problem also carries what an opened store
// had to say (a damaged file moved aside).
std::unique_ptr<SqlCallStore> openStore(const QString& address, QString* problem)
{
    HistoryDatabase::Opening opening = HistoryDatabase::open(address);
    *problem = opening.message;
    if (!opening.database)
        return nullptr;
    return std::make_unique<SqlCallStore>(std::move(opening.database));
}

// Runs on the writer's thread, again after every failure; holds the
// address by value.
CallStoreFactory storeFactory(const QString& address)
{
    return [address](QString* problem) -> std::unique_ptr<CallStore> { return openStore(address, problem); };
}

} // namespace

CallHistoryFeed::CallHistoryFeed(Monitor& monitor, const Settings& settings, Prompts& prompts, QString spoolFolder,
                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_spoolFolder(std::move(spoolFolder))
{
    connect(&monitor, &Monitor::callFinished, this,
            [this](const FinishedCall& call) { add(callRecord(call, m_settings)); });
    connect(&monitor, &Monitor::callMissed, this,
            [this](const MissedCall& call) { add(callRecord(call, m_settings)); });
    m_daily.setInterval(24 * 60 * 60 * 1000);
    connect(&m_daily, &QTimer::timeout, this, &CallHistoryFeed::deleteExpiredCalls);
}

CallHistoryFeed::~CallHistoryFeed() = default;

QString CallHistoryFeed::defaultSpoolFolder()
{
    return QFileInfo(defaultHistoryFilePath()).absolutePath();
}

void CallHistoryFeed::start()
{
    // A second start, or an add after start, keeps the existing writer, so the connections below
    // are made only once.
    if (m_writer)
        return;
    m_writer = std::make_unique<HistoryWriter>(m_spoolFolder, storeFactory(m_settings.anrufdatenbank));
    connect(m_writer.get(), &HistoryWriter::storeFailed, this, [this](const QString& reason) {
        m_prompts.notice(QStringLiteral("Anrufdatenbank: %1 Die Anrufe werden gesammelt und nachgetragen, "
                                        "sobald sie wieder erreichbar ist.")
                             .arg(reason),
                         PromptIcon::Warning);
    });
    connect(m_writer.get(), &HistoryWriter::storeBack, this, [this] {
        m_prompts.notice(QStringLiteral("Die Anrufdatenbank nimmt wieder Anrufe an; die gesammelten sind "
                                        "nachgetragen."),
                         PromptIcon::Information);
    });
    for (auto signal : {&HistoryWriter::spoolProblem, &HistoryWriter::storeNotice})
        connect(m_writer.get(), signal, this,
                [this](const QString& text) { m_prompts.notice(text, PromptIcon::Warning); });
    m_writer->start();
    // This runs before the timer starts, so a new run removes old calls at once instead of a day
    // later.
    deleteExpiredCalls();
    m_daily.start();
}

void CallHistoryFeed::deleteExpiredCalls()
{
    const int months = m_settings.aufbewahrung;
    // An Aufbewahrung of zero or less means nothing is deleted and no thread is created.
    if (months <= 0)
        return;
    // Address and months are captured by value, so a change to the settings while the thread runs
    // does not affect this deletion.
    QThread* deletion = QThread::create([address = m_settings.anrufdatenbank, months] {
        QString problem;
        // A store that cannot be opened now is the writer's to report.
        if (const std::unique_ptr<SqlCallStore> store = openStore(address, &problem))
            store->deleteOlderThan(months, QDateTime::currentDateTime(), &problem);
    });
    // The thread object deletes itself once it finishes; nothing here keeps a pointer to it.
    connect(deletion, &QThread::finished, deletion, &QObject::deleteLater);
    deletion->start();
}

void CallHistoryFeed::add(const CallRecord& record)
{
    // Creates the writer if needed, so calls that arrive before start() still reach the history.
    start();
    m_writer->add(record);
}

} // namespace tarvo
