/*
 * Implements registry-style paths on top of a SettingsBackend. Each operation first calls
 * locate(), which splits the current path at its first backslash, checks the root against the
 * known names, and yields a backend key and value name only for HKCU paths under
 * Software\Holmbrek\Tarvo\. keyExists swallows errors, getValue returns empty for foreign paths
 * and key paths, and setValues checks every path before its single writeAll.
 */
#include "cla_registry.h"

#include "settings_backend.h"

#include <QStringList>

namespace tarvo {

namespace {

const QChar kSep = QLatin1Char('\\');

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool isCurrentUser(const QString& root)
{
    return root.compare(QLatin1String("HKCU"), Qt::CaseInsensitive) == 0
        || root.compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) == 0;
}

bool isKnownRoot(const QString& root)
{
    static const QStringList known = {
        QStringLiteral("HKCU"), QStringLiteral("HKEY_CURRENT_USER"),
        QStringLiteral("HKLM"), QStringLiteral("HKEY_LOCAL_MACHINE"),
        QStringLiteral("HKU"),  QStringLiteral("HKEY_USERS"),
        QStringLiteral("HKCC"), QStringLiteral("HKEY_CURRENT_CONFIG"),
        QStringLiteral("HKCR"), QStringLiteral("HKEY_CLASSES_ROOT"),
        QStringLiteral("HKDD"), QStringLiteral("HKEY_DYN_DATA"),
    };
    return known.contains(root, Qt::CaseInsensitive);
}

} // namespace

void cla_Registry::setKey(const QString& path)
{
    // Only an empty path and a lone backslash are refused here; every other path is checked later
    // by locate().
    if (path.isEmpty() || path == kSep)
        throw RegistryError{reg_error::kUngueltigerSchluessel, QStringLiteral("Ungültiger Schlüssel")};
    m_key = path;
}

// Splits the current path into root, sub key and value name; raises for a
// path without any backslash and for an unknown root.
cla_Registry::Location cla_Registry::locate() const
{
    const qsizetype firstSep = m_key.indexOf(kSep);
    if (firstSep < 0)
        throw RegistryError{reg_error::kUngueltigerSchluessel,
                            QStringLiteral("Ungültiger Schlüssel: ") + quoted(m_key)};
    const QString root = m_key.left(firstSep);
    if (!isKnownRoot(root))
        throw RegistryError{reg_error::kUnbekannterHauptschluessel,
                            QStringLiteral("Unbekannter Hauptschlüssel: ") + quoted(root)};

    Location loc;
    const QString rest = m_key.mid(firstSep + 1);
    static const QString ourRoot = QStringLiteral("Software\\Holmbrek\\Tarvo\\");
    // A path under another root, or under HKCU but outside our subtree, gives a Location with ours
    // false, which callers treat as missing.
    if (!isCurrentUser(root) || !rest.startsWith(ourRoot, Qt::CaseInsensitive))
        return loc;
    const QString inner = rest.mid(ourRoot.size());
    const qsizetype lastSep = inner.lastIndexOf(kSep);
    loc.ours = true;
    // For "HKCU\Software\Holmbrek\Tarvo\Start\Minimize", inner is "Start\Minimize", giving key
    // "Start" and name "Minimize". For "...\Tarvo\", inner is empty, so both key and name are
    // empty, which means our root key.
    loc.key = lastSep < 0 ? QString() : inner.left(lastSep);
    loc.name = inner.mid(lastSep + 1);
    return loc;
}

bool cla_Registry::locationKeyExists(const Location& loc) const
{
    if (!loc.ours)
        return false;
    // An empty key stands for our root itself, which the backend answers through rootExists.
    return loc.key.isEmpty() ? m_backend.rootExists() : m_backend.keyExists(loc.key);
}

bool cla_Registry::keyExists() const
{
    try {
        const Location loc = locate();
        // A trailing backslash marks a key path; its name is empty, so the value branch below
        // would always return false.
        if (m_key.endsWith(kSep))
            return locationKeyExists(loc);
        // getValue() hides a missing value behind the empty text; here the
        // read itself has to succeed.
        return loc.ours && !loc.name.isEmpty() && m_backend.read(loc.key, loc.name).has_value();
    } catch (const RegistryError&) {
        return false;
    }
}

QString cla_Registry::getValue() const
{
    const Location loc = locate();
    if (!loc.ours || loc.name.isEmpty())
        return {};
    return m_backend.read(loc.key, loc.name).value_or(QString());
}

bool cla_Registry::setValue(const QString& text)
{
    return setValues({RegistryValue{m_key, text}});
}

bool cla_Registry::setValues(const QList<RegistryValue>& values)
{
    QList<SettingsValue> batch;
    batch.reserve(values.size());
    for (const RegistryValue& value : values) {
        // setKey also moves the current path, so after the loop it holds the last path, and
        // accessError names that path.
        setKey(value.path);
        batch << storableValue(value.text);
    }
    if (!m_backend.writeAll(batch))
        throw accessError();
    return true;
}

SettingsValue cla_Registry::storableValue(const QString& text) const
{
    const Location loc = locate();
    // With autoCreate off, the key must already exist. This check comes before the ours check, so
    // a foreign path then raises kNichtAngelegt rather than the access error.
    if (!m_autoCreate && !locationKeyExists(loc))
        throw RegistryError{reg_error::kNichtAngelegt, QStringLiteral("Schlüssel wird nicht angelegt")};
    if (!loc.ours || loc.name.isEmpty())
        throw accessError();
    return SettingsValue{loc.key, loc.name, text};
}

RegistryError cla_Registry::accessError() const
{
    return RegistryError{reg_error::kErstellenZugriff,
                         QStringLiteral("Fehler beim Erstellen/Zugriff auf Schlüssel ") + quoted(m_key)
                             + QStringLiteral(" Error #: ") + QString::number(reg_error::kPlattformFehler)};
}

} // namespace tarvo
