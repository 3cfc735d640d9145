/*
 * Runs typed troubleshooting commands. run compares the text exactly against a fixed table of
 * command strings and calls the matching member function through a member pointer. Each handler
 * does one of three things: calls a window hook from CommandLineWindows, switches the DebugLog on
 * or off and reports it through Prompts, or shows a message built from the OS version and the
 * locale.
 */
#include "command_line.h"

#include "debug_log.h"
#include "prompts.h"

#include <QDir>
#include <array>

namespace tarvo {

// Pairs the exact command text with the member function it runs; the header only declares this
// type and it is defined here.
struct CommandLine::Command {
    const char* text;
    void (CommandLine::*run)();
};

namespace {

const char* const kBestQuestion = "Now that´s a stupid question. Just look at Holmbrek - get the picture?";
const char* const kBestYes = "I knew you would. Greetings! :-)";
const char* const kBestNo = "Oh Boy, you´ve still got a lot to learn... :-)";

} // namespace

CommandLine::CommandLine(DebugLog& debugLog, Prompts& prompts, CommandLineWindows windows, OsVersionInfo os,
                         QLocale locale)
    : m_debugLog(debugLog)
    , m_prompts(prompts)
    , m_windows(std::move(windows))
    , m_os(std::move(os))
    , m_locale(std::move(locale))
{
}

bool CommandLine::run(const QString& text)
{
    static const std::array kCommands = {
        Command{"enable servicemode", &CommandLine::enableServiceMode},
        Command{"enable debuglog", &CommandLine::enableDebugLog},
        Command{"disable debuglog", &CommandLine::disableDebugLog},
        Command{"show egstat", &CommandLine::showTerminalStatus},
        Command{"show winver", &CommandLine::showOsVersion},
        Command{"who is the best here and all around?", &CommandLine::askWhoIsBest},
    };
    for (const Command& command : kCommands) {
        // There is no trimming or case folding, so "Show winver" or a trailing space finds no
        // entry and run returns false.
        if (text == QLatin1String(command.text)) {
            (this->*command.run)();
            return true;
        }
    }
    return false;
}

void CommandLine::enableServiceMode()
{
    // The hook is called unchecked; an empty std::function here would throw
    // std::bad_function_call.
    m_windows.enableServiceMode();
}

void CommandLine::enableDebugLog()
{
    m_debugLog.enable();
    m_prompts.message(debugLogEnabledText(m_debugLog.path()), PromptIcon::Information);
}

void CommandLine::disableDebugLog()
{
    m_debugLog.disable();
    m_prompts.message(QStringLiteral("Debug-Logdatei deaktiviert."), PromptIcon::Information);
}

void CommandLine::showTerminalStatus()
{
    m_windows.showTerminalStatus();
}

void CommandLine::showOsVersion()
{
    m_prompts.message(osVersionMessage(m_os, m_locale), PromptIcon::None);
}

void CommandLine::askWhoIsBest()
{
    const bool yes = m_prompts.ask(QString::fromUtf8(kBestQuestion), PromptIcon::Warning);
    // The answer to the question decides which of the two replies is shown.
    m_prompts.message(QString::fromUtf8(yes ? kBestYes : kBestNo), PromptIcon::None);
}

QString debugLogEnabledText(const QString& path)
{
    return QStringLiteral("Debug-Logdatei %1 aktiviert.").arg(QDir::toNativeSeparators(path));
}

QString osVersionMessage(const OsVersionInfo& os, const QLocale& locale)
{
    // The locale's decimal point joins the parts, so major 5 and minor 1 read "5,1" under a German
    // locale and "5.1" under an English one.
    const QString version = QString::number(os.major) + locale.decimalPoint() + QString::number(os.minor);
    return QStringLiteral("%1 Version OSBuild %2, OSPlatform %3, OSVersion %4.")
        .arg(os.name, os.build, os.platform, version);
}

} // namespace tarvo
