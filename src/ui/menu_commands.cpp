/*
 * Maps menu entry names to commands run against the main window: reads from the PBX, questions
 * before writes, and opening windows. runMenuCommand finds the first command of that name, runs it
 * and, when the command returns true for a name in kWindowNotYet, tells the user that the window
 * is not in this version. Every command here returns true, so that notice depends on the list
 * alone.
 */
#include "menu_commands.h"

#include "frm_main.h"
#include "programm.h"
#include "prompts.h"

#include <QCoreApplication>
#include <array>

namespace tarvo {

namespace {

// Each entry's work before its window; false when the user declined.
struct Command {
    const char* name;
    bool (*run)(FrmMain&);
};

bool nothing(FrmMain&)
{
    return true;
}

// Returns the user's answer from the program's prompts; the write commands below write only on
// true.
bool ask(FrmMain& m, const char* question)
{
    return m.programm().prompts().ask(QString::fromUtf8(question), PromptIcon::Question);
}

// Searched in order by name; the first row that matches is run.
const std::array kCommands = {
    Command{"mnue_optionen", [](FrmMain& m) { m.openOptions(); return true; }},
    Command{"mnue_info", [](FrmMain& m) { m.openInformation(); return true; }},
    Command{"mnue_ende",
            [](FrmMain& m) {
                // Closes the window first, then asks the event loop to end with code 0.
                m.close();
                QCoreApplication::exit(0);
                return true;
            }},

    Command{"mnue_konfig_anlage_read", [](FrmMain& m) { m.programm().befehle().lies_konf_anlage(); return true; }},
    Command{"mnue_konfig_anlage_write",
            [](FrmMain& m) {
                // Declining skips the write yet still returns true, so the command counts as run.
                if (ask(m, "Anlagendaten zur TK-Anlage übertragen?"))
                    m.programm().config().anlage.schreibe_konf_anlage();
                return true;
            }},
    Command{"mnue_konfig_eg_read", [](FrmMain& m) { m.programm().befehle().lies_konf_eg(); return true; }},
    Command{"mnue_konfig_eg_write",
            [](FrmMain& m) {
                // Same pattern as the base configuration write: no answer, no write.
                if (ask(m, "Endgerätedaten zur TK-Anlage übertragen?"))
                    m.programm().config().endgeraete.schreibe_konf_eg();
                return true;
            }},
    Command{"mnue_kosten_read", [](FrmMain& m) { m.programm().befehle().lies_kosten(); return true; }},
    Command{"mnue_eeprom", [](FrmMain& m) { m.programm().schreibe_eeprom_nach_frage(); return true; }},
    Command{"mnue_cli", nothing},

    Command{"mnue_konfig_anlage", [](FrmMain& m) { m.programm().read_konf_anlage_if_never_read(); return true; }},
    // The terminal read brings the base configuration along when it is missing.
    Command{"mnue_konfig_eg", [](FrmMain& m) { m.programm().read_konf_eg_if_never_read(); return true; }},
    Command{"mnue_konfig_uml", [](FrmMain& m) { m.programm().read_konf_eg_if_never_read(); return true; }},
    Command{"mnue_konfig_anklopfen", [](FrmMain& m) { m.programm().read_konf_eg_if_never_read(); return true; }},
    Command{"mnue_konfig_tagnacht", [](FrmMain& m) { m.openTagNacht(); return true; }},
    Command{"mnue_kosten",
            [](FrmMain& m) {
                // The charge data is requested before the window opens.
                m.programm().befehle().lies_kosten();
                m.openKosten();
                return true;
            }},

    Command{"mnue_debugraw", nothing},
    Command{"mnue_debugklar", nothing},
    Command{"mnue_service", nothing},
    Command{"mnue_protokoll", [](FrmMain& m) { m.openProtokoll(); return true; }},
    Command{"mnue_endgeraete", [](FrmMain& m) { m.openEndgeraete(); return true; }},

    Command{"mPopRestore", [](FrmMain& m) { m.restoreFromTray(); return true; }},
    Command{"mPopExit", [](FrmMain& m) { m.close(); return true; }},
};

// Entries whose window comes in a later version; a row goes when its window arrives.
const std::array kWindowNotYet = {
    "mnue_cli",
    "mnue_konfig_anlage",
    "mnue_konfig_eg",
    "mnue_konfig_uml",
    "mnue_konfig_anklopfen",
    "mnue_debugraw",
    "mnue_debugklar",
    "mnue_service",
};

// A linear scan comparing the name with each listed entry as Latin-1 text.
bool windowNotYet(const QString& name)
{
    for (const char* entry : kWindowNotYet) {
        if (name == QLatin1String(entry))
            return true;
    }
    return false;
}

} // namespace

QString windowNotYetText()
{
    return QStringLiteral("Dieses Fenster ist in dieser Version noch nicht enthalten.");
}

// An unknown name returns false and leaves the window untouched.
bool runMenuCommand(FrmMain& main, const QString& name)
{
    for (const Command& command : kCommands) {
        if (name != QLatin1String(command.name))
            continue;
        // The notice comes after the command, so mnue_konfig_eg first reads the terminal
        // configuration if it was never read, then reports that its window is missing.
        if (command.run(main) && windowNotYet(name))
            main.programm().prompts().message(windowNotYetText(), PromptIcon::Information);
        return true;
    }
    return false;
}

} // namespace tarvo
