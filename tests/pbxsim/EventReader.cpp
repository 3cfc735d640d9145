/*
 * Turns the bytes the host receives into Event values, and builds the expected events that those
 * values are compared with. HostPort's bytesArrived drives decode. decode takes whole 8-byte
 * messages from the port's buffer, starting at m_offset, and leaves any partial tail for the next
 * arrival. clear must reset the port's buffer and m_offset together, because the offset indexes
 * into that buffer.
 */
#include "EventReader.h"

#include "HostPort.h"

#include <QTest>

char* toString(const Event& e)
{
    return QTest::toString(QStringLiteral("(code %1: %2, %3, %4)").arg(e.code).arg(e.first).arg(e.second).arg(e.third));
}

namespace ev {

Event matrix(int column, int terminal, bool on)
{
    // Terminals 21..28 report as 0..7, so terminal 23 switched onto Kanal1 gives {2, 2, 2, 1}.
    return {2, column, terminal - 21, on ? 1 : 0};
}

Event ring(int terminal, bool on)
{
    return {3, terminal - 21, 0, on ? 1 : 0};
}

Event loop(int terminal, bool offHook)
{
    return {4, terminal - 21, 0, offHook ? 1 : 0};
}

Event pulse(int terminal, int digit)
{
    // Digit 0 reports as 10, so pulse(22, 0) gives {5, 1, 0, 10}.
    return {5, terminal - 21, 0, digit == 0 ? 10 : digit};
}

Event tone(int path, int digit)
{
    return {6, path, 0, digit == 0 ? 10 : digit};
}

Event value(int code, int value)
{
    return {code, 0, 0, value};
}

} // namespace ev

EventReader::EventReader(HostPort& port)
    : m_port(port)
{
    m_clock.start();
    connect(&m_port, &HostPort::bytesArrived, this, &EventReader::decode);
}

qsizetype EventReader::leftoverBytes() const
{
    // Bytes of a trailing partial message that decode has not consumed yet.
    return m_port.data().size() - m_offset;
}

bool EventReader::waitForEvents(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_events.size() >= count; }, timeoutMs);
}

void EventReader::clear()
{
    m_port.clear();
    m_offset = 0;
    m_events.clear();
    m_arrivals.clear();
    m_framingOk = true;
    m_clock.restart();
}

void EventReader::decode()
{
    const QByteArray& data = m_port.data();
    // The loop stops with fewer than 8 bytes left, and those wait for the next arrival. Bytes 0,
    // 1, 4 and 7 are fixed framing. A mismatch clears m_framingOk until clear runs, but the
    // message is still recorded as an event.
    for (; data.size() - m_offset >= 8; m_offset += 8) {
        const auto b = [&](int i) { return static_cast<int>(static_cast<quint8>(data.at(m_offset + i))); };
        if (b(0) != 16 || b(1) != 221 || b(4) != 129 || b(7) != 0)
            m_framingOk = false;
        m_events.append({b(2), b(3), b(5), b(6)});
        m_arrivals.append(m_clock.elapsed());
    }
}
