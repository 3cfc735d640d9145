/*
 * PtyEndpoint opens a pseudo-terminal pair in raw mode and publishes the slave device's path as a
 * symlink for the host program. It reads the host's bytes from the master side whenever the read
 * notifier fires and emits them. Writes are queued in m_pending and flushed without blocking, and
 * the write notifier is enabled only while bytes are still waiting. On any failure during open,
 * fail() records the message and undoes everything through close().
 */
#include "pbxsim/PtyEndpoint.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace pbxsim {

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

PtyEndpoint::PtyEndpoint(QObject* parent)
    : QObject(parent)
{
}

PtyEndpoint::~PtyEndpoint()
{
    close();
}

bool PtyEndpoint::fail(const QString& what)
{
    m_error = what;
    close();
    return false;
}

bool PtyEndpoint::open(const QString& linkPath)
{
    close();
    m_error.clear();

    // The master side is the one the simulator reads and writes. The host program opens the slave
    // device through the link.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail(QStringLiteral("posix_openpt: %1").arg(errnoText()));
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(QStringLiteral("grantpt/unlockpt: %1").arg(errnoText()));

    // ptsname_r is used so the name lands in this buffer.
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail(QStringLiteral("ptsname: %1").arg(errnoText()));
    m_devicePath = QString::fromLocal8Bit(name);

    // The simulator keeps its own descriptor on the slave side, and the raw settings below are
    // applied through it.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail(QStringLiteral("open %1: %2").arg(m_devicePath, errnoText()));

    // A serial line passes bytes untouched; the tty layer would otherwise
    // echo, translate CR/LF and buffer lines.
    termios tio {};
    if (::tcgetattr(m_slave, &tio) != 0)
        return fail(QStringLiteral("tcgetattr: %1").arg(errnoText()));
    ::cfmakeraw(&tio);
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail(QStringLiteral("tcsetattr: %1").arg(errnoText()));

    // Non-blocking, so the read and write loops stop at EAGAIN instead of stalling the event loop.
    if (!setNonBlocking(m_master))
        return fail(QStringLiteral("fcntl: %1").arg(errnoText()));

    // publishLink has already set m_error. fail() keeps that message, because close() does not
    // clear it.
    if (!publishLink(linkPath))
        return fail(m_error);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::readAvailable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Enabled only while bytes are pending. Otherwise it would fire on every pass, since the
    // master is usually writable.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::flushPending);
    return true;
}

bool PtyEndpoint::publishLink(const QString& linkPath)
{
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat st {};
    // lstat does not follow the link, so a dangling link is replaced too. A regular file or
    // directory at that path is refused rather than deleted.
    if (::lstat(link.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            m_error = QStringLiteral("%1 exists and is not a symlink").arg(linkPath);
            return false;
        }
        if (::unlink(link.constData()) != 0) {
            m_error = QStringLiteral("remove %1: %2").arg(linkPath, errnoText());
            return false;
        }
    }
    if (::symlink(QFile::encodeName(m_devicePath).constData(), link.constData()) != 0) {
        m_error = QStringLiteral("symlink %1: %2").arg(linkPath, errnoText());
        return false;
    }
    // Set only once the link exists, so removeLink() only ever removes a link this endpoint
    // created.
    m_linkPath = linkPath;
    return true;
}

void PtyEndpoint::removeLink()
{
    if (m_linkPath.isEmpty())
        return;
    // Another simulator may have taken the path over since; leave its link.
    const QByteArray link = QFile::encodeName(m_linkPath);
    const QByteArray device = QFile::encodeName(m_devicePath);
    char target[256];
    // readlink does not add a terminator, so n gives the length. A target longer than 256 bytes
    // comes back truncated, never matches, and the link is kept.
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n >= 0 && QByteArray(target, n) == device)
        ::unlink(link.constData());
    m_linkPath.clear();
}

void PtyEndpoint::close()
{
    // Runs first, while m_devicePath still holds the path it compares against. close() can run
    // repeatedly, because each step checks or resets its own state.
    removeLink();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_pending.clear();
    m_devicePath.clear();
}

void PtyEndpoint::readAvailable()
{
    QByteArray data;
    char buffer[512];
    // Reads until EAGAIN, and everything read is emitted as one chunk. Packet boundaries do not
    // matter here, because the assembler regroups the bytes.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // EOF or a hard error: stop polling rather than spin on it.
        m_error = n == 0 ? QStringLiteral("pty closed") : QStringLiteral("read: %1").arg(errnoText());
        qWarning("pbxsim: %s", qPrintable(m_error));
        m_readNotifier->setEnabled(false);
        break;
    }
    if (!data.isEmpty())
        emit bytesReceived(data);
}

void PtyEndpoint::write(const QByteArray& data)
{
    // Data written while the endpoint is closed is dropped.
    if (!isOpen())
        return;
    m_pending.append(data);
    flushPending();
}

void PtyEndpoint::flushPending()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            // Partial writes are normal on a full pty: only the bytes actually written are removed
            // from the front.
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A hard error discards everything pending. EAGAIN leaves it queued for the write notifier
        // to retry.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_error = QStringLiteral("write: %1").arg(errnoText());
            qWarning("pbxsim: %s", qPrintable(m_error));
            m_pending.clear();
        }
        break;
    }
    // The host may not be reading; wait for room instead of blocking.
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

} // namespace pbxsim
