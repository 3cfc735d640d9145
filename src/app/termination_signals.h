#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvo {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so
// the program ends through its normal shutdown (diagnostic mode off,
// settings saved).
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

// A reader that went away (`tarvo --headless | head -1`) makes writes fail
// with EPIPE instead of killing the process; for the whole run.
void ignoreBrokenPipes();

} // namespace tarvo
