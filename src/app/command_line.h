#pragma once

#include "os_version.h"

#include <QLocale>
#include <QString>
#include <functional>

namespace tarvo {

class DebugLog;
class Prompts;

// What the command line reaches in the windows.
struct CommandLineWindows {
    std::function<void()> enableServiceMode; // the main window's "&Servicemode" entry
    std::function<void()> showTerminalStatus; // frm_egstatus
};

// The troubleshooting commands typed into the command line box. A command
// counts only when typed exactly as listed, letter case included; anything
// else is ignored without a word.
class CommandLine {
public:
    CommandLine(DebugLog& debugLog, Prompts& prompts, CommandLineWindows windows, OsVersionInfo os = currentOsVersion(),
                QLocale locale = QLocale::system());

    // True when the text was a command.
    bool run(const QString& text);

private:
    struct Command;
    void enableServiceMode();
    void enableDebugLog();
    void disableDebugLog();
    void showTerminalStatus();
    void showOsVersion();
    void askWhoIsBest();

    DebugLog& m_debugLog;
    Prompts& m_prompts;
    CommandLineWindows m_windows;
    OsVersionInfo m_os;
    QLocale m_locale;
};

// "Debug-Logdatei /home/…/tarvo.deb aktiviert."
QString debugLogEnabledText(const QString& path);

// "Windows Version OSBuild 2600, OSPlatform 2, OSVersion 5,1.": the version
// as a decimal number in the locale's format.
QString osVersionMessage(const OsVersionInfo& os, const QLocale& locale);

} // namespace tarvo
