/*
 * PbxSimulator ties the pty, the packet assembler and the handlers together. Bytes read from the
 * pty go into the assembler. Each completed message is recorded, passed to dispatch, and announced
 * with messageReceived. Handlers change m_state and reply through answer(). A single-shot timer
 * drops a packet that stays incomplete, so framing can resynchronise after noise.
 */
#include "pbxsim/PbxSimulator.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/ChargeHandlers.h"
#include "pbxsim/ConfigHandlers.h"
#include "pbxsim/CoreHandlers.h"
#include "pbxsim/DayNightHandlers.h"

#include <ranges>

namespace pbxsim {

PbxSimulator::PbxSimulator(QObject* parent)
    : QObject(parent)
{
    m_partialPacketTimer.setSingleShot(true);
    m_partialPacketTimer.setInterval(kPartialPacketTimeoutMs);
    connect(&m_partialPacketTimer, &QTimer::timeout, this, &PbxSimulator::onPartialPacketTimeout);
    connect(&m_pty, &PtyEndpoint::bytesReceived, this, &PbxSimulator::onBytes);
    // Installation order only matters for types that share handlers: the handler installed later
    // is tried first.
    installCoreHandlers(*this);
    installConfigHandlers(*this);
    installChargeHandlers(*this);
    installDayNightHandlers(*this);
}

PbxSimulator::~PbxSimulator() = default;

bool PbxSimulator::start(const QString& linkPath)
{
    // Clears leftovers from an earlier session so they cannot merge with the new host's first
    // bytes.
    m_assembler.reset();
    return m_pty.open(linkPath);
}

void PbxSimulator::stop()
{
    m_partialPacketTimer.stop();
    m_pty.close();
}

void PbxSimulator::setDiagnosticMode(bool on)
{
    // Only a real change emits the signal; setting the current mode again does nothing.
    if (m_state.diagnosticMode == on)
        return;
    m_state.diagnosticMode = on;
    emit diagnosticModeChanged(on);
}

void PbxSimulator::clearRecord()
{
    m_received.clear();
    m_unrecognised.clear();
}

void PbxSimulator::answer(const QByteArray& data)
{
    if (!m_silent)
        m_pty.write(data);
}

void PbxSimulator::sendRaw(const QByteArray& data)
{
    m_pty.write(data);
}

void PbxSimulator::addHandler(quint8 type, Handler handler)
{
    m_handlers[type].push_back(std::move(handler));
}

void PbxSimulator::onBytes(const QByteArray& data)
{
    const QList<QByteArray> messages = m_assembler.feed(data);
    // The timer restarts on every read that leaves a partial packet, so the 250 ms runs from the
    // latest bytes, not the first.
    if (m_assembler.hasPartialPacket())
        m_partialPacketTimer.start();
    else
        m_partialPacketTimer.stop();

    for (const QByteArray& message : messages) {
        // A message is recorded before it is handled, so received() already holds it while the
        // handlers run.
        m_received.append(message);
        const bool recognised = dispatch(message);
        if (!recognised)
            m_unrecognised.append(message);
        emit messageReceived(message, recognised);
    }
}

void PbxSimulator::onPartialPacketTimeout()
{
    const QByteArray dropped = m_assembler.discardPartialPacket();
    if (!dropped.isEmpty())
        emit strayBytesDropped(dropped);
}

bool PbxSimulator::dispatch(const QByteArray& message)
{
    // A copy, so a handler may register further handlers while we iterate.
    const std::vector<Handler> handlers = m_handlers[byteAt(message, 1)];
    // Newest first: the first handler that returns true ends the search.
    for (const Handler& handler : std::views::reverse(handlers)) {
        if (handler(message))
            return true;
    }
    return false;
}

} // namespace pbxsim
