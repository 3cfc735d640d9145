/*
 * Defines the table of every main window menu entry and how choosing one runs. runMenuEntry calls
 * the entry's before step, if any, and stops when it returns false; otherwise it opens the named
 * window through the main window's window registry or runs the entry's action. window and action
 * build the two kinds of target, each with one pointer set. The menu builder reads the table
 * through menuEntries in its listed order.
 */
#include "menu_entries.h"

#include "command_line_box.h"
#include "frm_main.h"
#include "program.h"
#include "prompts.h"

#include <QCoreApplication>
#include <array>

namespace tarvo {

namespace {

// Only window is set, so runMenuEntry takes the opening path.
constexpr MenuTarget window(const char* name)
{
    return MenuTarget{name, nullptr};
}

// Only action is set; runMenuEntry calls it because window is null.
constexpr MenuTarget action(void (*run)(frm_main&))
{
    return MenuTarget{nullptr, run};
}

// Returns the user's yes or no from the program's prompts; as a before step, no stops the entry.
bool ask(frm_main& m, const char* question)
{
    return m.program().prompts().ask(QString::fromUtf8(question), PromptIcon::Question);
}

bool askWriteAnlage(frm_main& m)
{
    return ask(m, "Anlagendaten zur TK-Anlage übertragen?");
}

bool askWriteEg(frm_main& m)
{
    return ask(m, "Endgerätedaten zur TK-Anlage übertragen?");
}

// Always true, so the window opens after the read is requested.
bool readAnlageOnce(frm_main& m)
{
    m.program().readBaseConfigIfNeverRead();
    return true;
}

// The terminal read brings the base configuration along when it is missing.
bool readEgOnce(frm_main& m)
{
    m.program().readTerminalConfigIfNeverRead();
    return true;
}

// Shared by the direct read entry and the before step of the charge counter window.
void readKosten(frm_main& m)
{
    m.program().befehle().lies_kosten();
}

// Closes the main window, then ends the event loop with code 0.
void end(frm_main& m)
{
    m.close();
    QCoreApplication::exit(0);
}

using E = Enabling;

// Listed in menu order within each menu; the menu field must match a menu's objectName, since the
// builder looks the menu up by that name.
const std::array kEntries = {
    MenuEntry{"mnue_optionen", "&Optionen", "mnu_tarvo", E::Always, nullptr, window("frm_optionen")},
    MenuEntry{"mnue_info", "&Informationen", "mnu_tarvo", E::Always, nullptr, window("frm_information")},
    MenuEntry{"mnue_ende", "&Ende", "mnu_tarvo", E::Always, nullptr, action(end)},

    MenuEntry{"mnue_konfig_anlage_read", "Anlagenkonfiguration einlesen", "mnu_anlage_direkt", E::Always, nullptr,
              action([](frm_main& m) { m.program().befehle().lies_konf_anlage(); })},
    MenuEntry{"mnue_konfig_anlage_write", "Anlagenkonfiguration schreiben", "mnu_anlage_direkt", E::Always,
              askWriteAnlage, action([](frm_main& m) { m.program().config().baseConfig.schreibe_konf_anlage(); })},
    MenuEntry{"mnue_konfig_eg_read", "Endgerätekonfiguration einlesen", "mnu_anlage_direkt", E::Always, nullptr,
              action([](frm_main& m) { m.program().befehle().lies_konf_eg(); })},
    MenuEntry{"mnue_konfig_eg_write", "Endgerätekonfiguration schreiben", "mnu_anlage_direkt", E::Always,
              askWriteEg, action([](frm_main& m) { m.program().config().terminalConfig.schreibe_konf_eg(); })},
    MenuEntry{"mnue_kosten_read", "Gebührendaten einlesen", "mnu_anlage_direkt", E::Always, nullptr,
              action(readKosten)},
    // The program asks before the EEPROM write itself.
    MenuEntry{"mnue_eeprom", "EEPROM schreiben", "mnu_anlage_direkt", E::Always, nullptr,
              action([](frm_main& m) { m.program().askAndWriteEeprom(); })},
    MenuEntry{"mnue_cli", "CLI", "mnu_anlage_direkt", E::Always, nullptr, action(runCommandLineBox)},

    MenuEntry{"mnue_konfig_anlage", "Konfiguration - &Anlage", "mnu_anlage", E::Always, readAnlageOnce,
              window("frm_konfiganl")},
    MenuEntry{"mnue_konfig_eg", "Konfiguration - &Endgeräte", "mnu_anlage", E::Always, readEgOnce,
              window("frm_konfigeg")},
    MenuEntry{"mnue_konfig_uml", "Konfiguration - &Umleitungen", "mnu_anlage", E::Always, readEgOnce,
              window("frm_konfiguml")},
    MenuEntry{"mnue_konfig_anklopfen", "Konfiguration - An&klopfen", "mnu_anlage", E::Always, readEgOnce,
              window("frm_konfigankl"), Feature::CallWaiting},
    // The window queries the PBX itself.
    MenuEntry{"mnue_konfig_tagnacht", "Konfiguration - &Tag/Nacht", "mnu_anlage", E::Always, nullptr,
              window("frm_konfigtagnacht"), Feature::DayNight},
    MenuEntry{"mnue_kosten", "&Gebührenzähler", "mnu_anlage", E::Always,
              [](frm_main& m) {
                  // Requests the charge data, then returns true so frm_kosten opens after the
                  // request.
                  readKosten(m);
                  return true;
              },
              window("frm_kosten")},

    MenuEntry{"mnue_debugraw", "&Debug (direkt)", "mnu_fenster", E::Always, nullptr, window("frm_debugraw")},
    MenuEntry{"mnue_debugklar", "Debug (&Klartext)", "mnu_fenster", E::Always, nullptr, window("frm_debugklar")},
    MenuEntry{"mnue_service", "&Servicemode", "mnu_fenster", E::ByCommandLine, nullptr, window("frm_service")},
    MenuEntry{"mnue_anrufliste", "&Anrufliste", "mnu_fenster", E::Always, nullptr, window("frm_anrufliste")},
    MenuEntry{"mnue_protokoll", "&Protokoll", "mnu_fenster", E::Always, nullptr, window("frm_protokoll")},
    MenuEntry{"mnue_endgeraete", "End&geräte", "mnu_fenster", E::Always, nullptr, window("frm_eg")},
    MenuEntry{"mnue_termine", "&Termine...", "mnu_fenster", E::Always, nullptr, window("frm_termin_sel")},
    MenuEntry{"mnue_telefonbuch", "Tele&fonbuch", "mnu_fenster", E::Always, nullptr, window("frm_telefonbuch")},
    MenuEntry{"mnue_auswertung", "A&uswertung", "mnu_fenster", E::Always, nullptr, window("frm_auswertung")},

    MenuEntry{"mPopRestore", "&Restore", "mPopupSys", E::Always, nullptr,
              action([](frm_main& m) { m.restoreFromTray(); })},
    MenuEntry{"mPopExit", "&Exit", "mPopupSys", E::Always, nullptr, action([](frm_main& m) { m.close(); })},
};

} // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const MenuEntry> menuEntries()
{
    return kEntries;
}

void runMenuEntry(frm_main& main, const MenuEntry& entry)
{
    // A null before step means nothing to do first; a false result leaves the target untouched, so
    // declining the write question writes nothing.
    if (entry.before && !entry.before(main))
        return;
    // A target with a window name opens that window; otherwise its action runs, so mnue_ende
    // closes the window and exits.
    if (entry.target.window)
        main.windows().open(QString::fromLatin1(entry.target.window));
    else
        entry.target.action(main);
}

} // namespace tarvo
