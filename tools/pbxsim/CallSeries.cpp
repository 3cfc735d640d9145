#include "pbxsim/CallSeries.h"

#include "pbxsim/CallPlan.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/ChargeHandlers.h"
#include "pbxsim/PbxSimulator.h"
#include "pbxsim/Script.h"

#include <algorithm>
#include <iterator>

namespace pbxsim {

namespace {

// Mostly short talk, so the series is quick yet calls differ in units
// with a short charge interval; now and then seconds, so the logged
// durations are not all zero. Long ones end half a second from a whole
// second, clear of the boundary however late the program sees an event.
constexpr int kShortTalkMs[] = {0, 60, 120, 20, 180};
constexpr int kLongTalkEvery = 100;
constexpr int kLongTalkMs[] = {1500, 2500};
// The resolution of the scheduler's clock.
constexpr qint64 kClockGrainMs = 1;
// Every third call comes in; the others go out.
constexpr int kIncomingEvery = 3;

int talkMsAt(int index, int shortTalkDivisor)
{
    if (index % kLongTalkEvery == kLongTalkEvery - 1)
        return kLongTalkMs[(index / kLongTalkEvery) % std::size(kLongTalkMs)];
    return kShortTalkMs[index % std::size(kShortTalkMs)] / shortTalkDivisor;
}

PlayedCall describe(int index, const Call& call)
{
    PlayedCall played;
    played.index = index;
    if (const auto* out = std::get_if<OutgoingCall>(&call)) {
        played.terminal = out->terminal;
        played.outgoing = true;
        played.digits = out->digits;
        played.talkMs = out->talkMs;
    } else {
        const auto& in = std::get<IncomingCall>(call);
        played.terminal = in.answeredBy;
        played.talkMs = in.talkMs;
    }
    return played;
}

// From the call's start until it releases the line.
qint64 hangUpMs(const Call& call, const CallTiming& timing)
{
    return planCall(call, Allocation {0, 0}, timing).last().atMs;
}

} // namespace

CallSeries::CallSeries(PbxSimulator& sim, CallTraffic& traffic, QObject* parent)
    : QObject(parent)
    , m_sim(sim)
    , m_traffic(traffic)
{
    m_queryTimeout.setSingleShot(true);
    m_queryTimeout.setInterval(kQueryTimeoutMs);
    connect(&m_queryTimeout, &QTimer::timeout, this, [this] { finishCall(false); });
    connect(&m_sim, &PbxSimulator::diagnosticModeChanged, this, &CallSeries::onDiagnosticModeChanged);
    connect(&m_sim, &PbxSimulator::messageReceived, this, &CallSeries::onMessage);
    connect(&m_traffic, &CallTraffic::scriptFinished, this, &CallSeries::onScriptFinished);
}

void CallSeries::setShortTalkDivisor(int divisor)
{
    m_shortTalkDivisor = std::max(1, divisor);
}

Call CallSeries::callAt(int index, int shortTalkDivisor)
{
    const int terminal = index % kTerminalCount;
    const int line = (index / kTerminalCount) % kLineCount;
    if (index % kIncomingEvery == kIncomingEvery - 1) {
        // Only the one who answers rings: a ring resets a terminal, and the
        // one before may still be waiting for its charges.
        IncomingCall c;
        c.line = line;
        c.ringing = {terminal};
        c.answeredBy = terminal;
        c.ringMs = kMessageMs;
        c.talkMs = talkMsAt(index, shortTalkDivisor);
        return c;
    }
    OutgoingCall c;
    c.terminal = terminal;
    c.line = line;
    c.digits = "0" + QByteArray::number(100 + index % 900);
    c.dialling = (index / 2) % 2 == 0 ? Dialling::Pulse : Dialling::Tone;
    c.digitGapMs = kMessageMs;
    c.talkMs = talkMsAt(index, shortTalkDivisor);
    return c;
}

void CallSeries::start(int count)
{
    m_played.clear();
    m_lastStartMs.clear();
    m_remaining = std::max(0, count);
    if (m_remaining == 0)
        return;
    m_traffic.setTiming(CallTiming {kMessageMs, kMessageMs, kMessageMs, kMessageMs});
    // The program's pause after its diagnostic command comes first.
    m_waitingForDiagnosticMode = !m_sim.diagnosticMode();
    if (!m_waitingForDiagnosticMode)
        playNext(kProgramPauseMs);
}

void CallSeries::onDiagnosticModeChanged(bool on)
{
    if (on && m_waitingForDiagnosticMode) {
        m_waitingForDiagnosticMode = false;
        playNext(kProgramPauseMs);
    }
}

void CallSeries::playNext(qint64 afterMs)
{
    const int index = static_cast<int>(m_played.size());
    const Call call = callAt(index, m_shortTalkDivisor);
    m_current = describe(index, call);
    if (!m_clock.isValid())
        m_clock.start();
    if (const auto last = m_lastStartMs.constFind(m_current.terminal); last != m_lastStartMs.constEnd())
        afterMs = std::max(afterMs, *last + m_terminalRestMs - m_clock.elapsed());
    m_lastStartMs.insert(m_current.terminal, m_clock.elapsed() + afterMs);
    // Nothing else charges this terminal before the call starts.
    m_unitsBefore = m_sim.state().units[m_current.terminal];
    ScriptEntry entry;
    entry.atMs = afterMs;
    entry.action = call;
    m_script = m_traffic.playScript(QList<ScriptEntry> {entry});
}

void CallSeries::onScriptFinished(int id)
{
    if (id != m_script || m_script == 0)
        return;
    // The hang-up went out with the call's last steps; the query follows it.
    m_script = 0;
    m_awaitingQuery = true;
    m_queryTimeout.start();
}

void CallSeries::onMessage(const QByteArray& message)
{
    // The built-in handler has answered it by now.
    if (m_awaitingQuery && isChargeQuery(message))
        finishCall(true);
}

void CallSeries::finishCall(bool queried)
{
    m_queryTimeout.stop();
    m_awaitingQuery = false;
    m_current.units = static_cast<quint16>(m_sim.state().units[m_current.terminal] - m_unitsBefore);
    m_current.chargeQueried = queried;
    m_played.append(m_current);
    --m_remaining;
    emit callPlayed(m_current);
    if (m_remaining == 0) {
        emit finished();
        return;
    }
    // The program's pause began when it sent the query, before this answer.
    // The scheduler's clock counts whole milliseconds, so its now() may lie
    // up to one behind this moment: one more keeps the whole pause.
    const qint64 untilHangUp = hangUpMs(callAt(m_current.index + 1, m_shortTalkDivisor), m_traffic.timing());
    playNext(std::max<qint64>(0, kProgramPauseMs + kClockGrainMs - untilHangUp));
}

} // namespace pbxsim
