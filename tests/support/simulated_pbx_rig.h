#pragma once

#include "clock.h"
#include "pbxsim/PbxSimulator.h"
#include "program.h"
#include "prompts.h"
#include "qt_serial_device.h"
#include "recording_startup_ui.h"
#include "settings_backend.h"
#include "test_timings.h"

#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace tarvo::test {

// The program on a real serial port whose other end is the simulated PBX,
// with a settings file of its own that points COM 1 at the simulator.
struct SimulatedPbxRig {
    // Starts the simulator (set it up before) and builds the program with
    // `settings` (paths below the root, stored texts) added to the port.
    bool start(const QMap<QString, QString>& settings = {})
    {
        if (!sim.start(link))
            return false;
        {
            QSettings s(settingsFile, QSettings::IniFormat);
            s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
            s.setValue(QStringLiteral("ComDevice"), link);
            for (auto it = settings.begin(); it != settings.end(); ++it)
                s.setValue(it.key(), it.value());
        }
        backend = std::make_unique<QSettingsBackend>(settingsFile);
        program = std::make_unique<Program>(clock, prompts, *backend, serial, timings);
        return true;
    }

    // All three start-up reads.
    static QMap<QString, QString> startupReads()
    {
        return {{QStringLiteral("Start/LoadKonf_Anlage"), QStringLiteral("True")},
                {QStringLiteral("Start/LoadKosten"), QStringLiteral("True")},
                {QStringLiteral("Start/LoadKonf_EG"), QStringLiteral("True")}};
    }

    // Short waits, but the real pause after a command: the simulator's
    // answers cross a pseudo-terminal and must land inside it even on a busy
    // machine. Set before start() to change them.
    Timings timings = [] {
        Timings t = fastTimings();
        t.afterPacketMs = Timings{}.afterPacketMs;
        t.betweenHalvesMs = Timings{}.betweenHalvesMs;
        return t;
    }();
    QTemporaryDir dir;
    QString link = dir.filePath(QStringLiteral("pbx"));
    QString settingsFile = dir.filePath(QStringLiteral("tarvo.conf"));
    pbxsim::PbxSimulator sim;
    SystemClock clock;
    ScriptedPrompts prompts;
    QtSerialDevice serial;
    std::unique_ptr<QSettingsBackend> backend;
    std::unique_ptr<Program> program;
    RecordingStartupUi ui{serial};
};

} // namespace tarvo::test
