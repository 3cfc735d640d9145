#pragma once

#include "pbxsim/Firmware.h"
#include "pbxsim/PacketAssembler.h"
#include "pbxsim/PbxState.h"
#include "pbxsim/PtyEndpoint.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <vector>

namespace pbxsim {

// The simulated PBX: takes messages from the pty, records them and hands
// each to the handlers registered for its type byte.
class PbxSimulator : public QObject
{
    Q_OBJECT

public:
    // Returns true if it recognised the message. Handlers for a type are
    // tried newest first, so a later stage can override a built-in one or
    // decline (return false) and let the older handler have it.
    using Handler = std::function<bool(const QByteArray& message)>;

    // A packet left incomplete this long is taken as line noise.
    static constexpr int kPartialPacketTimeoutMs = 250;

    explicit PbxSimulator(QObject* parent = nullptr);
    ~PbxSimulator() override;

    bool start(const QString& linkPath);
    void stop();
    bool isRunning() const { return m_pty.isOpen(); }
    QString devicePath() const { return m_pty.devicePath(); }
    QString linkPath() const { return m_pty.linkPath(); }
    QString errorString() const { return m_pty.errorString(); }

    bool diagnosticMode() const { return m_state.diagnosticMode; }
    // For handlers: changes the mode and tells listeners when it changed.
    void setDiagnosticMode(bool on);
    bool led() const { return m_state.led; }
    // Kept in the base record (bytes 3 and 4), so it is also state().
    Firmware firmware() const { return firmwareOf(m_state.baseRecord); }
    void setFirmware(Firmware firmware) { setFirmwareOf(m_state.baseRecord, firmware); }
    PbxState& state() { return m_state; }
    const PbxState& state() const { return m_state; }

    // A switched-off PBX: still records what arrives, answers nothing.
    bool isSilent() const { return m_silent; }
    void setSilent(bool silent) { m_silent = silent; }

    // Every message received, in order, each as all its packets' bytes.
    const QList<QByteArray>& received() const { return m_received; }
    // The subset no handler recognised.
    const QList<QByteArray>& unrecognised() const { return m_unrecognised; }
    void clearRecord();

    // For handlers: sent unless the PBX is silent.
    void answer(const QByteArray& data);
    // For tests and fault injection: always sent, framed or not.
    void sendRaw(const QByteArray& data);

    void addHandler(quint8 type, Handler handler);

signals:
    // Emitted after the message was recorded and handled.
    void messageReceived(const QByteArray& message, bool recognised);
    void strayBytesDropped(const QByteArray& bytes);
    // Only for changes made through setDiagnosticMode(), not via state().
    void diagnosticModeChanged(bool on);

private:
    void onBytes(const QByteArray& data);
    void onPartialPacketTimeout();
    bool dispatch(const QByteArray& message);

    PtyEndpoint m_pty;
    PacketAssembler m_assembler;
    QTimer m_partialPacketTimer;
    PbxState m_state;
    bool m_silent = false;
    std::array<std::vector<Handler>, 256> m_handlers;
    QList<QByteArray> m_received;
    QList<QByteArray> m_unrecognised;
};

} // namespace pbxsim
