#pragma once

#include "diag_events.h"
#include "message_types.h"
#include "packet.h"
#include "timings.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace tarvo {

class SerialDevice;

// Hands continuation packets to the handler of a multi-packet answer. It
// never runs the event loop, so no other receive can take them.
class PacketReader {
public:
    // A message may take timings.continuationTimeoutMs to finish once it
    // has begun.
    PacketReader(SerialDevice& device, const Timings& timings);
    // False when the packet did not come in time; the receiver then drops the
    // message and empties the input, so the handler should stop reading.
    bool next(Packet& p);
    bool failed() const { return m_failed; }
    // For a message whose length cannot be known: drops the input and what
    // keeps arriving until the line is quiet, within the reader's time-out.
    void discardRest();

private:
    SerialDevice& m_device;
    const Timings& m_timings;
    bool m_failed = false;
};

// Readiness flags and which query an answer belongs to.
struct Readiness {
    bool bereit_abfrage_alt = false;
    bool bereit = false;
    bool bereit20 = false;
};

// incomingserial: cuts the input into packets and dispatches them by the
// message type table, diagnostic messages by the event table.
class Receiver : public QObject {
    Q_OBJECT
public:
    using AnswerHandler = std::function<void(const Packet& first, PacketReader& more)>;
    using DiagHandler = std::function<void(const Bytes8& message)>;

    Receiver(SerialDevice& device, Readiness& readiness, const Timings& timings, QObject* parent = nullptr);

    void setHandler(Answer answer, AnswerHandler handler);
    void setHandler(DiagEvent event, DiagHandler handler);
    bool hasHandler(Answer answer) const;
    bool hasHandler(DiagEvent event) const;

    // One receive as a communication event starts it.
    void incomingserial();

    void msg_bereitschaft(const Packet& p);

    // At shutdown: no new receive starts; one under way finishes its message.
    void stop() { m_stopped = true; }

    // Receives running inside each other's waits, for tests.
    int depth() const { return m_depth; }
    int maxDepthSeen() const { return m_maxDepthSeen; }

signals:
    void bereitschaftChanged();
    void unknownMessage();
    // Each packet as read: the first of a message, then (for diagnostic
    // messages) the second, marked by a first byte of 255 in front of it.
    void packetRead(const Bytes8& bytes);
    // The bytes of one finished receive, for the debug log.
    void received(const Bytes8& bytes);
    void messageDropped();

private:
    void receive(bool fresh);
    void dispatch(Bytes8& b, PacketReader& reader);
    void dispatchDiag(const Bytes8& b);
    void answer(Answer kind, const Packet& first, PacketReader& reader);
    void scheduleFollowUp();
    void dropStrayBytes();

    SerialDevice& m_device;
    Readiness& m_readiness;
    const Timings& m_timings;
    std::map<Answer, AnswerHandler> m_answers;
    std::map<std::uint8_t, DiagHandler> m_diag;
    // The event-loop level inside each receive's initial wait, innermost
    // last. Bytes that arrive in that wait are the waiting receive's; bytes
    // that arrive in a deeper wait (a command sent from a timer or handler
    // that waits for its answer) need a receive of their own.
    std::vector<int> m_waitLevels;
    int m_depth = 0;         // receives handling a message
    int m_maxDepthSeen = 0;
    bool m_followUpPending = false;
    bool m_stopped = false;
    // Runs out when no byte has come for timings.partialPacketGapMs; a
    // partial packet still waiting then is line noise, not a message start.
    QTimer m_quietLine;
};

} // namespace tarvo
