#include "capi_listener.h"

#include <QTime>

namespace tarvo {

CapiListener::CapiListener(CapiCallSink& calls, BackendFactory makeBackend, std::function<QTime()> now,
                           int pollIntervalMs, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
    , m_makeBackend(std::move(makeBackend))
    , m_now(std::move(now))
{
    m_timCapi.setObjectName(QStringLiteral("tim_CAPI"));
    m_timCapi.setInterval(pollIntervalMs);
    connect(&m_timCapi, &QTimer::timeout, this, &CapiListener::msg_capi);
}

CapiListener::~CapiListener() = default;

bool CapiListener::start()
{
    if (m_registered)
        return true;
    // The backend is made only now: with the card off, nothing of CAPI is
    // touched, not even the simulated card's socket.
    if (!m_backend)
        m_backend = m_makeBackend();
    m_fehler = m_backend->capiRegister(CapiRegistration{}, m_applId);
    if (m_fehler != capi::kOk)
        return false;
    m_registered = true;
    setListening(true);
    m_timCapi.start();
    // The LISTEN_CONF that follows is not looked at.
    const QByteArray listen = capi::listenReq(applId16());
    m_fehler = m_backend->putMessage(m_applId, {reinterpret_cast<const std::uint8_t*>(listen.constData()),
                                                static_cast<std::size_t>(listen.size())});
    if (!m_backend->lostReason().isEmpty())
        loseCard(m_backend->lostReason());
    return m_listening;
}

void CapiListener::stop()
{
    m_timCapi.stop();
    if (m_registered)
        m_fehler = m_backend->release(m_applId);
    m_registered = false;
    setListening(false);
}

void CapiListener::msg_capi()
{
    if (!m_registered)
        return;
    std::span<const std::uint8_t> message;
    const unsigned result = m_backend->getMessage(m_applId, message);
    if (result != capi::kOk) {
        if (!m_backend->lostReason().isEmpty())
            loseCard(m_backend->lostReason());
        return;
    }
    // The message is the card's until the next fetch; the header is read
    // out first, and a message that does not hold what its header claims is
    // dropped.
    const auto header = capi::readHeader(message);
    if (!header)
        return;
    message = message.first(header->length);
    if (header->command == capi::kConnect && header->subcommand == capi::kInd)
        connectInd(message);
    else if (header->command == capi::kDisconnect && header->subcommand == capi::kInd)
        disconnectInd(*header, message);
    else if (header->command == capi::kInfo && header->subcommand == capi::kInd)
        infoInd(*header, message);
}

void CapiListener::connectInd(std::span<const std::uint8_t> message)
{
    const auto info = AnrufInfo::fromConnectInd(message);
    if (!info)
        return;
    m_calls.alert_start();
    m_anrufInfo = *info;
    const QString caller = callerText(m_anrufInfo);
    m_calls.callOffered(m_anrufInfo.plci, caller);
    m_calls.addEvent(m_now().toString(QStringLiteral("HH:mm")) + QStringLiteral(" Anruf: ") + caller);
    // Alerting only: without a CONNECT_RESP the call rings on elsewhere
    // until someone answers or the caller gives up.
    put(capi::alertReq(applId16(), m_anrufInfo.plci));
}

void CapiListener::disconnectInd(const capi::Header& header, std::span<const std::uint8_t> message)
{
    const auto plci = capi::firstDword(message);
    if (!plci)
        return;
    m_calls.alert_stop();
    m_calls.callEnded(*plci);
    put(capi::disconnectResp(applId16(), header.messageNumber, *plci));
}

void CapiListener::infoInd(const capi::Header& header, std::span<const std::uint8_t> message)
{
    if (const auto ncci = capi::firstDword(message))
        put(capi::infoResp(applId16(), header.messageNumber, *ncci));
}

void CapiListener::put(const QByteArray& message)
{
    // Results of these puts are not reported; a card that is gone shows
    // with the next fetch.
    m_backend->putMessage(m_applId, {reinterpret_cast<const std::uint8_t*>(message.constData()),
                                     static_cast<std::size_t>(message.size())});
}

void CapiListener::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    emit listeningChanged();
}

void CapiListener::loseCard(const QString& reason)
{
    // The registration died with the card: nothing to give back.
    m_timCapi.stop();
    m_registered = false;
    setListening(false);
    emit cardLost(reason);
}

} // namespace tarvo
