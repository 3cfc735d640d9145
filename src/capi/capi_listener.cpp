#include "capi_listener.h"

#include <QTime>

namespace tarvo {

CapiListener::CapiListener(CapiCallSink& calls, BackendFactory makeBackend, std::function<QTime()> now,
                           int pollIntervalMs, int retryIntervalMs, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
    , m_makeBackend(std::move(makeBackend))
    , m_now(std::move(now))
{
    m_timCapi.setObjectName(QStringLiteral("tim_CAPI"));
    m_timCapi.setInterval(pollIntervalMs);
    connect(&m_timCapi, &QTimer::timeout, this, &CapiListener::msg_capi);
    m_more.setSingleShot(true);
    m_more.setInterval(0);
    connect(&m_more, &QTimer::timeout, this, &CapiListener::msg_capi);
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &CapiListener::retry);
}

CapiListener::~CapiListener() = default;

bool CapiListener::start()
{
    if (m_registered)
        return true;
    m_retry.stop();
    if (signOn()) {
        startListening();
        return true;
    }
    // A card that is not there at all stays silent, unless nothing on this
    // machine could reach one; one that registered and was lost at once is
    // said and tried again.
    if (m_registered)
        loseCard(m_backend->lostReason());
    else
        sayUnavailable();
    return false;
}

void CapiListener::sayUnavailable()
{
    const QString reason = m_backend->unavailableReason();
    if (reason.isEmpty() || reason == m_saidUnavailable)
        return;
    m_saidUnavailable = reason;
    emit cardUnavailable(reason);
}

bool CapiListener::signOn()
{
    // The backend is made only now: with the card off, nothing of CAPI is
    // touched, not even the simulated card's socket.
    if (!m_backend)
        m_backend = m_makeBackend();
    m_fehler = m_backend->capiRegister(CapiRegistration{}, m_applId);
    if (m_fehler != capi::kOk)
        return false;
    m_registered = true;
    // The LISTEN_CONF that follows is not looked at.
    const QByteArray listen = capi::listenReq(applId16());
    m_fehler = m_backend->putMessage(m_applId, {reinterpret_cast<const std::uint8_t*>(listen.constData()),
                                                static_cast<std::size_t>(listen.size())});
    return m_backend->lostReason().isEmpty();
}

void CapiListener::startListening()
{
    m_saidUnavailable.clear();
    setListening(true);
    m_timCapi.start();
}

void CapiListener::halt()
{
    m_timCapi.stop();
    m_more.stop();
    m_retry.stop();
}

void CapiListener::stop()
{
    halt();
    if (m_registered)
        m_fehler = m_backend->release(m_applId);
    m_registered = false;
    setListening(false);
}

void CapiListener::msg_capi()
{
    // A burst (charging information can come often) must not hold up the
    // caller behind it until later ticks, nor a card that never stops
    // sending the rest of the program.
    for (int handled = 0; handled < kMessagesPerTurn; ++handled) {
        // A handler may have run the shutdown (halt) or lost the card.
        if (!m_registered || !m_timCapi.isActive())
            return;
        std::span<const std::uint8_t> message;
        const unsigned result = m_backend->getMessage(m_applId, message);
        if (result == capi::kOk) {
            handle(message);
            continue;
        }
        if (!m_backend->lostReason().isEmpty())
            loseCard(m_backend->lostReason());
        else if (result == capi::kIllegalApplication)
            // The CAPI no longer knows the registration (its driver was
            // restarted): fetching again would never bring a message.
            loseCard(QStringLiteral("CAPI-Fehler 0x%1").arg(result, 4, 16, QLatin1Char('0')));
        return;
    }
    m_more.start();
}

void CapiListener::handle(std::span<const std::uint8_t> message)
{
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
    m_more.stop();
    m_registered = false;
    setListening(false);
    emit cardLost(reason);
    m_retry.start();
}

void CapiListener::retry()
{
    // A fresh backend, as at start-up: the old one holds the dead link.
    m_backend.reset();
    if (signOn()) {
        startListening();
        emit cardBack();
        return;
    }
    // Quietly, until it is back; a registration lost at once has nothing
    // to give back.
    m_registered = false;
    m_retry.start();
}

} // namespace tarvo
