/*
 * Appends bytes to a file only when it is a regular file and returns an empty string on success,
 * otherwise a German description of the problem. On Unix the path is checked with stat before
 * opening and with fstat after, the bytes are written in a loop, and a failed write is cut back to
 * the old size; elsewhere QFile does the append with the same cut-back.
 */
#include "regular_file.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvo {

#ifdef Q_OS_UNIX
namespace {

QString whatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(mode))
        return QStringLiteral("eine Pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket");
    // Any other kind stat reports that is neither regular, a folder, a pipe nor a socket.
    return QStringLiteral("eine Gerätedatei");
}

QString notRegular(mode_t mode)
{
    return QStringLiteral("es ist keine gewöhnliche Datei, sondern %1").arg(whatItIs(mode));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString appendToRegularFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a FIFO for writing waits for a reader.
    struct stat status = {};
    // A stat that fails, as for a file not yet there, skips this test and leaves the decision to
    // open, which may create the file.
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return notRegular(status.st_mode);
    // Non-blocking, for what may have been put there since.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemError();
    QString problem;
    // Checked again on the open descriptor, since the path may have been replaced between stat and
    // open.
    if (::fstat(fd, &status) != 0) {
        problem = systemError();
    } else if (!S_ISREG(status.st_mode)) {
        problem = notRegular(status.st_mode);
    } else {
        const off_t before = status.st_size;
        for (qsizetype done = 0; done < bytes.size() && problem.isEmpty();) {
            const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            // Partial writes go on from where they stopped and EINTR retries; a write of zero ends
            // the loop instead of spinning.
            if (written > 0)
                done += written;
            else if (written == 0)
                problem = QStringLiteral("es wurde nichts geschrieben");
            else if (errno != EINTR)
                problem = systemError();
        }
        // A disk that filled in the middle: the part left behind would have
        // the next line glued to it.
        if (!problem.isEmpty() && ::ftruncate(fd, before) != 0)
            problem += QStringLiteral("; ein Teil der Zeile blieb in der Datei");
    }
    if (::close(fd) != 0 && problem.isEmpty())
        problem = systemError();
    return problem;
}
#else
QString appendToRegularFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size()) {
        file.resize(before);
        return file.errorString();
    }
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}
#endif

} // namespace tarvo
