#pragma once

#include "cla_registry.h"
#include "cla_teg.h"
#include "settings.h"

#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace tarvo {

class cla_Registry;
class Prompts;
class SettingsBackend;

// The store cannot hold an empty text, so empty is stored as a single blank.
QString to_store_text(const QString& text);
// A single blank read from the store is the empty text.
QString from_store_text(const QString& text);

// Whether "HKCU\Software\Holmbrek\Tarvo\" exists, i.e. settings were saved before.
bool settings_root_exists(cla_Registry& reg);

// A stored value that could not be read; the setting kept the value it had.
struct SettingsProblem {
    QString name;   // the path below the root, "Start\LoadKosten"
    QString stored; // the text as stored
    QString kept;   // the value in effect instead, as the user would write it
    QString why;    // "kein gültiger Wert", ...
};

struct SettingsLoadResult {
    bool erster_start = false;            // no settings stored yet; nothing was read
    std::optional<std::uint32_t> error;   // the store failed; reading stopped at this error
    QList<SettingsProblem> problems;      // values that could not be read, each on its own
    // Every setting as it would be stored right after loading, in the fixed
    // order. A save of exactly these that the store refuses has lost
    // nothing, so a store the program may only read (the service's
    // /etc/tarvo/tarvo.conf) is not an error at every shutdown. A
    // successful save moves it on to what was saved.
    QList<RegistryValue> asLoaded;
    // Full paths of the values whose stored text could not be read (or was
    // not reached after an error of the store). Saving leaves them as
    // stored unless the program has changed them since: a value that could
    // not be read must not be overwritten by a default.
    QSet<QString> unread;
};

// Reads every setting into `s` and the terminals' aliases and cost factors,
// each value on its own: one that cannot be converted keeps the value it
// had and is named in `problems`. Only an error of the store itself stops
// reading; the rest then stay as they were.
SettingsLoadResult settings_load(cla_Registry& reg, Settings& s, std::array<cla_teg, 8>& teg);

// Writes every setting, changed or not, in one write of the store: all
// or, when the store fails, none (false then). Values `loaded` could not
// read and the program has not changed are left as stored. A refused
// write of values unchanged since loading counts as saved: nothing is lost.
// A save that reached the store becomes the new `loaded`.
bool settings_save(cla_Registry& reg, const Settings& s, const std::array<cla_teg, 8>& teg,
                   SettingsLoadResult& loaded);
bool settings_save(cla_Registry& reg, const Settings& s, const std::array<cla_teg, 8>& teg);

// settings_save at shutdown or the options' OK: a store that refuses it
// gets one message naming where it is, so the user learns the changes are
// lost.
void saveSettingsReportingFailure(SettingsBackend& store, Prompts& prompts, const Settings& s,
                                  const std::array<cla_teg, 8>& teg, SettingsLoadResult& loaded);
// "… in \"location\" gespeichert werden: <reason>. Verloren ist damit: <lost>."
QString settingsSaveErrorText(const QString& location, const QString& reason, const QString& lost);
// What a refused save loses: the settings changed since loading, by name.
QString lostSettingsText(const Settings& s, const std::array<cla_teg, 8>& teg, const SettingsLoadResult& loaded);
// The store exists but cannot be read: where, and why.
QString unreadableSettingsText(const QString& location, const QString& reason);
// The store exists but holds no setting: start-up goes on as the first one.
QString emptySettingsText(const QString& location);

// One line per value loading could not read: "Einstellung „ComPort“:
// „300“ ist kein gültiger Wert, es gilt „0“."
QString settingsProblemsText(const QList<SettingsProblem>& problems);

// "Fehler: " and the text for a load error number.
QString settingsErrorText(std::uint32_t number);
void settings_error_message(Prompts& prompts, std::uint32_t number);

} // namespace tarvo
