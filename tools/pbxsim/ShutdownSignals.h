#pragma once

#include <QObject>

class QSocketNotifier;

namespace pbxsim {

// Turns SIGTERM/SIGINT into a Qt signal (via a self-pipe), so the program
// leaves its event loop normally and cleans up its symlink.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // Only one instance may be installed at a time.
    bool install();

signals:
    void shutdownRequested(int signalNumber);

private:
    void drain();

    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace pbxsim
