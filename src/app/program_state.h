#pragma once

#include "receiver.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvo {

// The unknown messages for the service window: the most recent ones and
// how many there were in all. Bounded, so hours of line noise cost no memory.
struct UnknownMessages {
    static constexpr qsizetype kRecentKept = 100;
    QStringList recent; // oldest first, at most kRecentKept
    std::uint64_t total = 0;

    void add(const QString& entry)
    {
        ++total;
        recent << entry;
        if (recent.size() > kRecentKept)
            recent.removeFirst();
    }
};

// Program-wide state that several parts of the program share; one instance,
// owned by the Program object.
struct ProgramState {
    Readiness readiness;          // bereit_abfrage_alt, bereit, bereit20
    bool erster_start = false;    // no settings existed at start-up
    bool debuglog = false;
    // "Unbekannt" per unknown message, for the service window.
    UnknownMessages unbekannt;
};

} // namespace tarvo
