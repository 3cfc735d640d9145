/*
 * Builds the live monitoring pieces and wires them together. Five paths are made on the shared
 * clock, the eight terminals are bound to one context, and the diagnostic handlers are given the
 * paths, terminals, lamps, card callers and clock. The context's last callback turns a terminal's
 * ended call into a call-log line, if it was long enough, and a callFinished signal. The handlers'
 * incoming-line calls become anrufmeldung with text built from the terminals, and missed calls are
 * passed straight on. Two timer-driven methods reset paths and terminals by the age of their call.
 */
#include "monitor.h"

#include "anrufmeldung.h"
#include "charge_query.h"
#include "clock.h"

namespace tarvo {

namespace {
// An ended call stays in the grid until the minute part of its age passes this.
constexpr qint64 kClearAfterMinutes = 5;
constexpr qint64 kDaySecs = 24 * 60 * 60;

std::unique_ptr<cla_tivb> makePath(const Clock& clock)
{
    return std::make_unique<cla_tivb>(clock);
}
} // namespace

Monitor::Monitor(const Clock& clock, ChargeQuery& charges, const MonitorSettings& settings,
                 TextFileAppender& files, Prompts& prompts, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_tivb{makePath(clock), makePath(clock), makePath(clock), makePath(clock), makePath(clock)}
    , m_callLog(settings.protokoll, settings.protokolldatei, files, prompts, m_events)
    , m_terminalContext{&clock, [&charges] { charges.lies_kosten(); },
                   [&mindestdauer = settings.mindestdauer] { return mindestdauer; },
                   {},
                   [this](const cla_teg& t, bool logged) {
                       // Only a call that the minimum duration let through reaches the call log;
                       // otherwise the file state is Off and nothing is written.
                       const CallLogWrite file = logged ? m_callLog.log_call(t) : CallLogWrite::Off;
                       emit callFinished(finishedCall(t, logged, file));
                   }}
    , m_diagnose(DiagnosticHandlers::Targets{{m_tivb[0].get(), m_tivb[1].get(), m_tivb[2].get(), m_tivb[3].get(),
                                  m_tivb[4].get()},
                                 &m_teg, &m_lineLamps, &settings.isdn_karte, &m_cardCallers, &clock})
{
    prepare();
    connect(&m_diagnose, &DiagnosticHandlers::incomingLineCall, this,
            [this](int line, const QList<int>& terminals, const QString& caller) {
                emit anrufmeldung(anrufmeldungSummary(line), anrufmeldungText(line, terminals, m_teg, caller));
            });
    connect(&m_diagnose, &DiagnosticHandlers::callMissed, this, &Monitor::callMissed);
}

Monitor::~Monitor() = default;

void Monitor::attach(Receiver& receiver)
{
    m_diagnose.attach(receiver);
}

void Monitor::prepare()
{
    for (int i = 0; i < kPaths; ++i) {
        cla_tivb& path = tivb(i);
        path.nummer = i;
        path.reset();
    }
    for (int i = 0; i < kTerminals; ++i) {
        cla_teg& terminal = m_teg[static_cast<std::size_t>(i)];
        terminal.nr = static_cast<std::uint8_t>(i);
        terminal.bind(m_terminalContext);
    }
}

void Monitor::cardCallOffered(std::uint32_t plci, const QString& caller)
{
    // Whether any terminal is ringing right now is handed over with the caller, so the card-caller
    // store can match it to the line call.
    m_cardCallers.offered(plci, caller, m_diagnose.anyRinging());
}

void Monitor::setUnitCounters(std::span<const std::int32_t, kTerminals> counters)
{
    // Index k is the same terminal in both arrays; the span's fixed extent guarantees eight
    // counters.
    for (std::size_t k = 0; k < m_teg.size(); ++k)
        m_teg[k].kosten = counters[k];
}

void Monitor::clearEndedPaths()
{
    const QDateTime now = m_clock.now();
    for (auto& path : m_tivb) {
        if (path->status != cla_tivb::Beendet)
            continue;
        // Only the minute field of the age counts, as on a clock face.
        const qint64 age = path->endzeit.secsTo(now);
        // Example: an age of 400 s gives minute 6 and clears; 300 s gives minute 5 and stays; 3700
        // s gives 61 % 60 = 1 and stays.
        if ((age / 60) % 60 > kClearAfterMinutes)
            path->reset();
    }
}

void Monitor::clearOldTerminalCalls()
{
    // An empty begin counts as the zero time, which is always long past.
    const QDateTime zeroTime(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = m_clock.now();
    for (cla_teg& t : m_teg) {
        // A call begun at 08:00 lasting 600 s counts as ended at 08:10 and is reset once now is
        // more than 86400 s later.
        const QDateTime ended = t.beginn ? t.beginn->addSecs(t.dauer.value_or(0)) : zeroTime;
        if (ended.secsTo(now) > kDaySecs)
            t.reset();
    }
}

} // namespace tarvo
