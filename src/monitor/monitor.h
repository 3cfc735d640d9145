#pragma once

#include "call_log.h"
#include "cla_teg.h"
#include "cla_tivb.h"
#include "diagnostic_handlers.h"
#include "event_list.h"
#include "finished_call.h"
#include "line_lamps.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tarvo {

class ChargeQuery;
class Clock;
class Prompts;
class Receiver;

// The settings the monitor reads, live: the options dialog may change them
// while calls are followed.
struct MonitorSettings {
    const bool& protokoll;
    const QString& protokolldatei;
    const std::int16_t& mindestdauer;
    const bool& isdn_karte;
};

// Live call monitoring: the connection paths, the terminals, the matrix and
// the diagnostic handlers that drive them, the line lamps, the call log and
// the event list. A finished call runs through it in one line: terminal
// tracker, charge query, call log, event list, callFinished.
class Monitor : public QObject {
    Q_OBJECT
public:
    // The paths in the order I0, I1, I2, A0, A1 (their nummer).
    static constexpr int kPaths = 5;
    static constexpr int kTerminals = 8;

    Monitor(const Clock& clock, ChargeQuery& charges, const MonitorSettings& settings, TextFileAppender& files,
            Prompts& prompts, QObject* parent = nullptr);
    ~Monitor() override;

    // Registers the diagnostic handlers with the receiver.
    void attach(Receiver& receiver);

    // Numbers and clears the paths and binds the terminals, before the
    // settings fill in their aliases and cost factors.
    void prepare();

    cla_tivb& tivb(int nummer) { return *m_tivb.at(static_cast<std::size_t>(nummer)); }
    const cla_tivb& tivb(int nummer) const { return *m_tivb.at(static_cast<std::size_t>(nummer)); }
    std::array<cla_teg, kTerminals>& teg() { return m_teg; }
    const std::array<cla_teg, kTerminals>& teg() const { return m_teg; }
    DiagnosticHandlers& diagnose() { return m_diagnose; }
    LineLamps& lineLamps() { return m_lineLamps; }
    CallLog& callLog() { return m_callLog; }
    EventList& events() { return m_events; }

    // The ISDN card's calls: each caller waits for the incoming line call
    // it belongs to; plci names the call until it ends.
    void cardCallOffered(std::uint32_t plci, const QString& caller);
    void cardCallEnded(std::uint32_t plci) { m_cardCallers.ended(plci); }
    // The card listens, or is down (not registered, gone): see
    // DiagnosticHandlers::setCardListening.
    void setCardListening(bool listening) { m_diagnose.setCardListening(listening); }

    // The PBX's unit counters as read, one per terminal.
    void setUnitCounters(std::span<const std::int32_t, kTerminals> counters);

    // Clears paths whose call ended some minutes ago (the minute timer's part).
    void clearEndedPaths();
    // The terminal window's daily clearing: resets terminals whose call
    // ended more than a day ago (a terminal in a call is never reset).
    void clearOldTerminalCalls();

signals:
    // An exchange-line call came in (see DiagnosticHandlers::incomingLineCall),
    // as the headline ("Anruf auf Amt 1") and the text the user is shown.
    void anrufmeldung(const QString& summary, const QString& text);
    // A terminal's call ended: once per call, after the call log had it
    // (or the minimum duration kept it out).
    void callFinished(const tarvo::FinishedCall& call);
    // An exchange-line call rang and nobody took it (see DiagnosticHandlers::callMissed).
    void callMissed(const tarvo::MissedCall& call);

private:
    const Clock& m_clock;
    std::array<std::unique_ptr<cla_tivb>, kPaths> m_tivb;
    std::array<cla_teg, kTerminals> m_teg;
    LineLamps m_lineLamps;
    EventList m_events;
    CallLog m_callLog;
    TerminalContext m_terminalContext;
    CardCallers m_cardCallers;
    DiagnosticHandlers m_diagnose;
};

} // namespace tarvo
