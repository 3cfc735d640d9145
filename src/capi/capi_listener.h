#pragma once

#include "capi_backend.h"
#include "capi_messages.h"

#include <QObject>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvo {

// Where the card's calls go: the call monitor's lamps, its caller hand-over
// and its event list.
class CapiCallSink {
public:
    virtual ~CapiCallSink() = default;
    virtual void alert_start() = 0;
    virtual void alert_stop() = 0;
    // A call the card reports, named by its PLCI until callEnded(); the
    // call monitor keeps its caller for it.
    virtual void callOffered(std::uint32_t plci, const QString& caller) = 0;
    virtual void callEnded(std::uint32_t plci) = 0;
    virtual void addEvent(const QString& line) = 0;
};

// The ISDN card as a passive listener: signs on at start-up, works off the
// card's messages once a second, shows each incoming call and lets it ring
// on, and signs off at shutdown. A card that goes away is signed on again
// now and then. It never answers or rejects a call.
class CapiListener : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<CapiBackend>()>;
    // now: the current time of day, for the event line; retryIntervalMs:
    // how often a card that went away is signed on again.
    CapiListener(CapiCallSink& calls, BackendFactory makeBackend, std::function<QTime()> now,
                 int pollIntervalMs, int retryIntervalMs, QObject* parent = nullptr);
    // Messages one tick works off before the event loop gets a turn; the
    // rest follow on the next turns, not on the next tick.
    static constexpr int kMessagesPerTurn = 2000;
    ~CapiListener() override;

    // Takes effect at the next start().
    void setBackendFactory(BackendFactory makeBackend) { m_makeBackend = std::move(makeBackend); }

    // Registers and starts listening; false (and the lamp stays red) when
    // the card does not register. A machine that cannot reach any card is
    // said (cardUnavailable), a card that is merely absent is not.
    bool start();
    // Gives the registration back, if there is one.
    void stop();
    // No more fetching and no more signing on again; stop() still gives the
    // registration back.
    void halt();
    // Registered and listening: the lamp is green and tim_CAPI runs.
    bool isListening() const { return m_listening; }

    // One tim_CAPI tick: fetches and handles messages until the card has
    // none left. A card that hands out more than kMessagesPerTurn is worked
    // off over the following turns of the event loop.
    void msg_capi();

    QTimer& tim_CAPI() { return m_timCapi; }
    unsigned capi_appl_id() const { return m_applId; }
    unsigned capi_fehler() const { return m_fehler; }
    const AnrufInfo& anruf_info() const { return m_anrufInfo; }

signals:
    void listeningChanged();
    // Said once when a card that was listening is gone; it is signed on
    // again every retry interval, quietly, until cardBack.
    void cardLost(const QString& reason);
    void cardBack();
    // Said once when start() finds no way to reach a card at all (its CAPI
    // library is missing); said again only after a card was reached.
    void cardUnavailable(const QString& reason);

private:
    void handle(std::span<const std::uint8_t> message);
    void connectInd(std::span<const std::uint8_t> message);
    void disconnectInd(const capi::Header& header, std::span<const std::uint8_t> message);
    void infoInd(const capi::Header& header, std::span<const std::uint8_t> message);
    void put(const QByteArray& message);
    void setListening(bool listening);
    void loseCard(const QString& reason);
    // Registers and puts the LISTEN_REQ; false when either finds no card.
    bool signOn();
    void startListening();
    void sayUnavailable();
    void retry();
    std::uint16_t applId16() const { return static_cast<std::uint16_t>(m_applId); }

    CapiCallSink& m_calls;
    BackendFactory m_makeBackend;
    std::function<QTime()> m_now;
    std::unique_ptr<CapiBackend> m_backend;
    QTimer m_timCapi;
    QTimer m_more; // the rest of a tick that fetched kMessagesPerTurn
    QTimer m_retry;
    unsigned m_applId = 0;
    unsigned m_fehler = 0;
    bool m_registered = false;
    bool m_listening = false;
    AnrufInfo m_anrufInfo;
    QString m_saidUnavailable; // the reason cardUnavailable gave last
};

} // namespace tarvo
