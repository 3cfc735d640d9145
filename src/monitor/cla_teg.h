#pragma once

#include "currency.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarvo {

class Clock;

// What a terminal needs from the rest of the program when its call ends.
struct TerminalContext {
    const Clock* clock = nullptr;
    // Sends the charge query; answers that arrive during its wait update kosten.
    std::function<void()> lies_kosten;
    // Shortest call that is logged, in seconds.
    std::function<std::int16_t()> mindestdauer;
    // Takes a call that passed the length filter.
    std::function<void(const class cla_teg&)> protokolliere;
    // Takes every finished call after the filter, long enough to log or not.
    std::function<void(const class cla_teg&, bool logged)> beendet = {};
};

// One analogue terminal (21 to 28) followed through its calls.
class cla_teg {
public:
    std::uint8_t nr = 0; // index 0..7, terminal number nr + 21
    int status = 0;      // 0 idle, 1 call running, 2 call ended
    QString alias;
    QString wahl;
    bool dir = false;    // a digit was dialled: the call is outgoing
    bool ivb0 = false, ivb1 = false, ivb2 = false;
    bool amt0 = false, amt1 = false;
    bool ruf = false;
    bool schleife = false;
    bool fton = false, iton = false, tfe = false;
    std::int32_t kosten = 0;    // the PBX's unit counter (0..65535, as the PBX holds it), as last read
    std::int32_t kostensav = 0; // kosten when the current call began
    Currency kfaktor;           // cost per unit
    std::optional<QDateTime> beginn; // empty before the first call and after reset
    std::optional<qint64> dauer;     // seconds; empty while a call runs
    QDateTime endedAt;               // wall clock at the release that ended the last call
    // The exchange line (0 Amt 1, 1 Amt 2) the current or last call held
    // first: the release clears the line flags before the call ends.
    std::optional<int> line;
    // The terminal (0..7) already on the internal path this one joined: who
    // called it, for a call taken from inside.
    std::optional<int> partner;

    void bind(const TerminalContext& kontext) { m_context = &kontext; }

    void Init() { status = 0; }
    void start();
    void ende();
    void reset();
    void process();
    QString returnstatus() const;

    bool holdsPath() const { return ivb0 || ivb1 || ivb2 || amt0 || amt1; }
    // Units of the current or last call: how far the counter went on since
    // the call began, also across its wrap from 65535 to 0.
    std::int32_t unitsUsed() const;

private:
    const Clock& clock() const;
    // Stamps the call's begin: the time shown from the wall clock, the
    // reading its duration is measured from from the monotonic one.
    void begin();

    const TerminalContext* m_context = nullptr;
    qint64 m_beginMs = 0; // the clock's monotonic reading at beginn
};

} // namespace tarvo
