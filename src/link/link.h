#pragma once

#include "packet.h"
#include "serial_device.h"
#include "timings.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace tarvo {

class Prompts;

// Serial error numbers the user sees; 8002 sends them to the options dialog.
enum SerialError { kInvalidPort = 8002, kPortInUse = 8005, kPortFailure = 8010 };

// The device behind "COM n": $TARVO_COM<n>, else the configured device,
// else the platform's name for the n-th port. Empty for n outside 1..8.
// `named` says the environment or the settings chose it.
struct ComDevice {
    QString path;
    bool named = false;
};
ComDevice resolveComDevice(int n, const QString& comDevice);
QString comDevicePath(int n, const QString& comDevice);

// How port_open ended.
enum class PortOpening {
    Open,
    Closed,    // reported; the program runs on without a link
    Cancelled, // an invalid port and nobody chose another
    Waiting,   // the device is missing or refused; reopen() tries it again
};

// Runs the event loop for at least ms milliseconds without using the CPU;
// for 0 it processes pending events once.
void wait_ms(int ms);

// Runs the event loop in short waits until done() holds or timeoutMs have
// passed; returns done(). For answers that arrive through the receiver.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// One packet of a message and the pause after it.
struct SendStep {
    Packet bytes;
    int waitAfterMs = 0;
};

// A query only asks; when the program closes, one still queued is dropped,
// since nobody will read its answer. A command changes the PBX and goes out.
enum class SendPurpose { Command, Query };

// The serial link: opens and closes the port and sends messages with the
// protocol's pauses. Only one message is on the wire at a time: a sender that
// comes while another message is half sent is queued behind it and returns
// at once, so the PBX never sees packets of two messages interleaved.
class Link : public QObject {
    Q_OBJECT
public:
    Link(SerialDevice& device, Prompts& prompts, const Timings& timings, QObject* parent = nullptr);

    SerialDevice& device() { return m_device; }

    // Opens COM com_port. An invalid port number sets com_port to 1 and asks
    // chooseAgain (the options dialog) for another, then retries; when
    // chooseAgain returns false (cancelled, nobody to ask), it gives up.
    // Any other failure is reported and leaves the port closed (Closed: the
    // user has seen why, and the program runs on without a link).
    // With waitForDevice (nobody there to choose), a device that fails to
    // open is reported once with how often it is tried, and kept for
    // reopen() (Waiting): missing (if the settings name it), refused, busy,
    // or no serial device.
    PortOpening port_open(std::uint8_t& com_port, const QString& comDevice,
                          const std::function<bool()>& chooseAgain, bool waitForDevice = false);
    // Closes the port; closing one that is not open says so in a box.
    void port_close();
    bool isOpen() const;
    // Opens again the device the last port_open opened or waits for, saying
    // nothing when it fails the same way as before: for a device that
    // vanished or has not come yet. A device that turns up but is refused,
    // busy or no serial device is reported once.
    bool reopen();
    // How long to wait before the next reopen(): longer for a refused
    // device, which only an administrator can mend.
    int retryIntervalMs() const;
    // The device is refused and has not been open since.
    bool isRefused() const { return m_refused; }
    QString openedPath() const { return m_openedPath; }

    void sendserial(const Packet& p, SendPurpose purpose = SendPurpose::Command);
    void sendserial_long(const std::array<std::uint8_t, 8>& b);
    // A message of several packets; onStep is told after each packet's pause.
    void sendMessage(std::vector<SendStep> steps, std::function<void(int done)> onStep = {},
                     SendPurpose purpose = SendPurpose::Command);
    // The two halves of an eight-byte command with their pauses.
    std::vector<SendStep> longMessage(const std::array<std::uint8_t, 8>& b) const;

    // The end of the conversation: queued queries are dropped, a message
    // half on the wire finishes, queued commands and then `last` go out, the
    // port closes and `closed` runs. When a message is half sent this
    // happens after its last packet, so the call returns at once; anything
    // sent after this call is dropped.
    void closeAfter(std::vector<SendStep> last, std::function<void()> closed);

signals:
    // Notes for the service window; it shows them while it is open.
    void note(const QString& text);
    void portStateChanged(const QString& state);
    // The device vanished while open; the port is closed.
    void connectionLost();

private:
    struct Pending {
        std::vector<SendStep> steps;
        std::function<void(int)> onStep;
        SendPurpose purpose = SendPurpose::Command;
        bool closesPort = false;
    };
    void transmit(Pending message);
    void closePort(bool sayIfClosed);
    void deviceLost(const QString& description);
    void opened(const SerialDevice::OpenResult& result);
    void sendQueued();

    SerialDevice& m_device;
    QString m_openedPath;
    Prompts& m_prompts;
    const Timings& m_timings;
    bool m_sending = false;
    std::deque<Pending> m_queue;
    bool m_closing = false;
    bool m_refused = false;
    // Why the device last failed to open, as the user was told; empty
    // while it opens.
    QString m_lastFailure;
    std::function<void()> m_onClosed;
};

} // namespace tarvo
