#include "settings_backend.h"

#include "settings_file_problems.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace tarvo {

namespace {

QString settingsPath(const QString& key, const QString& name)
{
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}

} // namespace

QSettingsBackend::QSettingsBackend() = default;

QSettingsBackend::QSettingsBackend(const QString& file) : m_file(file) {}

// A fresh QSettings per operation: its status() keeps the first error it
// met, and each write needs its own verdict.
std::unique_ptr<QSettings> QSettingsBackend::open() const
{
    std::unique_ptr<QSettings> settings;
    if (m_file.isEmpty()) {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("Holmbrek"), QStringLiteral("Tarvo"));
    } else {
        settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    }
    // Only our own key counts; organisation-wide or system-wide fallbacks
    // would make a first start look like a configured one.
    settings->setFallbacksEnabled(false);
    return settings;
}

bool QSettingsBackend::rootExists()
{
    if (!m_file.isEmpty())
        return QFileInfo::exists(m_file);
    return !open()->allKeys().isEmpty();
}

bool QSettingsBackend::keyExists(const QString& key)
{
    QString group = key;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    if (group.isEmpty())
        return rootExists();
    const auto settings = open();
    settings->beginGroup(group);
    return !settings->allKeys().isEmpty();
}

std::optional<QString> QSettingsBackend::read(const QString& key, const QString& name)
{
    const QVariant value = open()->value(settingsPath(key, name));
    if (!value.isValid())
        return std::nullopt;
    // A hand-edited INI line with an unquoted comma ("1,5") comes back as a
    // list; the text as typed is what the callers interpret.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// One QSettings for the whole batch: it writes its file once, at sync(),
// through a temporary file, so a failed save leaves the old file whole.
bool QSettingsBackend::writeAll(const QList<SettingsValue>& values)
{
    const auto settings = open();
    if (!settings->isWritable())
        return false;
    // Always as QString: QSettings then quotes and escapes it so that
    // "True", " " or ".12" read back as the same text, never as a bool,
    // a trimmed text or a number.
    for (const SettingsValue& value : values)
        settings->setValue(settingsPath(value.key, value.name), QVariant(value.text));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString QSettingsBackend::location() const
{
    return open()->fileName();
}

// The registry has no file; QFileInfo then finds none and sees no problem.
QString QSettingsBackend::readProblem() const
{
    return settingsFileReadProblem(location());
}

QString QSettingsBackend::writeProblem() const
{
    return settingsFileWriteProblem(location());
}

} // namespace tarvo
