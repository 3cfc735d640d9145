#pragma once

#include "card_callers.h"
#include "cla_teg.h"
#include "cla_tivb.h"
#include "finished_call.h"
#include "line_lamps.h"
#include "matrix.h"
#include "packet.h"
#include "ring_group.h"

#include <QList>
#include <QObject>
#include <array>

namespace tarvo {

class Clock;
class Receiver;

// Turns the PBX's diagnostic messages into the state of the connection
// paths, the terminals and the line lamps.
class DiagnosticHandlers : public QObject {
    Q_OBJECT
public:
    struct Targets {
        std::array<cla_tivb*, 5> pfade;  // by nummer: I0, I1, I2, A0, A1
        std::array<cla_teg, 8>* teg = nullptr;
        LineLamps* lamps = nullptr;
        const bool* isdn_karte = nullptr;
        CardCallers* card_callers = nullptr;
        const Clock* clock = nullptr; // times the ringing; the system clock when none
    };

    explicit DiagnosticHandlers(const Targets& ziele, QObject* parent = nullptr);

    // Registers the handlers with the receiver.
    void attach(Receiver& receiver);

    void msg_matrix(int t, int c, int v);
    void msg_ruf(int t, int v);
    void msg_schleife(int t, int v);
    void msg_impulswahl(int t, int d);
    void msg_tonwahl(int p, int d);
    void msg_led(int v);
    void msg_tfe(int v);
    void msg_tueroeffner(int v);
    void msg_schalter(int v);

    // Ringing starts or stops: the idle line lamps blink, or show their state.
    void alert_start();
    void alert_stop();

    // Whether the ISDN card the settings name listens now: a card that is
    // down sees no calls, so the ringing alone must tell a missed call.
    void setCardListening(bool listening) { m_cardListening = listening; }

    const Matrix& matrix() const { return m_matrix; }
    // A terminal rings now.
    bool anyRinging() const;

signals:
    // One plain-text line per event, for the debug views.
    void debug_klar(const QString& line);
    // An exchange-line call came in and a terminal took it: the earliest
    // moment the PBX names the line. `terminals` are the indexes that rang
    // for it (the answering one at least), `caller` what the ISDN card knew.
    void incomingLineCall(int line, const QList<int>& terminals, const QString& caller);
    // Ringing stopped everywhere with no ringing terminal lifted, and it
    // was an exchange-line call as far as can be told: with the ISDN card
    // listening, the card's call rang; without it, no internal caller was
    // dialling.
    void callMissed(const tarvo::MissedCall& call);

private:
    cla_tivb& pfadOfColumn(int column) { return *m_byColumn[static_cast<std::size_t>(column)]; }
    cla_teg& teg(int t) { return (*m_z.teg)[static_cast<std::size_t>(t)]; }
    void appendDigit(int p, const QString& digit);
    void lineOn(int line, int t);
    void lineOff(int line, int t);
    // The terminals that rang for the call terminal t has just taken.
    QList<int> rangFor(int t);
    // An internal path carries dialled digits and its caller is alone on
    // it: the terminal now ringing may be the one dialled.
    bool internalCallerWaiting() const;
    // The ringing group ended unanswered; abandoned: the card's calls that
    // rang, their callers.
    void ringingEndedUnanswered(const QStringList& abandoned);
    const Clock& clock() const;

    Targets m_z;
    std::array<cla_tivb*, 5> m_byColumn; // A0, A1, I0, I1, I2
    Matrix m_matrix;
    // Who rang since ringing last started with every terminal quiet: the
    // ringing events do not say which call they belong to, so the group
    // that rang together is the best guess when one of them takes a line.
    std::array<bool, Matrix::kTerminals> m_rang{};
    // A ringing terminal was lifted since that ringing began.
    bool m_lifted = false;
    RingGroup m_ringGroup;
    bool m_cardListening = true; // until told otherwise, the setting is trusted
};

} // namespace tarvo
