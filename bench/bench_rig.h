#pragma once

#include "pbxsim/PbxSimulator.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A simulated PBX and a launched build/tarvo talking to it, for the
// benchmark programs.
class BenchRig {
public:
    // tarvoPath: the program to launch; extraSettings: lines for [General].
    explicit BenchRig(const QString& tarvoPath);
    ~BenchRig();

    bool startSimulator();
    // Launches the program with a settings file of its own and no windows
    // on screen (offscreen platform).
    void launch();
    // Waits (event loop running) until the simulator has seen diagnostic
    // mode switched on; returns the milliseconds since launch, or -1.
    qint64 waitForDiagnosticMode(int timeoutMs);
    // Processor time (user + system) the program used so far, in ms.
    qint64 cpuMs() const;
    void stop();

    pbxsim::PbxSimulator& simulator() { return m_sim; }
    QString errorString() const { return m_error; }

private:
    QString m_tarvoPath;
    QTemporaryDir m_dir;
    pbxsim::PbxSimulator m_sim;
    std::unique_ptr<QProcess> m_process;
    qint64 m_launchedAtMs = 0;
    QString m_error;
};

// Where build/tarvo is: next to this benchmark, or given as the first argument.
QString tarvoPathFrom(int argc, char* argv[]);
