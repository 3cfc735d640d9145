#include "pbxsim/CallPlan.h"

#include <algorithm>

namespace pbxsim {

namespace {

bool isTerminal(int index)
{
    return index >= 0 && index < kTerminalCount;
}

bool isLineOrAny(int line)
{
    return line == kAnyLine || (line >= 0 && line < kLineCount);
}

bool isDuration(int ms)
{
    return ms >= 0;
}

// Calls come from scripts, random traffic and tests; a malformed one must
// be skipped, not index past the PBX's arrays.
bool isValid(const OutgoingCall& c)
{
    const bool digitsOk = !c.digits.isEmpty()
        && std::all_of(c.digits.begin(), c.digits.end(), [](char d) { return d >= '0' && d <= '9'; });
    return isTerminal(c.terminal) && isLineOrAny(c.line) && digitsOk && isDuration(c.digitGapMs)
        && isDuration(c.talkMs);
}

bool isValid(const IncomingCall& c)
{
    QList<int> sorted = c.ringing;
    std::sort(sorted.begin(), sorted.end());
    const bool distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    return !c.ringing.isEmpty() && distinct && std::all_of(c.ringing.begin(), c.ringing.end(), isTerminal)
        && (c.answeredBy == kNobody || c.ringing.contains(c.answeredBy)) && isLineOrAny(c.line)
        && isDuration(c.ringMs) && isDuration(c.talkMs);
}

bool isValid(const InternalCall& c)
{
    return isTerminal(c.from) && isTerminal(c.to) && c.from != c.to && isDuration(c.digitGapMs)
        && isDuration(c.ringMs) && isDuration(c.talkMs);
}

template <std::size_t N>
int firstFree(const std::array<bool, N>& busy)
{
    const auto it = std::find(busy.begin(), busy.end(), false);
    return it == busy.end() ? -1 : static_cast<int>(it - busy.begin());
}

int freeLine(int wanted, const PbxState& state)
{
    if (wanted == kAnyLine)
        return firstFree(state.lineBusy);
    return state.lineBusy[wanted] ? -1 : wanted;
}

std::optional<Allocation> allocateFor(const OutgoingCall& c, const PbxState& state)
{
    const Allocation a {freeLine(c.line, state), firstFree(state.pathBusy)};
    if (state.terminalBusy[c.terminal] || a.line < 0 || a.path < 0)
        return std::nullopt;
    return a;
}

std::optional<Allocation> allocateFor(const IncomingCall& c, const PbxState& state)
{
    const Allocation a {freeLine(c.line, state), -1};
    const bool terminalsFree
        = std::none_of(c.ringing.begin(), c.ringing.end(), [&](int t) { return state.terminalBusy[t]; });
    if (!terminalsFree || a.line < 0)
        return std::nullopt;
    return a;
}

std::optional<Allocation> allocateFor(const InternalCall& c, const PbxState& state)
{
    const Allocation a {-1, firstFree(state.pathBusy)};
    if (state.terminalBusy[c.from] || state.terminalBusy[c.to] || a.path < 0)
        return std::nullopt;
    return a;
}

// Builds a call's steps on a running clock.
class Plan
{
public:
    void wait(qint64 ms) { m_at += ms; }
    void report(const DiagnosticEvent& event) { add(CallStep::Kind::Report, 0).event = event; }
    void freeTerminal(int t) { add(CallStep::Kind::FreeTerminal, t); }
    void freeLine(int line) { add(CallStep::Kind::FreeLine, line); }
    void freePath(int path) { add(CallStep::Kind::FreePath, path); }
    void startCharging(int t, qint64 ms) { add(CallStep::Kind::StartCharging, t).chargeMs = ms; }
    void offer() { add(CallStep::Kind::Offer, 0); }
    void release() { add(CallStep::Kind::Release, 0); }

    void dial(const QByteArray& digits, Dialling dialling, int terminal, int path, int gapMs)
    {
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0)
                wait(gapMs);
            report(dialling == Dialling::Pulse ? DiagnosticEvent::pulseDigit(terminal, digits[i])
                                               : DiagnosticEvent::toneDigit(path, digits[i]));
        }
    }

    QList<CallStep> steps;

private:
    CallStep& add(CallStep::Kind kind, int index)
    {
        steps.append(CallStep {m_at, kind, {}, index, 0});
        return steps.last();
    }

    qint64 m_at = 0;
};

QList<CallStep> planFor(const OutgoingCall& c, const Allocation& a, const CallTiming& timing)
{
    const int t = c.terminal;
    const int lineColumn = pbxsim::lineColumn(a.line);
    const int pathColumn = pbxsim::pathColumn(a.path);
    Plan p;
    p.report(DiagnosticEvent::loop(t, true));
    p.wait(timing.dialToneMs);
    p.report(DiagnosticEvent::matrix(pathColumn, t, true));
    p.wait(timing.firstDigitMs);
    p.dial(c.digits, c.dialling, t, a.path, c.digitGapMs);
    p.wait(timing.connectMs);
    p.report(DiagnosticEvent::matrix(lineColumn, t, true));
    p.report(DiagnosticEvent::matrix(pathColumn, t, false));
    p.freePath(a.path);
    p.startCharging(t, c.talkMs);
    p.wait(c.talkMs);
    p.report(DiagnosticEvent::matrix(lineColumn, t, false));
    p.freeLine(a.line);
    p.report(DiagnosticEvent::loop(t, false));
    p.freeTerminal(t);
    return p.steps;
}

QList<CallStep> planFor(const IncomingCall& c, const Allocation& a, const CallTiming&)
{
    const int lineColumn = pbxsim::lineColumn(a.line);
    Plan p;
    p.offer();
    for (int t : c.ringing)
        p.report(DiagnosticEvent::ringing(t, true));
    p.wait(c.ringMs);
    const int answerer = c.answeredBy;
    if (answerer != kNobody)
        p.report(DiagnosticEvent::loop(answerer, true));
    for (int t : c.ringing) {
        p.report(DiagnosticEvent::ringing(t, false));
        if (t != answerer)
            p.freeTerminal(t);
    }
    if (answerer == kNobody) {
        p.freeLine(a.line);
        p.release();
        return p.steps;
    }
    p.report(DiagnosticEvent::matrix(lineColumn, answerer, true));
    p.wait(c.talkMs);
    p.report(DiagnosticEvent::matrix(lineColumn, answerer, false));
    p.freeLine(a.line);
    p.release();
    p.report(DiagnosticEvent::loop(answerer, false));
    p.freeTerminal(answerer);
    return p.steps;
}

QList<CallStep> planFor(const InternalCall& c, const Allocation& a, const CallTiming& timing)
{
    const int pathColumn = pbxsim::pathColumn(a.path);
    // Internal numbers are "2" and the last digit of the terminal's number.
    QByteArray digits("2");
    digits.append(static_cast<char>('1' + c.to));
    Plan p;
    p.report(DiagnosticEvent::loop(c.from, true));
    p.wait(timing.dialToneMs);
    p.report(DiagnosticEvent::matrix(pathColumn, c.from, true));
    p.wait(timing.firstDigitMs);
    p.dial(digits, c.dialling, c.from, a.path, c.digitGapMs);
    p.wait(timing.ringAfterDialMs);
    p.report(DiagnosticEvent::ringing(c.to, true));
    p.wait(c.ringMs);
    p.report(DiagnosticEvent::loop(c.to, true));
    p.report(DiagnosticEvent::ringing(c.to, false));
    p.report(DiagnosticEvent::matrix(pathColumn, c.to, true));
    p.wait(c.talkMs);
    p.report(DiagnosticEvent::matrix(pathColumn, c.from, false));
    p.report(DiagnosticEvent::matrix(pathColumn, c.to, false));
    p.freePath(a.path);
    p.report(DiagnosticEvent::loop(c.from, false));
    p.report(DiagnosticEvent::loop(c.to, false));
    p.freeTerminal(c.from);
    p.freeTerminal(c.to);
    return p.steps;
}

} // namespace

std::optional<Allocation> allocate(const Call& call, const PbxState& state)
{
    return std::visit(
        [&](const auto& c) -> std::optional<Allocation> {
            if (!isValid(c))
                return std::nullopt;
            return allocateFor(c, state);
        },
        call);
}

void reserve(const Call& call, const Allocation& allocation, PbxState& state)
{
    if (allocation.line >= 0)
        state.lineBusy[allocation.line] = true;
    if (allocation.path >= 0)
        state.pathBusy[allocation.path] = true;
    if (const auto* c = std::get_if<OutgoingCall>(&call)) {
        state.terminalBusy[c->terminal] = true;
    } else if (const auto* c = std::get_if<IncomingCall>(&call)) {
        for (int t : c->ringing)
            state.terminalBusy[t] = true;
    } else if (const auto* c = std::get_if<InternalCall>(&call)) {
        state.terminalBusy[c->from] = true;
        state.terminalBusy[c->to] = true;
    }
}

QList<CallStep> planCall(const Call& call, const Allocation& allocation, const CallTiming& timing)
{
    return std::visit([&](const auto& c) { return planFor(c, allocation, timing); }, call);
}

} // namespace pbxsim
