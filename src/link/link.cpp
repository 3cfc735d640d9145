/*
 * Opens, reopens and closes the serial device and sends packets to the PBX in order. port_open
 * resolves a COM number to a path and then opens it, reports a wait for the device, or asks for
 * another port. reopen retries the remembered path. sendMessage queues messages while a multi-step
 * one is between its packets, and transmit writes each step with a pause after it. closeAfter
 * drops queued queries, queues a last message and closes the port once that message has gone out.
 */
#include "link.h"

#include "port_error_texts.h"
#include "prompts.h"
#include "serial_device.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>
#include <utility>

namespace tarvo {

// The environment variable TARVO_COMn wins, then the configured name, then the platform's port:
// for n = 3, COM3 on Windows and /dev/ttyS2 elsewhere. Only the first two set named. A number
// outside 1..8 gives an empty path.
ComDevice resolveComDevice(int n, const QString& comDevice)
{
    if (n < 1 || n > 8)
        return {};
    const QByteArray fromEnv = qgetenv(QStringLiteral("TARVO_COM%1").arg(n).toLatin1().constData());
    if (!fromEnv.isEmpty())
        return {QString::fromLocal8Bit(fromEnv), true};
    if (!comDevice.trimmed().isEmpty())
        return {comDevice.trimmed(), true};
#ifdef Q_OS_WIN
    return {QStringLiteral("COM%1").arg(n), false};
#else
    return {QStringLiteral("/dev/ttyS%1").arg(n - 1), false};
#endif
}

QString comDevicePath(int n, const QString& comDevice)
{
    return resolveComDevice(n, comDevice).path;
}

void wait_ms(int ms)
{
    // Even without a delay, pending events get one pass.
    if (ms <= 0) {
        QEventLoop loop;
        loop.processEvents();
        return;
    }
    // A nested event loop: timers and queued events, including other sends, are handled before
    // this returns.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

// Polls every 20 ms while events run, then checks once more after the timeout, so a condition met
// in the last step still counts.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    constexpr int kStepMs = 20;
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        wait_ms(kStepMs);
    return done();
}

Link::Link(SerialDevice& device, Prompts& prompts, const Timings& timings, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_prompts(prompts)
    , m_timings(timings)
{
    connect(&m_device, &SerialDevice::lost, this, &Link::deviceLost);
}

bool Link::isOpen() const
{
    return m_device.isOpen();
}

namespace {

// What the user is told about a device that did not open, and whether a
// monitor without a user waits for it.
struct OpenFailure {
    int error = kPortFailure;
    QString description;
    bool worthWaiting = true;
};

// Checks the reasons in a fixed order: invalid port, permission, busy, not serial. Only an invalid
// port can make worthWaiting false, and only for a device that was not named.
OpenFailure openFailure(const ComDevice& device, const SerialDevice::OpenResult& result)
{
    const QString& path = device.path;
    // A named device may be a USB adapter not plugged in yet, unlike a
    // platform port that is missing.
    if (result.invalidPort)
        return {kInvalidPort, missingDeviceText(path, result.description), device.named};
    if (result.permissionDenied)
        return {kPortFailure, permissionDeniedText(path, result)};
    // Another program may let go of the device; a name that is no serial
    // device may come to be one (a link the system makes when the adapter
    // is plugged in).
    if (result.busy)
        return {kPortInUse, busyDeviceText(path)};
    if (result.notSerial)
        return {kPortFailure, notSerialDeviceText(path)};
    return {kPortFailure, result.description};
}

} // namespace

PortOpening Link::port_open(std::uint8_t& com_port, const QString& comDevice,
                            const std::function<bool()>& chooseAgain, bool waitForDevice)
{
    for (;;) {
        const ComDevice device = resolveComDevice(com_port, comDevice);
        // The default when the number gives no path: an invalid port, never waited for, so the
        // loop asks for another port.
        OpenFailure failure{kInvalidPort, QStringLiteral("Ungültige Portnummer (COM %1)").arg(com_port), false};
        if (!device.path.isEmpty()) {
            const auto result = m_device.open(device.path);
            // Reports the device's notes whether or not the open worked.
            opened(result);
            if (result.ok) {
                m_openedPath = device.path;
                m_lastFailure.clear();
                return PortOpening::Open;
            }
            failure = openFailure(device, result);
            // Waiting keeps the path so that reopen() can retry it later. m_refused picks the
            // retry interval for a permission failure.
            if (waitForDevice && failure.worthWaiting) {
                m_openedPath = device.path;
                m_refused = result.permissionDenied;
                m_lastFailure = failure.description;
                m_prompts.message(QStringLiteral(" %1: %2 %3")
                                      .arg(failure.error)
                                      .arg(failure.description, retryText(retryIntervalMs())),
                                  PromptIcon::Warning);
                return PortOpening::Waiting;
            }
        }
        m_prompts.message(QStringLiteral(" %1: %2").arg(failure.error).arg(failure.description), PromptIcon::Warning);
        // Only an invalid port leads to choosing again; any other failure ends with the port
        // closed.
        if (failure.error != kInvalidPort)
            return PortOpening::Closed;
        // Without chooseAgain, or when it returns false, the opening is cancelled. Otherwise the
        // loop resolves com_port again.
        com_port = 1;
        if (!chooseAgain || !chooseAgain())
            return PortOpening::Cancelled;
    }
}

void Link::opened(const SerialDevice::OpenResult& result)
{
    for (const QString& n : result.notes)
        emit note(n);
    if (result.ok) {
        emit note(QStringLiteral("Port geöffnet."));
        emit portStateChanged(QStringLiteral("offen"));
    }
}

bool Link::reopen()
{
    // Nothing is tried while closing, without a remembered path or with the device open; the
    // result is then whether the device is open.
    if (m_closing || m_openedPath.isEmpty() || m_device.isOpen())
        return m_device.isOpen();
    const auto result = m_device.open(m_openedPath);
    opened(result);
    m_refused = result.permissionDenied;
    if (result.ok) {
        m_lastFailure.clear();
        return true;
    }
    // Each new reason once; a device that is still gone is no news.
    const OpenFailure failure = openFailure({m_openedPath, true}, result);
    if (!result.invalidPort && failure.description != m_lastFailure)
        m_prompts.notice(failure.description + QLatin1Char(' ') + retryText(retryIntervalMs()), PromptIcon::Warning);
    // Remembered even when nothing was shown, so only a reason that differs from the last one
    // prompts again.
    m_lastFailure = failure.description;
    return false;
}

int Link::retryIntervalMs() const
{
    // m_refused comes from the last open attempt, by port_open or reopen.
    return m_refused ? m_timings.refusedRetryMs : m_timings.reopenIntervalMs;
}

void Link::deviceLost(const QString& description)
{
    // Once closeAfter has begun, a loss is expected and is reported nowhere.
    if (m_closing)
        return;
    emit note(QStringLiteral("Verbindung verloren: %1").arg(description));
    emit portStateChanged(QStringLiteral("geschlossen"));
    emit connectionLost();
}

void Link::port_close()
{
    closePort(true);
}

// sayIfClosed decides only the prompt; the note and the state change go out either way.
void Link::closePort(bool sayIfClosed)
{
    if (m_device.isOpen()) {
        m_device.close();
        emit note(QStringLiteral("Port geschlossen."));
    } else {
        emit note(QStringLiteral("Port bereits geschlossen."));
        if (sayIfClosed)
            m_prompts.message(QStringLiteral("Port ist bereits geschlossen"), PromptIcon::None);
    }
    emit portStateChanged(QStringLiteral("geschlossen"));
}

void Link::sendserial(const Packet& p, SendPurpose purpose)
{
    sendMessage({SendStep{p, m_timings.afterPacketMs}}, {}, purpose);
}

std::vector<SendStep> Link::longMessage(const std::array<std::uint8_t, 8>& b) const
{
    // Two steps: betweenHalvesMs after the first half, afterPacketMs after the second.
    return {SendStep{{b[0], b[1], b[2], b[3]}, m_timings.betweenHalvesMs},
            SendStep{{b[4], b[5], b[6], b[7]}, m_timings.afterPacketMs}};
}

void Link::sendserial_long(const std::array<std::uint8_t, 8>& b)
{
    sendMessage(longMessage(b));
}

void Link::sendMessage(std::vector<SendStep> steps, std::function<void(int)> onStep, SendPurpose purpose)
{
    // Empty messages, and anything sent after closeAfter began, are dropped.
    if (steps.empty() || m_closing)
        return;
    Pending message{std::move(steps), std::move(onStep), purpose};
    // While a multi-step message is between its packets, new messages wait in arrival order.
    if (m_sending) {
        m_queue.push_back(std::move(message));
        return;
    }
    transmit(std::move(message));
}

void Link::closeAfter(std::vector<SendStep> last, std::function<void()> closed)
{
    if (m_closing)
        return;
    m_closing = true;
    // Queries are dropped, since their answers would come after the port closes. Commands already
    // queued still go out before the last message.
    std::erase_if(m_queue, [](const Pending& m) { return m.purpose == SendPurpose::Query; });
    // closesPort makes transmit close the port after this message's last pause.
    m_queue.push_back(Pending{std::move(last), {}, SendPurpose::Command, true});
    m_onClosed = std::move(closed);
    if (!m_sending)
        sendQueued();
}

void Link::sendQueued()
{
    // Each transmit drains the queue itself after its last write, so this loop mostly finds the
    // queue empty afterwards.
    while (!m_queue.empty() && !m_sending) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        transmit(std::move(next));
    }
}

void Link::transmit(Pending message)
{
    const int count = static_cast<int>(message.steps.size());
    // The waits run in an event loop, so a send started by a handler could land between two
    // halves. m_sending routes such sends into the queue, but only until the last step is written.
    m_sending = count > 1;
    for (int i = 0; i < count; ++i) {
        const SendStep& step = message.steps[static_cast<std::size_t>(i)];
        m_device.write(toByteArray(step.bytes));
        const bool last = i == count - 1;
        if (last) {
            // The message is complete on the wire; what was held back goes
            // out now, before this sender waits for its answer.
            m_sending = false;
            sendQueued();
        }
        wait_ms(step.waitAfterMs);
        // onStep gets the number of steps done, 1 after the first, once that step's pause is over.
        if (message.onStep)
            message.onStep(i + 1);
    }
    if (message.closesPort) {
        // The end of the program: a line that has gone (the device pulled,
        // the port never opened) is nothing to report, and nobody may be
        // there to click a box away.
        closePort(false);
        // std::exchange empties m_onClosed before the call, so the callback cannot run twice.
        if (const auto closed = std::exchange(m_onClosed, {}))
            closed();
    }
}

} // namespace tarvo
