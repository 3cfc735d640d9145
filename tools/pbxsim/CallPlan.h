#pragma once

#include "pbxsim/Call.h"
#include "pbxsim/DiagnosticEvent.h"
#include "pbxsim/PbxState.h"

#include <QList>

#include <optional>

namespace pbxsim {

// The line and internal path a call was given (-1: it needs none).
struct Allocation
{
    int line = -1;
    int path = -1;
};

// One thing that happens at a time within a call.
struct CallStep
{
    enum class Kind {
        Report, // send event
        FreeTerminal, // index
        FreeLine, // index
        FreePath, // index
        StartCharging, // index = terminal, for chargeMs
        Offer, // an incoming call arrives from the exchange, before it rings
        Release, // the exchange lets go of an incoming call
    };

    qint64 atMs = 0; // from the call's start
    Kind kind = Kind::Report;
    DiagnosticEvent event;
    int index = 0;
    qint64 chargeMs = 0;
};

// The line and path for the call from what is free, or nothing if one of
// its terminals or its line is busy or no path is free.
std::optional<Allocation> allocate(const Call& call, const PbxState& state);

// Marks what the call holds as busy; the plan's Free steps release it.
void reserve(const Call& call, const Allocation& allocation, PbxState& state);

// The call's steps in the order they happen.
QList<CallStep> planCall(const Call& call, const Allocation& allocation, const CallTiming& timing);

} // namespace pbxsim
