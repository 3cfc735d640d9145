/*
 * Measures two things while the program under test takes simulated calls: how long after each
 * hang-up the program asks for the call's charge, and how long until the call is visible in the
 * history store. Both are measured first with the store quiet, then while a second writer in this
 * process adds another site's calls. A StorePoller on its own thread and connection counts the
 * live site's calls every 5 ms and notes when each new one appears. playPhase pairs the n-th
 * hang-up with the n-th appearance, all read from one shared elapsed timer.
 */
#include "history_live.h"

#include "call_history_feed.h"
#include "call_queries.h"
#include "history_database.h"
#include "history_writer.h"
#include "in_process_rig.h"
#include "pbxsim/CallSeries.h"
#include "pbxsim/ChargeHandlers.h"
#include "sql_call_store.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using namespace tarvo;

const QString kLiveSite = QStringLiteral("Live");
const QString kLoadSite = QStringLiteral("Last");
// Calls in each of the two phases. measureLiveHistory succeeds only when both phases pair this
// many calls with their stored records.
constexpr int kCallsPerPhase = 30;
constexpr int kLoadIntervalMs = 10; // 100 calls a second

// Counts the live site's calls in the store on a thread and a connection of
// its own, noting when each one became visible.
class StorePoller {
public:
    StorePoller(const QString& address, const QElapsedTimer& clock) : m_address(address), m_clock(clock)
    {
        // run() works on its own connection, opened inside the thread, and loops until the
        // destructor sets m_stop.
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~StorePoller()
    {
        m_stop = true;
        // Waits for the loop to see m_stop, so the thread is done before the members it reads go.
        m_thread->wait();
    }
    // Milliseconds on the shared clock at which the n-th call appeared.
    std::vector<qint64> seenAt() const
    {
        // A copy taken under the lock, so the caller can read it while run() keeps appending.
        const std::lock_guard lock(m_mutex);
        return m_seenAt;
    }

private:
    void run()
    {
        // When the store cannot be opened, run() ends at once and seenAt stays empty, so every
        // later wait for calls times out.
        HistoryDatabase::Opening opening = HistoryDatabase::open(m_address);
        if (!opening.database)
            return;
        CallQueries queries(std::move(opening.database));
        QString problem;
        CallFilter live;
        live.site = kLiveSite;
        while (!m_stop) {
            if (const auto totals = queries.totals(live, &problem)) {
                const std::lock_guard lock(m_mutex);
                // When several calls appear between two polls, each gets the same time. For
                // example, a total of 3 with 1 noted pushes two entries at the current
                // millisecond.
                while (qint64(m_seenAt.size()) < totals->calls)
                    m_seenAt.push_back(m_clock.elapsed());
            }
            // The 5 ms pause bounds how finely the appearance times are resolved.
            QThread::msleep(5);
        }
    }

    QString m_address;
    const QElapsedTimer& m_clock;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<qint64> m_seenAt;
};

// Another site's calls, one every kLoadIntervalMs, through a writer of its
// own in this process, as the program's own writer takes its calls.
class StoreLoad {
public:
    StoreLoad(const QString& address, const QString& spoolFolder)
        : m_writer(spoolFolder, [address](QString*) -> std::unique_ptr<CallStore> {
              HistoryDatabase::Opening opening = HistoryDatabase::open(address);
              if (!opening.database)
                  return nullptr;
              return std::make_unique<SqlCallStore>(std::move(opening.database));
          })
    {
        m_writer.start();
        // Each timer tick adds one call, so the load only runs while the event loop turns, as it
        // does during playPhase's waits.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { addOne(); });
        m_timer.start(kLoadIntervalMs);
    }
    qint64 added() const { return m_added; }

private:
    void addOne()
    {
        CallRecord record;
        record.site = kLoadSite;
        record.terminal = 21 + int(m_added % 8);
        // Begins one second apart from 2020-01-01, so two load calls never share a begin second.
        // Terminals cycle through 21 to 28.
        record.begin = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600).addSecs(m_added);
        record.end = record.begin.addSecs(60);
        record.durationSeconds = 60;
        record.kind = CallKind::Outgoing;
        record.number = QStringLiteral("030123456");
        m_writer.add(record);
        ++m_added;
    }

    HistoryWriter m_writer;
    QTimer m_timer;
    qint64 m_added = 0;
};

struct PhaseFigures {
    std::vector<qint64> hangUpToQueryMs;
    std::vector<qint64> hangUpToStoredMs;
};

// Takes the vector by value because it sorts it. The median is the element at size/2: with 30
// samples that is ms[15], the upper of the two middle ones.
QString summary(std::vector<qint64> ms)
{
    if (ms.empty())
        return QStringLiteral("no samples");
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, max %2 ms").arg(ms[ms.size() / 2]).arg(ms.back());
}

// Plays kCallsPerPhase calls and pairs each hang-up with the charge query
// after it and with the call's appearance in the store.
PhaseFigures playPhase(InProcessRig& rig, StorePoller& poller, const QElapsedTimer& clock, qint64 storedBefore)
{
    PhaseFigures figures;
    std::vector<qint64> hangUps;
    // -1 means no hang-up is waiting for its charge query, so only the first query after each
    // hang-up is counted.
    qint64 lastHangUp = -1;
    const auto hungUp = QObject::connect(&rig.traffic, &pbxsim::CallTraffic::scriptFinished,
                                         [&] { hangUps.push_back(lastHangUp = clock.elapsed()); });
    const auto asked = QObject::connect(&rig.sim, &pbxsim::PbxSimulator::messageReceived,
                                        [&](const QByteArray& message) {
                                            if (lastHangUp >= 0 && pbxsim::isChargeQuery(message)) {
                                                figures.hangUpToQueryMs.push_back(clock.elapsed() - lastHangUp);
                                                lastHangUp = -1;
                                            }
                                        });
    pbxsim::CallSeries series(rig.sim, rig.traffic);
    series.setShortTalkDivisor(5);
    // Distinct begin seconds per terminal, as the store tells calls apart by them.
    series.setTerminalRestMs(1500);
    QSignalSpy finished(&series, &pbxsim::CallSeries::finished);
    series.start(kCallsPerPhase);
    // The result of the wait is not used: if the series does not finish within 120 s, the figures
    // cover the hang-ups seen so far.
    finished.wait(120000);
    // The poller counts every live call since the start, so this phase's calls come after the
    // storedBefore ones already seen.
    const qint64 expected = storedBefore + qint64(hangUps.size());
    if (!QTest::qWaitFor([&] { return qint64(poller.seenAt().size()) >= expected; }, 10000))
        std::printf("live: not every call reached the store within 10 s\n");
    const std::vector<qint64> seen = poller.seenAt();
    // Pairs by order: the i-th hang-up of this phase with the appearance at storedBefore+i,
    // stopping where the poller saw fewer calls.
    for (std::size_t i = 0; i < hangUps.size() && storedBefore + qint64(i) < qint64(seen.size()); ++i)
        figures.hangUpToStoredMs.push_back(seen[std::size_t(storedBefore) + i] - hangUps[i]);
    // The lambdas hold references to this function's locals, so they are disconnected before it
    // returns.
    QObject::disconnect(hungUp);
    QObject::disconnect(asked);
    return figures;
}

} // namespace

bool measureLiveHistory(const QString& anrufdatenbank)
{
    InProcessRig rig({{QStringLiteral("Anrufdatenbank"), anrufdatenbank},
                      {QStringLiteral("Standort"), kLiveSite},
                      {QStringLiteral("Mindestgesprächsdauer"), QStringLiteral("0")}});
    if (!rig.ok) {
        std::printf("live: could not start the simulator or the program\n");
        return false;
    }
    // Shortens the simulator's unit interval to 10 ms, which shortens the charged calls.
    rig.traffic.setUnitIntervalMs(10);
    CallHistoryFeed feed(rig.program->monitor(), rig.program->settings, rig.prompts, rig.dir.path());
    feed.start();
    QElapsedTimer clock;
    clock.start();
    StorePoller poller(anrufdatenbank, clock);

    const PhaseFigures quiet = playPhase(rig, poller, clock, 0);
    QTemporaryDir loadSpool;
    qint64 added = 0;
    PhaseFigures loaded;
    {
        // The load exists only for the second phase: leaving the block destroys it, which stops
        // its timer and its writer.
        StoreLoad load(anrufdatenbank, loadSpool.path());
        const qint64 startMs = clock.elapsed();
        // Passes the number of quiet-phase calls paired with a stored record as the offset of the
        // loaded phase's first call.
        loaded = playPhase(rig, poller, clock, qint64(quiet.hangUpToStoredMs.size()));
        // Read inside the block, while the load still exists.
        added = load.added();
        std::printf("live, while another writer added %lld calls in %.1f s:\n", static_cast<long long>(added),
                    (clock.elapsed() - startMs) / 1000.0);
    }
    std::printf("  hang-up to charge query (floor: the receiver's waits), quiet store: %s; loaded: %s\n",
                qPrintable(summary(quiet.hangUpToQueryMs)), qPrintable(summary(loaded.hangUpToQueryMs)));
    std::printf("  hang-up to the call's record in the store (goal: within 1 s), quiet: %s; loaded: %s\n",
                qPrintable(summary(quiet.hangUpToStoredMs)), qPrintable(summary(loaded.hangUpToStoredMs)));
    rig.program->shutdown();
    // Succeeds only when every call of both phases was found in the store; the charge-query
    // figures do not count.
    return quiet.hangUpToStoredMs.size() == kCallsPerPhase && loaded.hangUpToStoredMs.size() == kCallsPerPhase;
}
