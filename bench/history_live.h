#pragma once

#include <QString>

// Prints, for the running program with its history on the given store
// (the setting Anrufdatenbank), how long a finished call takes to be in the
// store and how long the receiver takes from a hang-up to its charge query,
// first with the store quiet, then while 100 calls a second are written to it.
bool measureLiveHistory(const QString& anrufdatenbank);
