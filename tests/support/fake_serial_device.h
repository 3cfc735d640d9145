#pragma once

#include "serial_device.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <vector>
#include <deque>
#include <functional>

namespace tarvo::test {

// A serial port in memory: tests feed what the PBX "sends" and read what
// the program wrote. Bytes queued with arriveWhileBlocked() come in only when
// the program blocks on the port, like the rest of a message on the line.
class FakeSerialDevice final : public SerialDevice {
public:
    using SerialDevice::SerialDevice;

    OpenResult open(const QString& device) override
    {
        openedAs = device;
        m_open = openResult.ok;
        return openResult;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray& bytes) override
    {
        if (!m_open)
            return;
        written += bytes;
        writes.push_back({m_clock.elapsed(), bytes});
        if (onWrite)
            onWrite(bytes);
    }
    qint64 bytesAvailable() const override { return input.size(); }
    QByteArray read(qint64 maxBytes) override
    {
        const QByteArray out = input.left(static_cast<int>(maxBytes));
        input.remove(0, out.size());
        return out;
    }
    bool waitForReadyRead(int) override
    {
        ++blockingWaits;
        if (m_late.empty())
            return false;
        input += m_late.front();
        m_late.pop_front();
        return true;
    }
    void clearInput() override
    {
        input.clear();
        ++inputCleared;
    }

    // The PBX sends bytes; the port announces them.
    void feed(const QByteArray& bytes)
    {
        input += bytes;
        emit readyRead();
    }
    void arriveWhileBlocked(const QByteArray& bytes) { m_late.push_back(bytes); }
    // The device vanishes as a pulled adapter does.
    void vanish()
    {
        m_open = false;
        emit lost(QStringLiteral("Eingabe-/Ausgabefehler"));
    }

    // Lets a test play the PBX: called with every packet written.
    std::function<void(const QByteArray&)> onWrite;
    OpenResult openResult{true, false, {}, {}, false, {}};
    QString openedAs;
    QByteArray input;
    QByteArray written;
    struct Write {
        qint64 atMs;
        QByteArray bytes;
    };
    std::vector<Write> writes;
    int blockingWaits = 0;
    int inputCleared = 0;

private:
    struct StartedTimer : QElapsedTimer {
        StartedTimer() { start(); }
    } m_clock;
    bool m_open = false;
    std::deque<QByteArray> m_late;
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace tarvo::test
