#pragma once

#include "history_commands.h"
#include "web_user_commands.h"

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace tarvo {

// What the command line asks of this run.
struct ProgramOptions {
    QString settingsFile; // empty: the user's own settings
    bool headless = false;
    bool debuglog = false;
    bool listPorts = false;
    bool importLog = false;
    QStringList importFiles;            // the words after --import-log
    std::optional<ExportRequest> exportCsv;
    std::optional<MonthReportRequest> monthReport; // --bericht MONAT DATEI
    std::optional<WebUserRequest> webUser;         // --web-benutzer NAME [--rolle ROLLE]
    std::optional<QString> removeWebUser;          // --web-benutzer-loeschen NAME
};

// Reads the command line of `app`, which must not be a window-system
// application yet: a wrong command line is refused where there is no
// display too. --help and --version print and end the process; an unknown
// option, a missing value or a stray word is named on standard error, in
// German, and gives nothing (the process should end with status 1).
std::optional<ProgramOptions> readProgramOptions(const QCoreApplication& app);

} // namespace tarvo
