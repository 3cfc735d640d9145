#pragma once

#include "pbxsim/Call.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

namespace pbxsim {

class CallTraffic;
class PbxSimulator;

// What one call of a series was, as the program should have logged it.
struct PlayedCall
{
    int index = 0; // place in the series, from 0
    int terminal = 0; // 0-based: the caller, or who answered
    bool outgoing = false;
    QByteArray digits; // dialled; empty for incoming calls
    int talkMs = 0; // line switched through until released
    quint16 units = 0; // charge units the call added to the terminal's counter
    bool chargeQueried = false; // the program asked for the counters after the hang-up
};

// Plays whole calls back to back, as fast as the serial link and the
// program's charge query allow: the steps of a call a message's time on
// the line apart, and each hang-up only once the charge answer for the
// call before has been sent and the program's pause after its query is
// over. A hang-up inside that pause would start a second query while the
// first one's pause still runs, and the pauses would nest without end.
// Calls take turns over the terminals, so a terminal rests while the
// program finishes its last call. The simulator and the traffic must
// outlive this object.
class CallSeries : public QObject
{
    Q_OBJECT

public:
    // 8 bytes at 9600 baud with start and stop bits, rounded up.
    static constexpr int kMessageMs = 9;
    // The program's pause after sending a query, in which it takes the answer.
    static constexpr int kProgramPauseMs = 100;
    // A call whose charge query doesn't come in this time is given up.
    static constexpr int kQueryTimeoutMs = 5000;

    CallSeries(PbxSimulator& sim, CallTraffic& traffic, QObject* parent = nullptr);

    // Short talks this many times shorter (at least 1), for a series that
    // needs only the program's pause between hang-ups; with the charge
    // interval as much shorter, the calls still differ in units. Long talks
    // keep their seconds. Set it before start().
    void setShortTalkDivisor(int divisor);

    // A terminal's next call starts at least this long after its last one
    // did, as a person's would; 0 (the default) lets the calls follow as
    // fast as the program allows, several of a terminal within a second.
    void setTerminalRestMs(int ms) { m_terminalRestMs = ms; }

    // Plays count calls, from when diagnostic mode is on: at once, or when
    // it comes on.
    void start(int count);
    bool isRunning() const { return m_remaining > 0; }
    const QList<PlayedCall>& played() const { return m_played; }

    // The series' call at index: outgoing and answered incoming calls in
    // turn, each terminal and line, pulse and tone, talk of mostly a few
    // charge intervals and now and then a few seconds.
    static Call callAt(int index, int shortTalkDivisor = 1);

signals:
    // After its charge query was answered, or given up.
    void callPlayed(const pbxsim::PlayedCall& call);
    void finished();

private:
    void onDiagnosticModeChanged(bool on);
    void onMessage(const QByteArray& message);
    void onScriptFinished(int id);
    void playNext(qint64 afterMs);
    void finishCall(bool queried);

    PbxSimulator& m_sim;
    CallTraffic& m_traffic;
    QTimer m_queryTimeout;
    QList<PlayedCall> m_played;
    PlayedCall m_current;
    quint16 m_unitsBefore = 0;
    int m_script = 0; // the current call's script id, 0 while none plays
    bool m_awaitingQuery = false;
    int m_remaining = 0;
    int m_shortTalkDivisor = 1;
    int m_terminalRestMs = 0;
    QElapsedTimer m_clock;
    QHash<int, qint64> m_lastStartMs; // by terminal, on m_clock
    bool m_waitingForDiagnosticMode = false;
};

} // namespace pbxsim
