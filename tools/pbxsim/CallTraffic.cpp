#include "pbxsim/CallTraffic.h"

#include "pbxsim/PbxSimulator.h"

#include <algorithm>

namespace pbxsim {

CallTraffic::CallTraffic(PbxSimulator& sim, QObject* parent)
    : QObject(parent)
    , m_sim(sim)
    , m_flood([this](const DiagnosticEvent& event) { sendEvent(event); })
{
    connect(&m_sim, &PbxSimulator::diagnosticModeChanged, this, &CallTraffic::onDiagnosticModeChanged);
    connect(&m_flood, &FloodSender::finished, this, &CallTraffic::floodFinished);
}

CallTraffic::~CallTraffic() = default;

void CallTraffic::setUnitIntervalMs(int ms)
{
    m_unitIntervalMs = std::max(1, ms);
}

void CallTraffic::sendEvent(const DiagnosticEvent& event)
{
    if (!m_sim.diagnosticMode() || m_sim.isSilent())
        return;
    const QByteArray message = event.encode();
    m_sim.answer(message);
    emit eventReported(message);
}

bool CallTraffic::placeCall(const Call& call)
{
    return startCall(call, m_scheduler.now(), 0);
}

int CallTraffic::playScript(const QString& text, ScriptError* error)
{
    const ParsedScript parsed = parseScript(text);
    if (parsed.error) {
        if (error)
            *error = *parsed.error;
        return 0;
    }
    return playScript(parsed.entries);
}

int CallTraffic::playScript(const QList<ScriptEntry>& entries)
{
    const int id = ++m_lastScriptId;
    const qint64 start = m_scheduler.now();
    // Holds the script open until every line ran, even an empty script.
    schedule(start, id, [] {});
    for (const ScriptEntry& entry : entries) {
        const qint64 due = start + entry.atMs;
        schedule(due, id, [this, entry, due, id] {
            if (const auto* event = std::get_if<DiagnosticEvent>(&entry.action))
                sendEvent(*event);
            else if (!startCall(std::get<Call>(entry.action), due, id))
                emit callSkipped(entry.lineNumber);
        });
    }
    return id;
}

void CallTraffic::startRandom(double callsPerMinute, quint32 seed)
{
    m_random.emplace(callsPerMinute, seed);
    ++m_arrivalGeneration;
    if (m_sim.diagnosticMode())
        scheduleFirstArrival();
}

void CallTraffic::stopRandom()
{
    m_random.reset();
    ++m_arrivalGeneration;
}

void CallTraffic::startFlood(int count)
{
    m_flood.stop();
    m_floodWaiting = -1;
    if (m_sim.diagnosticMode())
        m_flood.start(count);
    else
        m_floodWaiting = count;
}

quint16 CallTraffic::units(int terminal) const
{
    return m_sim.state().units.at(terminal);
}

bool CallTraffic::isTerminalBusy(int terminal) const
{
    return m_sim.state().terminalBusy.at(terminal);
}

bool CallTraffic::isLineBusy(int line) const
{
    return m_sim.state().lineBusy.at(line);
}

bool CallTraffic::isPathBusy(int path) const
{
    return m_sim.state().pathBusy.at(path);
}

void CallTraffic::schedule(qint64 dueMs, int script, Scheduler::Action action)
{
    if (script == 0) {
        m_scheduler.at(dueMs, std::move(action));
        return;
    }
    ++m_scriptPending[script];
    m_scheduler.at(dueMs, [this, script, action = std::move(action)] {
        action();
        if (--m_scriptPending[script] == 0) {
            m_scriptPending.remove(script);
            emit scriptFinished(script);
        }
    });
}

bool CallTraffic::startCall(const Call& call, qint64 startMs, int script)
{
    PbxState& state = m_sim.state();
    const std::optional<Allocation> allocation = allocate(call, state);
    if (!allocation)
        return false;
    reserve(call, *allocation, state);
    Arrival arrival;
    if (const auto* in = std::get_if<IncomingCall>(&call)) {
        arrival.callNumber = ++m_incomingCalls;
        arrival.line = allocation->line;
        arrival.caller = in->caller.value_or(plausibleCaller(arrival.callNumber));
    }
    for (const CallStep& step : planCall(call, *allocation, m_timing)) {
        const qint64 due = startMs + step.atMs;
        schedule(due, script, [this, step, due, script, arrival] { runStep(step, due, script, arrival); });
    }
    return true;
}

void CallTraffic::runStep(const CallStep& step, qint64 dueMs, int script, const Arrival& arrival)
{
    PbxState& state = m_sim.state();
    switch (step.kind) {
    case CallStep::Kind::Report:
        sendEvent(step.event);
        break;
    case CallStep::Kind::FreeTerminal:
        state.terminalBusy[step.index] = false;
        break;
    case CallStep::Kind::FreeLine:
        state.lineBusy[step.index] = false;
        break;
    case CallStep::Kind::FreePath:
        state.pathBusy[step.index] = false;
        break;
    case CallStep::Kind::StartCharging:
        // Charging is anchored at the step's scheduled time dueMs, not at the moment the timer
        // fired, and stays under the call's script so the script cannot finish before its last
        // tick.
        chargeTick(step.index, dueMs, dueMs + step.chargeMs, m_unitIntervalMs, 0, script);
        break;
    case CallStep::Kind::Offer:
        emit incomingCallOffered(arrival.callNumber, arrival.line, arrival.caller);
        break;
    // The Release step passes on the same call number that the Offer step announced, taken from
    // the Arrival captured in startCall.
    case CallStep::Kind::Release:
        emit incomingCallEnded(arrival.callNumber);
        // For an incoming call, tells listeners that the exchange let go of the call numbered at
        // its Offer step.
        break;
    }
}

// Counted from the connect time, not from when the timer fired, so the
// number of units depends only on the talk time.
void CallTraffic::chargeTick(int terminal, qint64 connectMs, qint64 untilMs, int intervalMs, int tick, int script)
{
    // The first unit counts at connect time. With a 1000 ms interval and 2500 ms of talk, units
    // count at 0, 1000 and 2000, then 3000 is not below 2500, so 3 units. With 0 ms of talk, one
    // unit counts, because 1000 is not below 0.
    ++m_sim.state().units[terminal];
    const qint64 next = connectMs + static_cast<qint64>(tick + 1) * intervalMs;
    if (next < untilMs) {
        schedule(next, script, [=, this] { chargeTick(terminal, connectMs, untilMs, intervalMs, tick + 1, script); });
    }
}

void CallTraffic::onDiagnosticModeChanged(bool on)
{
    // A flood that startFlood held back while diagnostic mode was off starts once the mode comes
    // on.
    if (on && m_floodWaiting >= 0) {
        m_flood.start(m_floodWaiting);
        m_floodWaiting = -1;
    }
    if (!m_random)
        return;
    // Any mode change bumps the generation, which drops pending arrivals. New ones are scheduled
    // only when the mode turns on.
    ++m_arrivalGeneration;
    // Calls nobody watches would only fill the lines; and whoever starts
    // watching wants to see a call soon.
    if (on)
        scheduleFirstArrival();
}

void CallTraffic::scheduleFirstArrival()
{
    // Keeps the first gap in m_firstRandomCallDelayMs before scheduling that arrival.
    m_firstRandomCallDelayMs = m_random->firstGapMs();
    scheduleArrival(m_scheduler.now() + m_firstRandomCallDelayMs);
}

void CallTraffic::scheduleArrival(qint64 dueMs)
{
    // Captures the generation, so an arrival from before a stop, restart or mode change returns
    // without rescheduling, which ends its chain.
    const quint64 generation = m_arrivalGeneration;
    m_scheduler.at(dueMs, [this, generation, dueMs] {
        if (generation != m_arrivalGeneration || !m_random)
            return;
        // A call that cannot be generated or allocated reports callSkipped with 0, since it has no
        // script line, and the chain still goes on.
        if (const std::optional<Call> call = m_random->next(m_sim.state()); !call || !startCall(*call, dueMs, 0))
            emit callSkipped(0);
        // The next arrival counts from this one's due time, not from when it fired, so late timers
        // do not stretch the gaps.
        scheduleArrival(dueMs + m_random->nextGapMs());
    });
}

} // namespace pbxsim
