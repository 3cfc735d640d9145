#pragma once

#include "pbxsim/PbxSimulator.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A simulated PBX and a launched build/tarvo talking to it, for the
// benchmark programs.
class BenchRig {
public:
    // tarvoPath: the program to launch.
    explicit BenchRig(const QString& tarvoPath);
    ~BenchRig();

    bool startSimulator();
    // Launches the program with a settings file of its own and no windows
    // on screen (offscreen platform); arguments go after --settings FILE,
    // settings (key, stored text) into the file next to the port.
    void launch(const QStringList& arguments = {}, const QMap<QString, QString>& settings = {});
    // Waits (event loop running) until the simulator has seen diagnostic
    // mode switched on; returns the milliseconds since launch, or -1.
    qint64 waitForDiagnosticMode(int timeoutMs);
    // Processor time (user + system) the program used so far, in ms.
    qint64 cpuMs() const;
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    // A folder of the rig's own for files the program writes.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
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
