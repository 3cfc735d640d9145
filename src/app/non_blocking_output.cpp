/*
 * Writes to an output descriptor without ever blocking. writeData queues the bytes and writeQueued
 * pushes out as much as writeSome gets through. When the reader takes nothing, a QSocketNotifier
 * is enabled and calls writeQueued again once there is room. The constructor picks how writeSome
 * writes (Way) from what fstat says the descriptor is. Writes that exceed the queue limit or fail
 * are counted as dropped lines, and the count is emitted once the queue is empty again. EPIPE or
 * ECONNRESET make giveUp end output for good, after which every write is taken and discarded.
 * Without Unix, writeSome uses fwrite on stdout or stderr.
 */
#include "non_blocking_output.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvo {

namespace {

// At least 1, so a write with no newline still counts as one line; "a\nb\n" counts as 2.
qint64 linesIn(const char* data, qsizetype size)
{
    return std::max<qint64>(1, std::count(data, data + size, '\n'));
}

} // namespace

NonBlockingOutput::NonBlockingOutput(int fd, qsizetype limit, QObject* parent)
    : QIODevice(parent)
    , m_fd(fd)
    , m_limit(limit)
{
    // Unbuffered, so every QTextStream flush reaches writeData directly.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
#ifdef Q_OS_UNIX
    struct stat status = {};
    // fstat fails, for example, when the descriptor is closed.
    if (::fstat(fd, &status) != 0) {
        m_readerGone = true; // no such stream: there is nobody to print for
        return;
    }
    // Regular files and block devices keep Way::Plain and get no notifier, so m_writable stays
    // null.
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))
        return;
    // send with MSG_DONTWAIT does not wait on each call, leaving the socket's own flags alone.
    if (S_ISSOCK(status.st_mode)) {
        m_way = Way::Socket;
    } else {
        // A pipe or terminal opened afresh is a description of our own, whose
        // non-blocking flag nobody else sees.
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
        // Reopens the same pipe or terminal through Linux's /proc. O_NOCTTY keeps a terminal from
        // becoming the controlling terminal, and O_CLOEXEC keeps the copy out of child processes.
        m_ownFd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // Opening a FIFO write-only and non-blocking fails with ENXIO when nobody reads it.
        if (m_ownFd < 0 && errno == ENXIO) {
            m_readerGone = true; // a pipe whose reader has already gone
            return;
        }
        // Any other open failure falls back to polling the original descriptor.
        m_way = m_ownFd >= 0 ? Way::Own : Way::Polled;
    }
    // The notifier watches the descriptor that is actually written, and stays off until a write
    // comes up short.
    m_writable = new QSocketNotifier(m_way == Way::Own ? m_ownFd : m_fd, QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &NonBlockingOutput::writeQueued);
#endif
}

NonBlockingOutput::~NonBlockingOutput()
{
#ifdef Q_OS_UNIX
    // Only the copy opened here is closed; m_fd is left open.
    if (m_ownFd >= 0)
        ::close(m_ownFd);
#endif
}

qint64 NonBlockingOutput::writeData(const char* data, qint64 size)
{
    // Whatever happens to the bytes, the writer is told they were taken: a
    // stream that reports an error would stop the program's other output.
    if (m_readerGone)
        return size;
    // Older queued bytes go first, so output keeps its order and the limit check below sees the
    // queue as it is now.
    writeQueued();
    if (m_readerGone)
        return size;
    // The whole write is judged together. With the 1 MiB limit and 1 048 500 bytes queued, a
    // 100-byte write is dropped entirely and counted by its lines.
    if (m_queue.size() + size > m_limit) {
        m_dropped += linesIn(data, size);
        return size;
    }
    m_queue.append(data, size);
    writeQueued();
    return size;
}

void NonBlockingOutput::writeQueued()
{
    while (!m_queue.isEmpty()) {
        const qint64 written = writeSome();
        // -1 means the queue is already cleared or the reader is gone, so there is nothing left to
        // retry.
        if (written < 0)
            return;
        // Nothing was taken: the notifier calls writeQueued again once the descriptor has room.
        if (written == 0) {
            if (m_writable)
                m_writable->setEnabled(true);
            return;
        }
        // A partial write removes only what went out; the rest stays at the front.
        m_queue.remove(0, written);
    }
    if (m_writable)
        m_writable->setEnabled(false);
    // Drops are reported only once the backlog is out, and the counter is reset so each drop is
    // reported once.
    if (m_dropped > 0) {
        const qint64 dropped = m_dropped;
        m_dropped = 0;
        emit linesDropped(dropped);
    }
}

qint64 NonBlockingOutput::writeSome()
{
#ifdef Q_OS_UNIX
    for (;;) {
        ssize_t written = 0;
        switch (m_way) {
        case Way::Plain:
            written = ::write(m_fd, m_queue.constData(), static_cast<size_t>(m_queue.size()));
            break;
        case Way::Socket:
            written = ::send(m_fd, m_queue.constData(), static_cast<size_t>(m_queue.size()),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
            break;
        case Way::Own:
            written = ::write(m_ownFd, m_queue.constData(), static_cast<size_t>(m_queue.size()));
            break;
        case Way::Polled: {
            // Where ready means room for PIPE_BUF bytes, that much goes
            // without waiting; an error shows in the write.
            pollfd ready = {m_fd, POLLOUT, 0};
            if (::poll(&ready, 1, 0) <= 0)
                return 0;
            // poll only promises room for PIPE_BUF bytes, so a larger write could block on the
            // original, blocking descriptor.
            written = ::write(m_fd, m_queue.constData(), std::min<size_t>(m_queue.size(), PIPE_BUF));
            break;
        }
        }
        if (written >= 0)
            return written;
        // A write interrupted by a signal is retried.
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        // The reader closed its end; no later write can succeed.
        if (errno == EPIPE || errno == ECONNRESET) {
            giveUp();
            return -1;
        }
        // Another failure (a full disk, say) costs what is queued; later
        // lines may get through again.
        m_dropped += linesIn(m_queue.constData(), m_queue.size());
        m_queue.clear();
        if (m_writable)
            m_writable->setEnabled(false);
        return -1;
    }
#else
    // Descriptor 1 maps to stdout; any other maps to stderr.
    std::FILE* stream = m_fd == 1 ? stdout : stderr;
    const qsizetype written = qsizetype(std::fwrite(m_queue.constData(), 1, size_t(m_queue.size()), stream));
    std::fflush(stream);
    // Nothing written counts as a failure and costs the queue. A partial write returns its count,
    // and writeQueued removes that many bytes.
    if (written == 0) {
        m_dropped += linesIn(m_queue.constData(), m_queue.size());
        m_queue.clear();
        return -1;
    }
    return written;
#endif
}

qint64 NonBlockingOutput::unwrittenLines() const
{
    // Queued bytes count by their newlines, and at least one line when the queue is not empty.
    return m_dropped + (m_queue.isEmpty() ? 0 : linesIn(m_queue.constData(), m_queue.size()));
}

void NonBlockingOutput::giveUp()
{
    m_readerGone = true;
    m_queue.clear();
    // Nothing is reported after readerGone, so pending drop counts are discarded.
    m_dropped = 0;
    if (m_writable)
        m_writable->setEnabled(false);
    emit readerGone();
}

void NonBlockingOutput::drain(int timeoutMs)
{
    // The deadline starts now and bounds the whole drain.
    const QDeadlineTimer deadline(timeoutMs);
    writeQueued();
#ifdef Q_OS_UNIX
    while (!m_queue.isEmpty() && !m_readerGone && !deadline.hasExpired()) {
        pollfd ready = {m_way == Way::Own ? m_ownFd : m_fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        writeQueued();
    }
#endif
}

} // namespace tarvo
