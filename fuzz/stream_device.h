#pragma once

#include "serial_device.h"

#include <QByteArray>
#include <deque>

namespace tarvo::fuzz {

// A serial port in memory that plays back the PBX's bytes in order. Some
// chunks arrive at once and are announced with readyRead; others arrive only
// while the program blocks on the port, like the rest of a message still on
// the line. What is written goes nowhere.
class StreamDevice final : public SerialDevice {
public:
    using SerialDevice::SerialDevice;

    OpenResult open(const QString&) override
    {
        m_open = true;
        return OpenResult{true, false, {}, {}, false, {}};
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray&) override {}
    qint64 bytesAvailable() const override { return m_input.size(); }
    QByteArray read(qint64 maxBytes) override
    {
        const QByteArray out = m_input.left(maxBytes);
        m_input.remove(0, out.size());
        return out;
    }
    // Never really blocks: the next late chunk arrives, or none is left.
    bool waitForReadyRead(int) override
    {
        if (m_late.empty())
            return false;
        m_input += m_late.front();
        m_late.pop_front();
        emit readyRead(); // as a real port does from inside its wait
        return true;
    }
    void clearInput() override { m_input.clear(); }

    // Bytes that arrive now; late chunks still pending came before them.
    void arrive(const QByteArray& bytes)
    {
        arriveLate(bytes);
        while (!m_late.empty()) {
            m_input += m_late.front();
            m_late.pop_front();
        }
        emit readyRead();
    }
    // Bytes that arrive only when the program next blocks on the port.
    void arriveLate(const QByteArray& bytes) { m_late.push_back(bytes); }

private:
    bool m_open = false;
    QByteArray m_input;
    std::deque<QByteArray> m_late;
};

} // namespace tarvo::fuzz
