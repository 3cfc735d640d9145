#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace tarvo {

class SettingsBackend;
struct SettingsValue;

// Raised by cla_Registry; the numbers are the ones the settings error
// messages are keyed on.
struct RegistryError {
    std::uint32_t number;
    QString text;
};

// A text value and the full path it goes to, for cla_Registry::setValues.
struct RegistryValue {
    QString path;
    QString text;

    bool operator==(const RegistryValue&) const = default;
};

namespace reg_error {
inline constexpr std::uint32_t kUngueltigerSchluessel = 0x80040202;
inline constexpr std::uint32_t kUnbekannterHauptschluessel = 0x80040203;
inline constexpr std::uint32_t kNichtAngelegt = 0x80040205;
inline constexpr std::uint32_t kErstellenZugriff = 0x8004020F;
// Reported with kErstellenZugriff: the Windows code for "access denied",
// the usual reason a key can be neither created nor written.
inline constexpr std::uint32_t kPlattformFehler = 5;
} // namespace reg_error

// Registry-style access to the settings: a current path such as
// "HKCU\Software\Holmbrek\Tarvo\Start\Minimize" (a value) or
// "HKCU\Software\Holmbrek\Tarvo\" (a key, ending in a backslash).
// Only paths below HKCU\Software\Holmbrek\Tarvo reach the backend; other
// paths under a known root behave as keys that do not exist.
class cla_Registry {
public:
    explicit cla_Registry(SettingsBackend& backend) : m_backend(backend) {}

    // Empty or a lone backslash raises kUngueltigerSchluessel.
    void setKey(const QString& path);
    const QString& key() const { return m_key; }

    bool autoCreate() const { return m_autoCreate; }
    void setAutoCreate(bool on) { m_autoCreate = on; }

    // Key path: whether the key can be opened. Value path: whether the
    // value can be read, i.e. it exists. Never raises.
    bool keyExists() const;

    // The text at the current value path; empty when key or value is missing.
    QString getValue() const;

    // Writes the text at the current value path, creating the key path
    // unless autoCreate is off. True when written; failures raise.
    bool setValue(const QString& text);

    // Writes each text at its path, like setValue, but all in one write of
    // the store: all of them or none. A bad path raises before anything is
    // written; a failed store raises naming the last path. The current
    // path ends as the last one.
    bool setValues(const QList<RegistryValue>& values);

private:
    struct Location {
        bool ours = false; // below HKCU\Software\Holmbrek\Tarvo
        QString key;       // sub key below our root
        QString name;      // value name; empty for a key path
    };
    Location locate() const;
    bool locationKeyExists(const Location& loc) const;
    // The current path as a value for the backend; raises as setValue does.
    SettingsValue storableValue(const QString& text) const;
    RegistryError accessError() const;

    SettingsBackend& m_backend;
    QString m_key;
    bool m_autoCreate = true;
};

} // namespace tarvo
