#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace tarvo {

struct ForeignIniLine;

// One text value to store: `key` and `name` as in SettingsBackend.
struct SettingsValue {
    QString key;
    QString name;
    QString text;
};

// The platform edge of the settings store: text values below the program's
// root key "HKCU\Software\Holmbrek\Tarvo". `key` is the sub key path below
// the root ("" for the root itself, "Start", "Aliasnamen"), `name` the value
// name. Sub keys may be separated with "\" or "/".
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;

    // Whether the store holds the root key at all (false before the first save).
    virtual bool rootExists() = 0;
    // Whether the sub key `key` can be opened; "" is the root.
    virtual bool keyExists(const QString& key) = 0;
    // The stored text, or nothing when the value is missing.
    virtual std::optional<QString> read(const QString& key, const QString& name) = 0;
    // Stores all texts in one write of the store, creating the key paths:
    // all of them or, when the store fails, none; false then. Values not
    // named stay as they are.
    virtual bool writeAll(const QList<SettingsValue>& values) = 0;
    // Where the settings live, as the user would look for them (a file
    // path or a registry key).
    virtual QString location() const = 0;
    // Why the store cannot be read, in words; empty when it can, or when
    // it does not exist yet. Asked before anything is read from it.
    virtual QString readProblem() const { return {}; }
    // Whether the store is there but holds no setting at all (an empty
    // file); it then counts as missing, but the user is told.
    virtual bool holdsNothing() const { return false; }
    // Why the last writeAll failed, in words, as far as can be found out.
    virtual QString writeProblem() const { return {}; }

    bool write(const QString& key, const QString& name, const QString& text)
    {
        return writeAll({SettingsValue{key, name, text}});
    }
};

// QSettings as the store: the native store of organisation "Holmbrek",
// application "Tarvo" (on Windows the registry key
// HKEY_CURRENT_USER\Software\Holmbrek\Tarvo, elsewhere Holmbrek/Tarvo.conf in
// the user's configuration directory), or an INI file given with --settings.
class QSettingsBackend final : public SettingsBackend {
public:
    QSettingsBackend();                             // native store
    explicit QSettingsBackend(const QString& file); // INI file

    bool rootExists() override;
    bool keyExists(const QString& key) override;
    std::optional<QString> read(const QString& key, const QString& name) override;
    bool writeAll(const QList<SettingsValue>& values) override;
    QString location() const override;
    QString readProblem() const override;
    bool holdsNothing() const override;
    QString writeProblem() const override;

private:
    std::unique_ptr<QSettings> open() const;
    bool isIniFile() const;
    bool writeKeeping(const QList<ForeignIniLine>& foreign, const QList<SettingsValue>& values) const;

    QString m_file; // empty: native store
};

} // namespace tarvo
