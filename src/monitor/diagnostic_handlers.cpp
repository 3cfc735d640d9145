/*
 * Turns the PBX's diagnostic events into matrix, terminal, path and lamp state. attach() registers
 * one closure per binding; each closure decodes the event's bytes through its table row and calls
 * the member with exactly as many arguments as the member declares, and a compile-time check ties
 * each binding's arity to the table. Matrix switches drive the terminal's call (start, ende) and
 * the path record (start, halt, transfer). Ringing, lifting and line seizure are grouped to name
 * the terminals that rang for a line call, or to report a missed one. Every handler ends by
 * emitting a debug line.
 */
#include "diagnostic_handlers.h"

#include "clock.h"
#include "receiver.h"

#include <algorithm>
#include <utility>

namespace tarvo {

namespace {

constexpr int kLineColumns = 2;      // columns 0, 1: the exchange lines
constexpr int kLastPathColumn = 4;   // columns 2..4: the internal paths
constexpr int kPathA0 = 3;           // nummer of A0; A1 follows
constexpr int kNoInternalPath = 4;   // what ivb_of_eg gives for a terminal on none

// The column list and the matrix's column count must agree, or matrix events would be checked
// against the wrong width.
static_assert(Matrix::kColumns == static_cast<int>(kMatrixColumns.size()));

bool isTerminal(int t)
{
    return t >= 0 && t < Matrix::kTerminals;
}

// Calls a handler with as many of the event's arguments as it takes.
template <typename Handler>
struct Arity;
// Counts a handler's parameters; only void members of DiagnosticHandlers match, so binding
// anything else fails to compile.
template <typename... Ints>
struct Arity<void (DiagnosticHandlers::*)(Ints...)> {
    static constexpr int value = sizeof...(Ints);
};

// Expands to args[0] up to the handler's arity, e.g. msg_ruf(t, v) gets args[0] and args[1].
template <auto Handler, std::size_t... I>
void callWith(DiagnosticHandlers& d, const DiagArgs& args, std::index_sequence<I...>)
{
    (d.*Handler)(args[I]...);
}

template <auto Handler>
void call(DiagnosticHandlers& d, const DiagArgs& args)
{
    callWith<Handler>(d, args, std::make_index_sequence<Arity<decltype(Handler)>::value>{});
}

struct Binding {
    DiagEvent event;
    void (*call)(DiagnosticHandlers&, const DiagArgs&);
    int arity;
};

template <auto Handler>
constexpr Binding bind(DiagEvent event)
{
    return {event, &call<Handler>, Arity<decltype(Handler)>::value};
}

// Which handler takes which event; the event table says which bytes it gets.
constexpr std::array kBindings{
    bind<&DiagnosticHandlers::msg_matrix>(DiagEvent::Matrix),
    bind<&DiagnosticHandlers::msg_ruf>(DiagEvent::Ruf),
    bind<&DiagnosticHandlers::msg_schleife>(DiagEvent::Schleife),
    bind<&DiagnosticHandlers::msg_impulswahl>(DiagEvent::Impulswahl),
    bind<&DiagnosticHandlers::msg_tonwahl>(DiagEvent::Tonwahl),
    bind<&DiagnosticHandlers::msg_led>(DiagEvent::Led),
    bind<&DiagnosticHandlers::msg_tfe>(DiagEvent::Tfe),
    bind<&DiagnosticHandlers::msg_tueroeffner>(DiagEvent::Tueroeffner),
    bind<&DiagnosticHandlers::msg_schalter>(DiagEvent::Schalter),
};

// Each binding needs a table row for its event that is marked handled and has exactly as many
// parameters as the handler takes, e.g. three for msg_matrix(t, c, v).
constexpr bool bindingsMatchTheTable()
{
    for (const Binding& binding : kBindings) {
        bool found = false;
        for (const DiagEventRow& row : kDiagEvents)
            found = found || (row.code == binding.event && row.handled && row.paramCount == binding.arity);
        if (!found)
            return false;
    }
    return true;
}
static_assert(bindingsMatchTheTable(), "a handler takes other arguments than its event brings");

} // namespace

DiagnosticHandlers::DiagnosticHandlers(const Targets& ziele, QObject* parent)
    : QObject(parent)
    , m_z(ziele)
    , m_byColumn{ziele.pfade[3], ziele.pfade[4], ziele.pfade[0], ziele.pfade[1], ziele.pfade[2]}
{
}

void DiagnosticHandlers::attach(Receiver& receiver)
{
    for (const Binding& binding : kBindings) {
        // Dereferenced without a check, because the compile-time check above found a row for each
        // bound event.
        const DiagEventRow& row = *findDiagEvent(static_cast<std::uint8_t>(binding.event));
        receiver.setHandler(binding.event,
                            [this, &row, call = binding.call](const Bytes8& b) { call(*this, diagArgs(row, b)); });
    }
}

void DiagnosticHandlers::msg_matrix(int t, int c, int v)
{
    const QString line = diagEventLine(DiagEvent::Matrix, {t, c, v});
    if (!isTerminal(t) || c < 0 || c >= Matrix::kColumns) {
        emit debug_klar(line); // no place for it in the matrix
        return;
    }
    const bool on = v != 0;
    m_matrix.set(c, t, on);
    cla_teg& terminal = teg(t);
    // Columns 0 and 1 are the exchange lines and 2..4 the internal paths; column 5 sets fton, 6
    // sets iton, and any later one sets tfe.
    if (c < kLineColumns) {
        if (on)
            lineOn(c, t);
        else
            lineOff(c, t);
    } else if (c <= kLastPathColumn) {
        bool& flag = c == 2 ? terminal.ivb0 : c == 3 ? terminal.ivb1 : terminal.ivb2;
        cla_tivb& path = pfadOfColumn(c);
        if (on) {
            terminal.start();
            // The first other terminal already on this column becomes partner, unless start() kept
            // one from earlier in this call.
            for (int k = 0; k < Matrix::kTerminals && !terminal.partner; ++k)
                if (k != t && m_matrix.at(c, k))
                    terminal.partner = k;
            flag = true;
            // Ignored while the record runs, so a second terminal joining does not restart it.
            path.start(static_cast<std::uint8_t>(t));
            // A terminal that rang and now joins an internal path was called
            // from inside, not for a line call.
            m_rang[static_cast<std::size_t>(t)] = false;
        } else {
            // The flag must clear before ende(), which does nothing while the terminal still holds
            // any path or line.
            flag = false;
            terminal.ende();
            // A result of 2 means the terminal holds no line, so the path's call ends here. Any
            // other value is the column the record moves to, e.g. a terminal that dialled on I0
            // and holds A1 hands its record to A1.
            const int d = m_matrix.amt_of_eg(t);
            if (d == 2)
                path.halt();
            else
                path.transferto(d, m_byColumn);
        }
    } else {
        bool& flag = c == 5 ? terminal.fton : c == 6 ? terminal.iton : terminal.tfe;
        flag = on;
    }
    emit debug_klar(line);
}

void DiagnosticHandlers::lineOn(int line, int t)
{
    cla_teg& terminal = teg(t);
    cla_tivb& path = pfadOfColumn(line);
    // If an internal path already runs, start() keeps that call and, within its first minute,
    // moves its begin to this seizure.
    terminal.start();
    (line == 0 ? terminal.amt0 : terminal.amt1) = true;
    if (!terminal.line)
        terminal.line = line;
    m_z.lamps->setColour(line, LineLamps::Colour::Red);
    // Out is set first: a record taken over from an internal path was dialled out, and a fresh
    // record is set to In below.
    path.richtung = 1;
    path.setText(TivbRow::Richtung, QStringLiteral("Out"));
    // A call taken over from an internal path keeps its record; anything
    // else on the line is a fresh incoming call.
    if (path.status == cla_tivb::Uebernommen)
        return;
    path.reset();
    path.start(static_cast<std::uint8_t>(t));
    path.richtung = 0;
    path.setText(TivbRow::Richtung, QStringLiteral("In"));
    // Seizing a line from an internal path is dialling out, not a call
    // coming in: it takes no caller of the card's.
    const bool dialsOut = m_matrix.ivb_of_eg(t) != kNoInternalPath;
    // Without the card no caller is known, so a placeholder fills the dial row.
    if (!*m_z.isdn_karte) {
        path.wahl = QStringLiteral("(ankommend)");
    } else if (!dialsOut) {
        path.wahl = m_z.card_callers->take();
        // The card may have named the caller only after the terminal lifted.
        if (!path.wahl.isEmpty() && !terminal.dir)
            terminal.wahl = path.wahl;
    }
    path.setText(TivbRow::Wahl, path.wahl);
    // Only incoming calls are announced; the caller is passed only with the card, so the
    // placeholder never goes out as a number.
    if (!dialsOut)
        emit incomingLineCall(line, rangFor(t), *m_z.isdn_karte ? path.wahl : QString());
}

QList<int> DiagnosticHandlers::rangFor(int t)
{
    QList<int> terminals;
    if (!m_rang[static_cast<std::size_t>(t)])
        terminals << t; // taken without ringing here: only the taker is known
    else
        for (int k = 0; k < Matrix::kTerminals; ++k)
            if (m_rang[static_cast<std::size_t>(k)])
                terminals << k;
    // Clearing the group means a line taken before ringing starts again counts only its taker.
    m_rang.fill(false);
    return terminals;
}

void DiagnosticHandlers::lineOff(int line, int t)
{
    cla_teg& terminal = teg(t);
    (line == 0 ? terminal.amt0 : terminal.amt1) = false;
    m_z.lamps->setColour(line, LineLamps::Colour::Green);
    // The record halts first; ende() then finishes the call only if this flag was the last path or
    // line the terminal held.
    pfadOfColumn(line).halt();
    terminal.ende();
}

void DiagnosticHandlers::msg_ruf(int t, int v)
{
    if (isTerminal(t)) {
        if (v == 1) {
            // The first ring after silence starts a new group, clearing who rang and whether
            // anyone lifted.
            const bool quietBefore = !anyRinging();
            m_ringGroup.ringing(t, quietBefore, internalCallerWaiting(), clock().now(), clock().monotonicMs());
            if (quietBefore) {
                m_rang.fill(false);
                m_lifted = false;
            }
            m_rang[static_cast<std::size_t>(t)] = true;
            // Every call the card announced counts as rung, as the events do not say which call
            // rings.
            m_z.card_callers->ringingStarted();
            // reset() clears only a terminal that holds no path, so one already on a call keeps
            // it.
            teg(t).reset();
            teg(t).ruf = true;
            alert_start();
        } else {
            teg(t).ruf = false;
            if (!anyRinging() && m_ringGroup.end()) {
                const QStringList abandoned = m_z.card_callers->ringingStopped(m_lifted);
                // After a lift, the card's calls that ended meanwhile are dropped and no missed
                // call is reported.
                if (!m_lifted)
                    ringingEndedUnanswered(abandoned);
            }
            alert_stop();
        }
    }
    emit debug_klar(diagEventLine(DiagEvent::Ruf, {t, v}));
}

bool DiagnosticHandlers::internalCallerWaiting() const
{
    // Path p's terminals sit in column p + 2 (I1 is column 3). A running record with digits and
    // one terminal on it is a caller still waiting for the one dialled.
    for (int p = 0; p < 3; ++p) {
        const cla_tivb& path = *m_z.pfade[static_cast<std::size_t>(p)];
        int onPath = 0;
        for (int t = 0; t < Matrix::kTerminals; ++t)
            onPath += m_matrix.at(p + 2, t) ? 1 : 0;
        if (path.status == cla_tivb::Laeuft && !path.wahl.isEmpty() && onPath == 1)
            return true;
    }
    return false;
}

void DiagnosticHandlers::ringingEndedUnanswered(const QStringList& abandoned)
{
    // With the card, a ringing the card saw no call for came from inside
    // the PBX (an internal call, the door intercom); which terminals rang
    // for the card's call is the best guess of the group.
    const bool card = *m_z.isdn_karte && m_cardListening;
    // With the card listening and none of its calls abandoned, the ringing was internal and
    // nothing is reported.
    if (card && abandoned.isEmpty())
        return;
    QList<int> rang = m_ringGroup.rang(true);
    if (card && rang.isEmpty())
        rang = m_ringGroup.rang(false);
    if (rang.isEmpty())
        return;
    MissedCall call;
    call.begin = m_ringGroup.begin();
    call.end = clock().now();
    // Measured on the monotonic clock from the group's start, e.g. 95000 ms later gives 95
    // seconds.
    call.durationSeconds = (clock().monotonicMs() - m_ringGroup.beginMs()) / 1000;
    for (const int t : rang)
        call.rang << t + 21;
    call.alias = teg(rang.first()).alias;
    if (card)
        call.caller = abandoned.first();
    emit callMissed(call);
}

const Clock& DiagnosticHandlers::clock() const
{
    static const SystemClock system;
    return m_z.clock ? *m_z.clock : system;
}

bool DiagnosticHandlers::anyRinging() const
{
    return std::any_of(m_z.teg->begin(), m_z.teg->end(), [](const cla_teg& k) { return k.ruf; });
}

void DiagnosticHandlers::msg_schleife(int t, int v)
{
    if (isTerminal(t)) {
        cla_teg& terminal = teg(t);
        if (v == 1) {
            terminal.schleife = true;
            // Answering a ringing call: whether it comes from outside, and
            // so has a caller, shows when a line is switched to the terminal.
            if (terminal.ruf) {
                // Makes ringingStopped drop the card's ended calls, and stops a missed-call
                // report.
                m_lifted = true;
                // Placeholder until lineOn writes the card's caller here, which it does only when
                // no digit was dialled.
                terminal.wahl = QStringLiteral("Unbekannt");
            }
        } else {
            terminal.schleife = false;
        }
    }
    emit debug_klar(diagEventLine(DiagEvent::Schleife, {t, v}));
}

void DiagnosticHandlers::msg_impulswahl(int t, int d)
{
    const QString digit = pulseDigit(d);
    if (isTerminal(t)) {
        teg(t).wahl += digit;
        teg(t).dir = true;
        // Digits reach a path record only when the terminal is on an internal path (0..2).
        const int p = m_matrix.ivb_of_eg(t);
        if (p <= 2)
            appendDigit(p, digit);
    }
    emit debug_klar(diagEventLine(DiagEvent::Impulswahl, {t, d}));
}

void DiagnosticHandlers::msg_tonwahl(int p, int d)
{
    const QString digit = toneDigit(d);
    // Paths 3..5 only look at matrix columns 5..7; beyond that there is nothing.
    if (p >= 0 && p + 2 < Matrix::kColumns) {
        // Digits on paths 3..5 reach only the terminal, never a record.
        const int t = m_matrix.eg_of_ivb(p);
        if (isTerminal(t)) {
            teg(t).wahl += digit;
            teg(t).dir = true;
        }
        if (p <= 2)
            appendDigit(p, digit);
    }
    emit debug_klar(diagEventLine(DiagEvent::Tonwahl, {p, d}));
}

void DiagnosticHandlers::appendDigit(int p, const QString& digit)
{
    cla_tivb& path = *m_z.pfade[static_cast<std::size_t>(p)];
    path.wahl += digit;
    path.setText(TivbRow::Wahl, path.wahl);
    path.richtung = 1;
    path.setText(TivbRow::Richtung, QStringLiteral("Out"));
}

// LED, speaker, door-opener and switch events change no state; they only reach the debug views.
void DiagnosticHandlers::msg_led(int v)
{
    emit debug_klar(diagEventLine(DiagEvent::Led, {v}));
}

void DiagnosticHandlers::msg_tfe(int v)
{
    emit debug_klar(diagEventLine(DiagEvent::Tfe, {v}));
}

void DiagnosticHandlers::msg_tueroeffner(int v)
{
    emit debug_klar(diagEventLine(DiagEvent::Tueroeffner, {v}));
}

void DiagnosticHandlers::msg_schalter(int v)
{
    emit debug_klar(diagEventLine(DiagEvent::Schalter, {v}));
}

void DiagnosticHandlers::alert_start()
{
    // Only a free or ended line blinks; one with a running or taken-over call does not.
    for (int line = 0; line < kLineColumns; ++line) {
        const int status = m_z.pfade[static_cast<std::size_t>(kPathA0 + line)]->status;
        if (status == cla_tivb::Frei || status == cla_tivb::Beendet)
            m_z.lamps->setBlinking(line, true);
    }
}

void DiagnosticHandlers::alert_stop()
{
    // Each lamp stops blinking and shows green for a free or ended line, red otherwise.
    for (int line = 0; line < kLineColumns; ++line) {
        m_z.lamps->setBlinking(line, false);
        const int status = m_z.pfade[static_cast<std::size_t>(kPathA0 + line)]->status;
        const bool free = status == cla_tivb::Frei || status == cla_tivb::Beendet;
        m_z.lamps->setColour(line, free ? LineLamps::Colour::Green : LineLamps::Colour::Red);
    }
}

} // namespace tarvo
