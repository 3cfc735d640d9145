#pragma once

#include "pbxsim/DiagnosticEvent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace pbxsim {

// Sends diagnostic messages back to back at the serial line's full rate,
// to measure how the program keeps up: terminal 28 going off hook and on
// hook again and again.
class FloodSender : public QObject
{
    Q_OBJECT

public:
    // 8 bytes at 9600 baud, 10 bits a byte with start and stop bit.
    static constexpr qint64 kMessageNs = 8LL * 10 * 1'000'000'000 / 9600;
    static constexpr int kTerminal = 7;

    using Send = std::function<void(const DiagnosticEvent&)>;

    explicit FloodSender(Send send, QObject* parent = nullptr);

    void start(int count);
    void stop();
    bool isRunning() const { return m_running; }
    int sent() const { return m_sent; }

signals:
    void finished();

private:
    void sendDue();

    Send m_send;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_count = 0;
    int m_sent = 0;
    bool m_running = false;
};

} // namespace pbxsim
