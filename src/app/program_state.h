#pragma once

#include "receiver.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarvo {

// Program-wide state that several parts of the program share; one instance,
// owned by the Program object.
struct ProgramState {
    Readiness readiness;          // bereit_abfrage_alt, bereit, bereit20
    bool erster_start = false;    // no settings existed at start-up
    bool debuglog = false;
    // One "Unbekannt" per unknown message, kept until the service window takes them.
    QStringList unbekannt;
};

} // namespace tarvo
