#pragma once

// `tarvo --headless` as a child process of the test, on the simulated PBX.
// Needs TARVO_PATH, the built program's path, from the test's build rule.

#include "pbxsim/PbxSimulator.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#ifndef TARVO_PATH
#error "TARVO_PATH must name the tarvo program"
#endif

namespace tarvo::test {

// The test's environment without a display and without a port set for
// COM 1 from outside, so the monitor goes by its settings file alone.
inline QProcessEnvironment headlessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("TARVO_COM1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

// The simulated PBX on a pseudo-terminal and a settings file that points
// COM 1 at it, as a user of the headless monitor sets it up.
struct SimulatedPbx {
    explicit SimulatedPbx(bool silent = false)
    {
        sim.setSilent(silent);
        started = sim.start(link);
    }

    // The port, then `extra` (keys below the root, stored texts).
    void writeSettings(const QMap<QString, QString>& extra = {}) const
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
        s.setValue(QStringLiteral("ComDevice"), link);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s.setValue(it.key(), it.value());
    }

    // Starts `tarvo --headless` on these settings, `options` before them.
    bool startMonitor(QProcess& tarvo, const QProcessEnvironment& env = headlessEnvironment(),
                      const QStringList& options = {}) const
    {
        tarvo.setProcessEnvironment(env);
        tarvo.start(QStringLiteral(TARVO_PATH),
                    QStringList{QStringLiteral("--headless")} + options
                        + QStringList{QStringLiteral("--settings"), settingsFile});
        return tarvo.waitForStarted();
    }

    QTemporaryDir dir;
    QString link = dir.filePath(QStringLiteral("pbx"));
    QString settingsFile = dir.filePath(QStringLiteral("tarvo.conf"));
    pbxsim::PbxSimulator sim;
    bool started = false;
};

} // namespace tarvo::test
