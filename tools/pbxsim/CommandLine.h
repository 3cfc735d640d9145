#pragma once

#include "pbxsim/Firmware.h"
#include "pbxsim/Script.h"

#include <QList>
#include <QString>

#include <optional>

class QCoreApplication;

namespace pbxsim {

// What tarvo-pbxsim was asked to do, checked and with its script read.
struct RunOptions
{
    QString linkPath;
    bool silent = false;
    bool log = false;
    std::optional<QList<ScriptEntry>> script;
    std::optional<double> callsPerMinute;
    quint32 seed = 0;
    std::optional<int> floodCount;
    std::optional<int> callCount;
    int unitIntervalMs = 0;
    Firmware firmware = kDefaultFirmware;
    bool night = false;
    QString capiPath; // empty: no ISDN card
};

// Exits for --help and unknown options like any Qt program. Otherwise
// returns the options, or nothing with *error set: a line for stderr,
// after which the program exits with status 2.
std::optional<RunOptions> parseCommandLine(const QCoreApplication& app, QString* error);

} // namespace pbxsim
