#pragma once

#include "pbxsim/Call.h"
#include "pbxsim/CallPlan.h"
#include "pbxsim/DiagnosticEvent.h"
#include "pbxsim/FloodSender.h"
#include "pbxsim/RandomCalls.h"
#include "pbxsim/Scheduler.h"
#include "pbxsim/Script.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace pbxsim {

class PbxSimulator;

// The calls the simulated PBX carries and the diagnostic messages it
// reports about them: single events, whole calls, scripts, random traffic
// and a flood for benchmarks. Calls go on whether or not anyone watches;
// their events are only sent while diagnostic mode is on. Terminals, lines
// and paths are 0-based indexes. The simulator must outlive this object.
class CallTraffic : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultUnitIntervalMs = 10000;

    explicit CallTraffic(PbxSimulator& sim, QObject* parent = nullptr);
    ~CallTraffic() override;

    void setTiming(const CallTiming& timing) { m_timing = timing; }
    const CallTiming& timing() const { return m_timing; }
    // An outgoing call costs a unit when it reaches the line and another
    // at the start of each further interval. Taken at connect time.
    void setUnitIntervalMs(int ms);
    int unitIntervalMs() const { return m_unitIntervalMs; }

    // Runs calls, scripts, charges and random traffic this many times
    // faster than real time; the flood keeps the line rate.
    void setSpeed(int speed) { m_scheduler.setSpeed(speed); }

    // Sent only while diagnostic mode is on and the PBX is not silent.
    void sendEvent(const DiagnosticEvent& event);

    // Starts the call now; false if it was skipped (see allocate()).
    bool placeCall(const Call& call);

    // Starts playing at once, diagnostic mode or not. Returns the id that
    // scriptFinished() will carry, or 0 if the text has an error.
    int playScript(const QString& text, ScriptError* error = nullptr);
    int playScript(const QList<ScriptEntry>& entries);

    // Calls start only while diagnostic mode is on, the first within
    // three seconds of it coming on (or of this call, if it is on).
    void startRandom(double callsPerMinute, quint32 seed);
    void stopRandom();
    bool isRandomRunning() const { return m_random.has_value(); }
    // The delay drawn for the first random call after start or after
    // diagnostic mode came on, in the simulator's milliseconds; -1 before.
    qint64 firstRandomCallDelayMs() const { return m_firstRandomCallDelayMs; }

    // Starts when diagnostic mode is on: at once, or when it comes on.
    void startFlood(int count);
    int floodSent() const { return m_flood.sent(); }

    quint16 units(int terminal) const;
    bool isTerminalBusy(int terminal) const;
    bool isLineBusy(int line) const;
    bool isPathBusy(int path) const;

signals:
    // Each message as it went to the host.
    void eventReported(const QByteArray& message);
    // scriptLine is 0 for calls not from a script.
    void callSkipped(int scriptLine);
    // After the script's last line and the end of every call it started.
    void scriptFinished(int id);
    void floodFinished();
    // An incoming call reaches the exchange line, just before it rings;
    // callNumber counts incoming calls from 1 and names the call until
    // incomingCallEnded().
    void incomingCallOffered(int callNumber, int line, const pbxsim::Caller& caller);
    // When the line is free again, whether or not anyone answered.
    void incomingCallEnded(int callNumber);

private:
    // What the steps of an incoming call tell about it; callNumber 0 for
    // other calls.
    struct Arrival
    {
        int callNumber = 0;
        int line = -1;
        Caller caller;
    };

    void schedule(qint64 dueMs, int script, Scheduler::Action action);
    bool startCall(const Call& call, qint64 startMs, int script);
    void runStep(const CallStep& step, qint64 dueMs, int script, const Arrival& arrival);
    void chargeTick(int terminal, qint64 connectMs, qint64 untilMs, int intervalMs, int tick, int script);
    void onDiagnosticModeChanged(bool on);
    void scheduleFirstArrival();
    void scheduleArrival(qint64 dueMs);

    PbxSimulator& m_sim;
    Scheduler m_scheduler;
    FloodSender m_flood;
    CallTiming m_timing;
    int m_unitIntervalMs = kDefaultUnitIntervalMs;
    QHash<int, int> m_scriptPending; // script id -> actions still to run
    int m_lastScriptId = 0;
    int m_incomingCalls = 0;
    std::optional<RandomCalls> m_random;
    qint64 m_firstRandomCallDelayMs = -1;
    // Bumped to void a scheduled arrival.
    quint64 m_arrivalGeneration = 0;
    int m_floodWaiting = -1; // count, until diagnostic mode comes on
};

} // namespace pbxsim
