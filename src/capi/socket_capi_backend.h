#pragma once

#include "capi_backend.h"

#include <QByteArray>

namespace tarvo {

// A simulated card on a local stream socket: registration connects to it,
// and CAPI messages travel on it as they are, each framed by nothing but
// its own length. A peer that hangs up or sends an impossible length ends
// the card for good (lostReason()); nothing here ever waits for the peer.
class SocketCapiBackend final : public CapiBackend {
public:
    static constexpr unsigned kApplId = 1;
    // Longer than any message a card sends; beyond it the stream is garbage.
    static constexpr int kMaxMessage = 3072;

    explicit SocketCapiBackend(QString path);
    ~SocketCapiBackend() override;

    unsigned capiRegister(const CapiRegistration& registration, unsigned& applId) override;
    unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message) override;
    unsigned getMessage(unsigned applId, std::span<const std::uint8_t>& message) override;
    unsigned release(unsigned applId) override;
    QString lostReason() const override { return m_lost; }

private:
    bool isOpen() const { return m_socket >= 0; }
    void readAvailable();
    void lose(const QString& reason);
    void closeSocket();

    QString m_path;
    int m_socket = -1;
    QByteArray m_input; // bytes read, not yet handed out
    QByteArray m_current; // the message handed out last
    QString m_lost;
};

} // namespace tarvo
