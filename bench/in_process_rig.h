#pragma once

#include "clock.h"
#include "pbxsim/CallTraffic.h"
#include "pbxsim/PbxSimulator.h"
#include "program.h"
#include "prompts.h"
#include "qt_serial_device.h"
#include "settings_backend.h"
#include "startup_ui.h"

#include <QMap>
#include <QTemporaryDir>
#include <memory>

// The program and a simulated PBX on a pseudo-terminal in one process, with
// no windows, for benchmarks that look inside the program as it runs.
struct InProcessRig {
    struct NoWindows : tarvo::StartupUi {
        void showInformation() override {}
        void showWelcome() override {}
        bool showOptions(tarvo::OptionsPage) override { return false; }
        void showMainWindow(bool) override {}
    };

    // settings: keys below the root and their stored texts, besides the port.
    explicit InProcessRig(const QMap<QString, QString>& settings = {});

    QTemporaryDir dir;
    pbxsim::PbxSimulator sim;
    pbxsim::CallTraffic traffic{sim};
    tarvo::SystemClock clock;
    tarvo::ScriptedPrompts prompts;
    tarvo::QtSerialDevice serial;
    std::unique_ptr<tarvo::QSettingsBackend> backend;
    std::unique_ptr<tarvo::Program> program;
    NoWindows ui;
    bool ok = false;
};
