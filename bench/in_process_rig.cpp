/*
 * Starts the simulator on a pseudo-terminal link in the temporary folder and writes an INI file
 * that points the program's port at that link, adding the given keys. It then builds and starts
 * the program, and ok holds only if both started.
 */
#include "in_process_rig.h"

#include <QSettings>

InProcessRig::InProcessRig(const QMap<QString, QString>& settings)
{
    const QString link = dir.filePath(QStringLiteral("pbx"));
    ok = sim.start(link);
    const QString settingsFile = dir.filePath(QStringLiteral("tarvo.conf"));
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("ComPort"), QStringLiteral("1"));
        s.setValue(QStringLiteral("ComDevice"), link);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            s.setValue(it.key(), it.value());
    }
    backend = std::make_unique<tarvo::QSettingsBackend>(settingsFile);
    program = std::make_unique<tarvo::Program>(clock, prompts, *backend, serial);
    ok = ok && program->startup(ui);
}
