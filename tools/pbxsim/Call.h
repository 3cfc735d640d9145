#pragma once

#include "pbxsim/Caller.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

namespace pbxsim {

// Whole calls the simulated PBX can carry. Terminals, lines and paths are
// 0-based indexes (terminal 21 is 0, Amt 1 is 0); kAnyLine lets the PBX
// pick a free line.
inline constexpr int kAnyLine = -1;
inline constexpr int kNobody = -1;

enum class Dialling { Pulse, Tone };

inline constexpr int kDefaultDigitGapMs = 200;
inline constexpr int kDefaultRingMs = 4000;

struct OutgoingCall
{
    int terminal = 0;
    int line = kAnyLine;
    QByteArray digits; // '0'..'9'
    Dialling dialling = Dialling::Pulse;
    int digitGapMs = kDefaultDigitGapMs;
    int talkMs = 0;

    friend bool operator==(const OutgoingCall&, const OutgoingCall&) = default;
};

struct IncomingCall
{
    int line = kAnyLine;
    QList<int> ringing;
    int answeredBy = kNobody; // one of ringing, or nobody answers
    int ringMs = kDefaultRingMs;
    int talkMs = 0;
    std::optional<Caller> caller; // nothing: the simulator makes one up

    friend bool operator==(const IncomingCall&, const IncomingCall&) = default;
};

struct InternalCall
{
    int from = 0;
    int to = 0;
    Dialling dialling = Dialling::Pulse;
    int digitGapMs = kDefaultDigitGapMs;
    int ringMs = kDefaultRingMs;
    int talkMs = 0;

    friend bool operator==(const InternalCall&, const InternalCall&) = default;
};

using Call = std::variant<OutgoingCall, IncomingCall, InternalCall>;

// How long the PBX and its users take between the steps of a call.
struct CallTiming
{
    int dialToneMs = 300; // off hook until the internal path is switched
    int firstDigitMs = 700; // dial tone until the first digit
    int connectMs = 800; // last digit until the exchange line is switched
    int ringAfterDialMs = 300; // last digit until an internal call rings
};

} // namespace pbxsim
