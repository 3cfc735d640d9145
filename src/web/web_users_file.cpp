#include "web_users_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvo {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file's mode bits for owner, group and others; Qt adds the "User"
// bits of whoever asks, which say nothing about the file.
QFileDevice::Permissions modeOf(const QString& path)
{
    constexpr QFileDevice::Permissions userBits =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return QFile::permissions(path) & ~userBits;
}

} // namespace

QString webUsersFileBeside(const QString& settingsLocation)
{
    return QFileInfo(settingsLocation).absoluteDir().filePath(QStringLiteral("webbenutzer"));
}

std::optional<WebUsers> readWebUsersFile(const QString& path, QString* problem)
{
    QFile file(path);
    if (!file.exists())
        return WebUsers{};
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Die Benutzerdatei „%1“ kann nicht gelesen werden: %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    return WebUsers::parse(file.readAll());
}

bool writeWebUsersFile(const QString& path, const WebUsers& users, QString* problem)
{
    // The settings folder may not exist yet when nothing was saved so far.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The temporary file is made owner-only before anything is written to
    // it, so the hashes are never readable by others, not even briefly.
    const bool written = file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnly)
        && file.write(users.toFileContent()) >= 0 && file.commit();
    if (!written) {
        *problem = QStringLiteral("Die Benutzerdatei „%1“ kann nicht geschrieben werden: %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (modeOf(path) != kOwnerOnly) {
        *problem = QStringLiteral("Die Benutzerdatei „%1“ ließ sich nicht auf Modus 0600 setzen.")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace tarvo
