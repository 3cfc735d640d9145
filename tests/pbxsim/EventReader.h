#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>

class HostPort;

// A diagnostic message as the program sees it: event code and the three
// parameter bytes (bytes 2, 3, 5 and 6 of the message).
struct Event
{
    int code = 0;
    int first = 0;
    int second = 0;
    int third = 0;

    friend bool operator==(const Event&, const Event&) = default;
};
Q_DECLARE_METATYPE(Event)

using Events = QList<Event>;

// For QCOMPARE's messages.
char* toString(const Event& event);

// Expected events, written with the PBX's own numbers: terminals 21..28,
// matrix columns as below, digits as dialled ('0' reports as 10).
namespace ev {
enum Column { Amt1 = 0, Amt2 = 1, Kanal1 = 2, Kanal2 = 3, Kanal3 = 4 };
Event matrix(int column, int terminal, bool on);
Event ring(int terminal, bool on);
Event loop(int terminal, bool offHook);
Event pulse(int terminal, int digit);
Event tone(int path, int digit);
Event value(int code, int value);
} // namespace ev

// Reads what the PBX sends to the host: cuts it into 8-byte diagnostic
// messages, checks their framing and notes when each arrived. Written from
// the message layout alone, sharing nothing with the simulator's encoder.
class EventReader : public QObject
{
    Q_OBJECT

public:
    explicit EventReader(HostPort& port);

    const Events& events() const { return m_events; }
    // Milliseconds since the reader was made or cleared, one per event.
    const QList<qint64>& arrivalsMs() const { return m_arrivals; }
    // False once a message lacked the diagnostic framing.
    bool framingOk() const { return m_framingOk; }
    qsizetype leftoverBytes() const;

    bool waitForEvents(qsizetype count, int timeoutMs = 10000);
    void clear();

private:
    void decode();

    HostPort& m_port;
    qsizetype m_offset = 0;
    Events m_events;
    QList<qint64> m_arrivals;
    QElapsedTimer m_clock;
    bool m_framingOk = true;
};
