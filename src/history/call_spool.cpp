#include "call_spool.h"

#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvo {

namespace {

const QString kSpoolName = QStringLiteral("anrufe.spool");
const QString kMarkerSuffix = QStringLiteral(".done");
const QString kUnreadableSuffix = QStringLiteral(".unlesbar");

#ifdef Q_OS_UNIX
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// fdatasync: the lines and the length that reads them back; the file's
// times need not wait for the disk.
bool syncPath(const QString& path, bool folder, QString* problem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) {
        *problem = systemError();
        return false;
    }
    const bool synced = (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    if (!synced)
        *problem = systemError();
    ::close(fd);
    return synced;
}
#else
// Elsewhere the system writes its cache out on its own; a kill still loses nothing.
bool syncPath(const QString&, bool, QString*)
{
    return true;
}
#endif

QByteArray readAll(const QString& path, bool* readable)
{
    QFile file(path);
    *readable = !file.exists() || file.open(QIODevice::ReadOnly);
    return file.isOpen() ? file.readAll() : QByteArray();
}

bool replaceWhole(const QString& path, const QByteArray& bytes, QString* problem)
{
    QSaveFile file(path);
    // commit() syncs the new file before it takes the old one's name.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *problem = file.errorString();
    return false;
}

} // namespace

CallSpool::CallSpool(const QString& folder)
    : m_spoolPath(QDir(folder).filePath(kSpoolName))
    , m_markerPath(m_spoolPath + kMarkerSuffix)
    , m_unreadablePath(m_spoolPath + kUnreadableSuffix)
{
}

CallSpool::Contents CallSpool::start()
{
    Contents contents;
    const QString folder = QFileInfo(m_spoolPath).absolutePath();
    if (!QFile::exists(m_spoolPath)) {
        // Made now, with its name on the disk, so the first call's line
        // does not depend on a folder that was never synced.
        QDir().mkpath(folder);
        QString problem = appendToRegularFile(m_spoolPath, QByteArray());
        if (problem.isEmpty())
            syncPath(folder, true, &problem);
        if (!problem.isEmpty())
            contents.problems << QStringLiteral("Der Zwischenspeicher %1 kann nicht angelegt werden: %2")
                                     .arg(QDir::toNativeSeparators(m_spoolPath), problem);
    }
    bool readable = false;
    const QByteArray marker = readAll(m_markerPath, &readable).trimmed();
    bool isNumber = false;
    m_stored = marker.isEmpty() ? 0 : marker.toLongLong(&isNumber);
    if (!readable || (!marker.isEmpty() && !isNumber)) {
        // Handing every line over again is safe: the store keeps each call once.
        m_stored = 0;
        contents.problems << QStringLiteral("Die Datei %1 ist nicht lesbar; alle Anrufe des Zwischenspeichers "
                                            "werden noch einmal an die Anrufdatenbank gegeben.")
                                 .arg(QDir::toNativeSeparators(m_markerPath));
        // Said once: the next start finds a marker that says as much.
        QString ignored;
        if (readable)
            writeMarker(0, &ignored);
    }

    const QByteArray spool = readAll(m_spoolPath, &readable);
    if (!readable)
        contents.problems << QStringLiteral("Der Zwischenspeicher %1 ist nicht lesbar.")
                                 .arg(QDir::toNativeSeparators(m_spoolPath));
    QByteArray keep;
    QByteArray unreadable;
    qint64 last = m_stored;
    const QList<QByteArray> lines = spool.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // The text after the last line break is empty, or a line that was
        // never finished.
        const bool finished = i + 1 < lines.size();
        if (line.isEmpty())
            continue;
        const std::optional<SpoolEntry> entry = finished ? fromSpoolLine(line) : std::nullopt;
        if (entry && entry->serial <= last) // stored already
            continue;
        if (!entry) {
            unreadable += line + '\n';
            contents.problems << QStringLiteral("Zeile %1 des Zwischenspeichers %2 ist %3 und wurde "
                                                "übersprungen; sie steht nun in %4.")
                                     .arg(i + 1)
                                     .arg(QDir::toNativeSeparators(m_spoolPath),
                                          finished ? QStringLiteral("unlesbar") : QStringLiteral("unvollständig"),
                                          QDir::toNativeSeparators(m_unreadablePath));
            continue;
        }
        last = entry->serial;
        keep += line + '\n';
        contents.pending << *entry;
    }
    m_lastAdded = last;

    QString problem;
    if (!unreadable.isEmpty() && !appendToRegularFile(m_unreadablePath, unreadable).isEmpty())
        contents.problems << QStringLiteral("Die unlesbaren Zeilen konnten nicht nach %1 geschrieben werden.")
                                 .arg(QDir::toNativeSeparators(m_unreadablePath));
    // Only the pending lines stay, and a half line is gone before the next is
    // appended to it.
    if (readable && keep != spool && !replaceWhole(m_spoolPath, keep, &problem))
        contents.problems << QStringLiteral("Der Zwischenspeicher %1 konnte nicht aufgeräumt werden: %2")
                                 .arg(QDir::toNativeSeparators(m_spoolPath), problem);
    return contents;
}

qint64 CallSpool::add(const CallRecord& record, QString* problem)
{
    QMutexLocker lock(&m_mutex);
    const SpoolEntry entry{m_lastAdded + 1, record};
    *problem = appendToRegularFile(m_spoolPath, toSpoolLine(entry));
    if (!problem->isEmpty())
        return 0;
    m_lastAdded = entry.serial;
    return entry.serial;
}

QString CallSpool::writeProblem(const QString& reason) const
{
    return QStringLiteral("Der Zwischenspeicher %1 kann nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(m_spoolPath), reason);
}

bool CallSpool::sync(QString* problem)
{
    if (!QFile::exists(m_spoolPath))
        return true;
    return syncPath(m_spoolPath, false, problem);
}

bool CallSpool::markStored(qint64 serial, QString* problem)
{
    if (serial <= m_stored)
        return true;
    if (!writeMarker(serial, problem))
        return false;
    m_stored = serial;
    QMutexLocker lock(&m_mutex);
    // Emptied only when the marker has passed every line: a line added
    // meanwhile keeps the file as it is until it is stored too.
    // Should it fail, the stored lines stay above the marker and are skipped
    // at the next start.
    if (m_lastAdded == serial)
        QFile(m_spoolPath).resize(0);
    return true;
}

bool CallSpool::writeMarker(qint64 serial, QString* problem)
{
    const bool created = !QFile::exists(m_markerPath);
    if (!replaceWhole(m_markerPath, QByteArray::number(serial) + '\n', problem))
        return false;
    // The first marker's name must outlast a power cut too; later ones
    // replace it, and an old number only hands a batch over twice.
    QString ignored;
    if (created)
        syncPath(QFileInfo(m_markerPath).absolutePath(), true, &ignored);
    return true;
}

} // namespace tarvo
