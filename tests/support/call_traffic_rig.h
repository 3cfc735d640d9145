#pragma once

#include "pbxsim/CallTraffic.h"
#include "played_calls_check.h"
#include "simulated_pbx_rig.h"

#include <QSignalSpy>

namespace tarvo::test {

// The simulated PBX playing scripted calls by quick users, so a call takes a
// few seconds, with the program writing its call log into the rig's folder.
struct CallTrafficRig : SimulatedPbxRig {
    CallTrafficRig() { traffic.setTiming(pbxsim::CallTiming{50, 100, 150, 50}); }

    // start() with the call log on, and `settings` besides.
    bool startWithCallLog(QMap<QString, QString> settings = {})
    {
        settings.insert(QStringLiteral("Protokoll"), QStringLiteral("True"));
        settings.insert(QStringLiteral("Protokolldatei"), callLog);
        return start(settings);
    }

    // Plays a script and waits for the PBX to finish it.
    bool play(const QString& script, int timeoutMs)
    {
        QSignalSpy finished(&traffic, &pbxsim::CallTraffic::scriptFinished);
        return traffic.playScript(script) != 0 && finished.wait(timeoutMs);
    }

    QStringList callLogLines() const { return readCallLog(callLog); }

    QString callLog = dir.filePath(QStringLiteral("anrufe.log"));
    pbxsim::CallTraffic traffic{sim};
};

} // namespace tarvo::test
