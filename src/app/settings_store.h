#pragma once

#include "cla_registry.h"
#include "cla_teg.h"
#include "settings.h"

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

struct SettingsLoadResult {
    bool erster_start = false;            // no settings stored yet; nothing was read
    std::optional<std::uint32_t> error;   // reading stopped at this error
    // Every setting as it would be stored right after loading, in the fixed
    // order. A save of exactly these that the store refuses has lost
    // nothing, so a store the program may only read (the service's
    // /etc/tarvo/tarvo.conf) is not an error at every shutdown.
    QList<RegistryValue> asLoaded;
    // How many of them reading reached before an error. Saving leaves the
    // rest as they are stored unless the program has changed them since: a
    // value that could not be read must not be overwritten by a default.
    qsizetype loadedCount = 0;
};

// Reads every setting into `s` and the terminals' aliases and cost factors.
// Stops at the first value that cannot be read or converted: values read
// before it are kept, the rest stay as they were.
SettingsLoadResult settings_load(cla_Registry& reg, Settings& s, std::array<cla_teg, 8>& teg);

// Writes every setting, changed or not, in one write of the store: all
// or, when the store fails, none (false then). Values `loaded` did not
// reach and the program has not changed are left as stored. A refused
// write of values unchanged since loading counts as saved: nothing is lost.
bool settings_save(cla_Registry& reg, const Settings& s, const std::array<cla_teg, 8>& teg,
                   const SettingsLoadResult& loaded = {});

// settings_save at shutdown: a store that refuses it gets one message
// naming where it is, so the user learns the changes are lost.
void saveSettingsReportingFailure(SettingsBackend& store, Prompts& prompts, const Settings& s,
                                  const std::array<cla_teg, 8>& teg, const SettingsLoadResult& loaded);
// "… in \"location\" gespeichert werden: <reason>. Verloren ist damit: <lost>."
QString settingsSaveErrorText(const QString& location, const QString& reason, const QString& lost);
// What a refused save loses: the settings changed since loading, by name.
QString lostSettingsText(const Settings& s, const std::array<cla_teg, 8>& teg, const SettingsLoadResult& loaded);
// The store exists but cannot be read: where, and why.
QString unreadableSettingsText(const QString& location, const QString& reason);

// "Fehler: " and the text for a load error number.
QString settingsErrorText(std::uint32_t number);
void settings_error_message(Prompts& prompts, std::uint32_t number);

} // namespace tarvo
