#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvo {

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so the
// program ends through its normal shutdown (diagnostic mode off, settings saved).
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

} // namespace tarvo
