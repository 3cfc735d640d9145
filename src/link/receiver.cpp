#include "receiver.h"

#include "link.h"
#include "serial_device.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace tarvo {

namespace {

// Receives may nest inside handlers that send and wait; beyond this depth a
// communication event leaves its bytes to the receives already running.
constexpr int kMaxDepth = 4;

} // namespace

PacketReader::PacketReader(SerialDevice& device, const Timings& timings)
    : m_device(device)
    , m_timings(timings)
{
}

bool PacketReader::next(Packet& p)
{
    if (m_failed)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (m_device.bytesAvailable() < 4) {
        const int remaining = m_timings.continuationTimeoutMs - static_cast<int>(timer.elapsed());
        if (remaining <= 0 || (!m_device.waitForReadyRead(remaining) && m_device.bytesAvailable() < 4)) {
            m_failed = true;
            return false;
        }
    }
    const QByteArray bytes = m_device.read(4);
    for (int i = 0; i < 4; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bytes.at(i));
    return true;
}

void PacketReader::discardRest()
{
    QElapsedTimer timer;
    timer.start();
    m_device.clearInput();
    for (;;) {
        const int remaining = m_timings.continuationTimeoutMs - static_cast<int>(timer.elapsed());
        if (remaining <= 0 || !m_device.waitForReadyRead(std::min(m_timings.quietLineMs, remaining)))
            return;
        m_device.clearInput();
    }
}

Receiver::Receiver(SerialDevice& device, Readiness& readiness, const Timings& timings, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_readiness(readiness)
    , m_timings(timings)
{
    // Queued, so a receive never starts inside a call into the port itself.
    connect(&m_device, &SerialDevice::readyRead, this, &Receiver::incomingserial, Qt::QueuedConnection);
    m_quietLine.setSingleShot(true);
    // Never early: a gap that is cut short would drop a packet still coming.
    m_quietLine.setTimerType(Qt::PreciseTimer);
    connect(&m_quietLine, &QTimer::timeout, this, &Receiver::dropStrayBytes);
}

void Receiver::dropStrayBytes()
{
    // Bytes the system holds but has not announced (the event loop was
    // held up) are no gap on the line.
    if (m_device.waitForReadyRead(0)) {
        m_quietLine.start(m_timings.partialPacketGapMs);
        return;
    }
    const qint64 waiting = m_device.bytesAvailable();
    if (waiting % 4 == 0 || m_stopped)
        return;
    if (waiting > 4) {
        // Whole packets before the broken one are still to be read; look
        // again once a receive has taken them.
        m_quietLine.start(m_timings.partialPacketGapMs);
        return;
    }
    // No packet read is under way: those never run the event loop. Without
    // this the framing would stay shifted by these bytes until the line
    // falls silent.
    m_device.clearInput();
    emit messageDropped();
}

void Receiver::setHandler(Answer answer, AnswerHandler handler)
{
    m_answers[answer] = std::move(handler);
}

void Receiver::setHandler(DiagEvent event, DiagHandler handler)
{
    m_diag[static_cast<std::uint8_t>(event)] = std::move(handler);
}

void Receiver::incomingserial()
{
    // Every byte that arrives starts the gap again.
    m_quietLine.start(m_timings.partialPacketGapMs);
    receive(true);
}

void Receiver::receive(bool fresh)
{
    if (m_stopped)
        return;
    const int level = QThread::currentThread()->loopLevel();
    if (!m_waitLevels.empty() && m_waitLevels.back() >= level)
        return; // the receive that is waiting reads these bytes
    if (m_depth >= kMaxDepth)
        return; // a receive below picks them up when it finishes
    if (fresh) {
        // Gives the rest of the packet time to arrive.
        // wait_ms runs its own event loop, one level deeper.
        m_waitLevels.push_back(level + 1);
        wait_ms(m_timings.firstPacketWaitMs);
        m_waitLevels.pop_back();
    }
    if (m_device.bytesAvailable() < 4)
        return; // a partial packet waits for its next byte's event

    ++m_depth;
    m_maxDepthSeen = std::max(m_maxDepthSeen, m_depth);
    Bytes8 b{};
    PacketReader reader(m_device, m_timings);
    Packet first;
    reader.next(first);
    std::copy(first.begin(), first.end(), b.begin());
    emit packetRead(b);
    dispatch(b, reader);
    if (reader.failed()) {
        // The PBX stopped mid-message: what is left is no message start.
        m_device.clearInput();
        emit messageDropped();
    }
    emit received(b);
    --m_depth;

    if (m_device.bytesAvailable() >= 4)
        scheduleFollowUp();
}

void Receiver::scheduleFollowUp()
{
    if (m_followUpPending)
        return;
    m_followUpPending = true;
    // Through the event loop, so timers and the user get their turn between
    // messages of a burst, and the next message does not wait for new bytes.
    QTimer::singleShot(0, this, [this] {
        m_followUpPending = false;
        receive(false);
    });
}

void Receiver::dispatch(Bytes8& b, PacketReader& reader)
{
    const Packet first{b[0], b[1], b[2], b[3]};
    const MessageType* row = findMessageType(b[1], b[2], b[3]);
    if (row == nullptr) {
        emit unknownMessage();
        return;
    }
    switch (row->handling) {
    case Handling::Ignore:
        return;
    case Handling::Readiness:
        msg_bereitschaft(first);
        return;
    case Handling::Answer:
        answer(row->answer, first, reader);
        return;
    case Handling::Diagnostic: {
        Packet second;
        if (!reader.next(second))
            return;
        std::copy(second.begin(), second.end(), b.begin() + 4);
        emit packetRead(Bytes8{255, 0, 0, 0, b[4], b[5], b[6], b[7]});
        dispatchDiag(b);
        return;
    }
    }
}

void Receiver::answer(Answer kind, const Packet& first, PacketReader& reader)
{
    const auto it = m_answers.find(kind);
    if (it != m_answers.end() && it->second)
        it->second(first, reader);
}

void Receiver::dispatchDiag(const Bytes8& b)
{
    const DiagEventRow* row = findDiagEvent(b[2]);
    if (row == nullptr || !row->handled) {
        emit unknownMessage();
        return;
    }
    const auto it = m_diag.find(b[2]);
    if (it != m_diag.end() && it->second)
        it->second(b);
    // else: a known event nobody listens to yet
}

bool Receiver::hasHandler(Answer answer) const
{
    const auto it = m_answers.find(answer);
    return it != m_answers.end() && it->second;
}

bool Receiver::hasHandler(DiagEvent event) const
{
    const auto it = m_diag.find(static_cast<std::uint8_t>(event));
    return it != m_diag.end() && it->second;
}

void Receiver::msg_bereitschaft(const Packet& p)
{
    if (p[0] != 129 || p[1] != 18)
        return;
    if (m_readiness.bereit_abfrage_alt)
        m_readiness.bereit = true;
    else
        m_readiness.bereit20 = true;
    emit bereitschaftChanged();
}

} // namespace tarvo
