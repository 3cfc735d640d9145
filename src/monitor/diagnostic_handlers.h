#pragma once

#include "cla_teg.h"
#include "cla_tivb.h"
#include "line_lamps.h"
#include "matrix.h"
#include "packet.h"

#include <QObject>
#include <array>

namespace tarvo {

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
        QString* capi_anrufer = nullptr;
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

    const Matrix& matrix() const { return m_matrix; }

signals:
    // One plain-text line per event, for the debug views.
    void debug_klar(const QString& line);

private:
    cla_tivb& pfadOfColumn(int column) { return *m_byColumn[static_cast<std::size_t>(column)]; }
    cla_teg& teg(int t) { return (*m_z.teg)[static_cast<std::size_t>(t)]; }
    void appendDigit(int p, const QString& digit);
    void lineOn(int line, int t);
    void lineOff(int line, int t);

    Targets m_z;
    std::array<cla_tivb*, 5> m_byColumn; // A0, A1, I0, I1, I2
    Matrix m_matrix;
};

} // namespace tarvo
