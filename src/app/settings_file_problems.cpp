/*
 * Turns a settings file that cannot be read or written into a German sentence for the user. The
 * read check returns an empty string when it finds nothing to report. The write check is meant for
 * a write that already failed, so it ends with an "unknown reason" sentence rather than an empty
 * one. Both run their checks in a fixed order and return the first that applies. The helpers
 * describe permissions as owner plus octal-style digits and name what stands at a path that is no
 * regular file.
 */
#include "settings_file_problems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tarvo {

namespace {

// What a file could not be written in with less room than this.
constexpr qint64 kRoomNeeded = 64 * 1024;

QString ownerAndMode(const QFileInfo& file)
{
    const QFile::Permissions p = file.permissions();
    const auto digit = [p](QFile::Permission r, QFile::Permission w, QFile::Permission x) {
        // Each digit sums read 4, write 2, execute 1: rw-r--r-- gives 6, 4, 4, shown as 644.
        return QString::number((p & r ? 4 : 0) + (p & w ? 2 : 0) + (p & x ? 1 : 0));
    };
    return QStringLiteral("Eigentümer „%1“, Rechte %2%3%4")
        .arg(file.owner(), digit(QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner),
             digit(QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup),
             digit(QFile::ReadOther, QFile::WriteOther, QFile::ExeOther));
}

// The nearest folder on the way to `folder` that exists.
QString existingAncestor(QString folder)
{
    // Walks up one folder at a time and stops at the root even if that does not exist: for /a/b/c
    // with only /a present it returns /a.
    while (!QFileInfo(folder).exists() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

// What stands at `path` instead of a file (a folder is told apart before).
QString notAFile(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    // If stat fails, or the type is none of these, the general sentence below is returned.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        if (S_ISFIFO(info.st_mode))
            return QStringLiteral("es ist eine benannte Pipe (FIFO), keine Datei");
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return QStringLiteral("es ist eine Gerätedatei, keine Datei");
        if (S_ISSOCK(info.st_mode))
            return QStringLiteral("es ist ein Socket, keine Datei");
    }
#else
    Q_UNUSED(path);
#endif
    return QStringLiteral("es ist keine gewöhnliche Datei");
}

} // namespace

QString settingsFileReadProblem(const QString& path)
{
    const QFileInfo file(path);
    // A missing file is no read problem: there is simply nothing to read yet.
    if (!file.exists())
        return {};
    if (file.isDir())
        return QStringLiteral("es ist ein Ordner, keine Datei");
    // Opening a named pipe waits for a writer, for ever: never try.
    if (!file.isFile())
        return notAFile(path);
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        return {};
    // Permissions are blamed only when opening failed and the file is not readable; otherwise Qt's
    // own error text is returned.
    if (probe.error() == QFileDevice::OpenError && !file.isReadable())
        return QStringLiteral("keine Leseberechtigung (%1)").arg(ownerAndMode(file));
    return probe.errorString();
}

QString settingsFileWriteProblem(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        const QFileInfo ancestor(existingAncestor(folder));
        // When the nearest existing ancestor is a file, that file is named, since it keeps the
        // folder from being created.
        if (!ancestor.isDir())
            return QStringLiteral("den Ordner %1 gibt es nicht, und er lässt sich nicht anlegen: %2 ist eine Datei")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(ancestor.filePath()));
        return QStringLiteral("den Ordner %1 gibt es nicht, und er lässt sich nicht anlegen")
            .arg(QDir::toNativeSeparators(folder));
    }
    if (file.isDir())
        return QStringLiteral("an ihrer Stelle steht ein Ordner");
    const QStorageInfo volume(folder);
    // A read-only file system is checked before file and folder permissions, which would otherwise
    // be reported instead.
    if (volume.isValid() && volume.isReadOnly())
        return QStringLiteral("das Dateisystem unter %1 ist schreibgeschützt").arg(volume.rootPath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("die Datei ist schreibgeschützt (%1)").arg(ownerAndMode(file));
    if (!folderInfo.isWritable())
        return QStringLiteral("der Ordner %1 ist schreibgeschützt (%2)")
            .arg(QDir::toNativeSeparators(folder), ownerAndMode(folderInfo));
    // Less than 64 KiB free counts as a full volume.
    if (volume.isValid() && volume.bytesAvailable() < kRoomNeeded)
        return QStringLiteral("auf dem Datenträger %1 ist kein Platz mehr").arg(volume.rootPath());
    return QStringLiteral("der Grund ist unbekannt");
}

} // namespace tarvo
