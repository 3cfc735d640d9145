#include "settings_backend.h"

#include "foreign_ini_lines.h"
#include "settings_file_problems.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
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

// Whether the file holds something, but not a single setting QSettings
// could read. A file with settings and a stray line (a "#" comment, a typo)
// is read as ever. QSettings tells a format error only to the instance
// that parsed the file, and later instances share what it parsed: a copy
// under a name of its own is parsed afresh.
bool holdsNoSettingsButSomething(const QString& path)
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("probe.ini"));
    if (!dir.isValid() || !QFile::copy(path, copy))
        return false;
    const QSettings probe(copy, QSettings::IniFormat);
    return probe.allKeys().isEmpty() && probe.status() == QSettings::FormatError;
}

QByteArray regularFileBytes(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeWith(QSettings& settings, const QList<SettingsValue>& values)
{
    // Always as QString: QSettings then quotes and escapes it so that
    // "True", " " or ".12" read back as the same text, never as a bool,
    // a trimmed text or a number.
    for (const SettingsValue& value : values)
        settings.setValue(settingsPath(value.key, value.name), QVariant(value.text));
    settings.sync();
    return settings.status() == QSettings::NoError;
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

// A file without a single setting (an empty one) holds nothing to keep:
// a first start.
bool QSettingsBackend::rootExists()
{
    return !open()->allKeys().isEmpty();
}

// The native store is the registry on Windows and a property list on macOS.
bool QSettingsBackend::isIniFile() const
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return !m_file.isEmpty();
#else
    return true;
#endif
}

bool QSettingsBackend::holdsNothing() const
{
    return QFileInfo(location()).isFile() && open()->allKeys().isEmpty();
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
    if (isIniFile()) {
        if (const QList<ForeignIniLine> foreign = foreignIniLines(regularFileBytes(location())); !foreign.isEmpty())
            return writeKeeping(foreign, values);
    }
    return writeWith(*settings, values);
}

// QSettings writes a copy, the lines that are no UTF-8 go back into it,
// and the result takes the file's place whole.
bool QSettingsBackend::writeKeeping(const QList<ForeignIniLine>& foreign, const QList<SettingsValue>& values) const
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("settings.ini"));
    if (!dir.isValid() || !QFile::copy(location(), copy))
        return false;
    {
        QSettings settings(copy, QSettings::IniFormat);
        if (!writeWith(settings, values))
            return false;
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    QSet<QString> changed;
    for (const SettingsValue& value : values)
        changed << settingsPath(value.key, value.name);
    QSaveFile file(location());
    return file.open(QIODevice::WriteOnly) && file.write(withForeignIniLines(written.readAll(), foreign, changed)) >= 0
        && file.commit();
}

// Found without a QSettings on our own file: making one reads the file at
// once, and a named pipe there would block the program for ever. A
// QSettings on a made-up application shows where ours lives.
QString QSettingsBackend::location() const
{
    if (!m_file.isEmpty())
        return QFileInfo(m_file).absoluteFilePath();
    const QString probeName = QStringLiteral("Tarvo-Ort");
    QString path = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Holmbrek"), probeName)
                       .fileName();
    return path.replace(probeName, QStringLiteral("Tarvo"));
}

// The registry has no file; QFileInfo then finds none and sees no problem.
QString QSettingsBackend::readProblem() const
{
    if (const QString problem = settingsFileReadProblem(location()); !problem.isEmpty())
        return problem;
    // Not ours at all (a wrong --settings, a damaged file): a save would
    // put our settings in its place.
    if (isIniFile() && holdsNoSettingsButSomething(location()))
        return QStringLiteral("ihr Inhalt ist nicht im Format einer Einstellungsdatei (INI)");
    return {};
}

QString QSettingsBackend::writeProblem() const
{
    return settingsFileWriteProblem(location());
}

} // namespace tarvo
