/*
 * Keeps settings in memory, in a map keyed by (normalised key, value name). Keys are normalised so
 * that backslashes become slashes and trailing slashes are dropped. writeAll inserts every value
 * and always reports success, read looks up one exact pair, and keyExists matches the key itself
 * or any key below it.
 */
#pragma once

#include "settings_backend.h"

#include <QMap>
#include <QPair>

namespace tarvo::fuzz {

// The settings store in memory, so a run neither touches the disk nor the
// user's settings.
class MemorySettingsBackend final : public SettingsBackend {
public:
    bool rootExists() override { return !m_values.isEmpty(); }
    bool keyExists(const QString& key) override
    {
        const QString k = normalised(key);
        if (k.isEmpty())
            return rootExists();
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
            // A bare prefix test would let "A" match "AB"; the added slash limits the match to "A"
            // itself and to keys such as "A/B".
            if (it.key().first == k || it.key().first.startsWith(k + QLatin1Char('/')))
                return true;
        }
        return false;
    }
    std::optional<QString> read(const QString& key, const QString& name) override
    {
        const auto it = m_values.constFind({normalised(key), name});
        if (it == m_values.cend())
            return std::nullopt;
        return *it;
    }
    bool writeAll(const QList<SettingsValue>& values) override
    {
        for (const SettingsValue& v : values)
            m_values.insert({normalised(v.key), v.name}, v.text);
        return true;
    }
    QString location() const override { return QStringLiteral("(memory)"); }

private:
    static QString normalised(QString key)
    {
        key.replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        return key;
    }

    QMap<QPair<QString, QString>, QString> m_values;
};

} // namespace tarvo::fuzz
