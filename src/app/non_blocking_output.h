#pragma once

#include <QIODevice>

class QSocketNotifier;

namespace tarvo {

// Standard output or error for a program that must never wait for its
// reader: what is written goes to the descriptor as far as the reader takes
// it, the rest waits in a bounded queue, and beyond the queue whole writes
// (lines, as a QTextStream flushes them) are dropped and counted. A reader
// that went away (EPIPE) ends the printing for good; the program goes on.
class NonBlockingOutput : public QIODevice {
    Q_OBJECT
public:
    static constexpr qsizetype kDefaultLimit = 1024 * 1024;

    // fd stays open and is not made non-blocking itself: a terminal or pipe
    // shares that flag with the shell and every other process on it.
    explicit NonBlockingOutput(int fd, qsizetype limit = kDefaultLimit, QObject* parent = nullptr);
    ~NonBlockingOutput() override;

    bool isSequential() const override { return true; }
    qint64 bytesToWrite() const override { return m_queue.size(); }

    // Lines dropped since the last linesDropped().
    qint64 droppedLines() const { return m_dropped; }
    // Those and the lines still queued: what is lost if the run ends now.
    qint64 unwrittenLines() const;
    bool isReaderGone() const { return m_readerGone; }
    // Gives the reader up to timeoutMs to take what is queued; for the end
    // of the run, when nothing else is left to do.
    void drain(int timeoutMs);

signals:
    // The queue is empty again after lines were dropped: how many.
    void linesDropped(qint64 count);
    // The reader closed its end; nothing more is written.
    void readerGone();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    enum class Way {
        Plain, // a regular file or block device: a write never waits for a reader
        Socket, // send() without waiting
        Own, // a non-blocking descriptor of our own on the same pipe or terminal
        Polled, // only as much as poll() says fits without waiting
    };

    void writeQueued();
    // Bytes written, 0 when the reader takes nothing now, -1 after an error.
    qint64 writeSome();
    void giveUp();

    int m_fd;
    int m_ownFd = -1;
    Way m_way = Way::Plain;
    qsizetype m_limit;
    QByteArray m_queue;
    QSocketNotifier* m_writable = nullptr;
    qint64 m_dropped = 0;
    bool m_readerGone = false;
};

} // namespace tarvo
