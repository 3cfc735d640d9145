/*
 * Starts an outside program that shows system information, without waiting for it. On Windows the
 * path to msinfo32 comes from the registry. Elsewhere the first candidate found on the executable
 * search path is started.
 */
#include "system_info.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace tarvo {

QStringList defaultSystemInfoPrograms()
{
    return {QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")};
}

#ifdef Q_OS_WIN

namespace {

// Where msinfo32 lives: its own key names it, else the shared tools' folder
// holds it under its usual name.
QString msinfoPath()
{
    const QSettings msinfo(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                           QSettings::NativeFormat);
    // The MSINFO key's PATH value, when present, is used as it is.
    const QString path = msinfo.value(QStringLiteral("PATH")).toString();
    if (!path.isEmpty())
        return path;
    const QSettings shared(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QSettings::NativeFormat);
    const QString folder = shared.value(QStringLiteral("MSINFO")).toString();
    // Without either registry value there is no path, and startSystemInfo returns false without
    // trying anything.
    if (folder.isEmpty())
        return QString();
    const QString exe = folder + QStringLiteral("\\MSINFO32.EXE");
    // The file is checked for existence so that a stale folder entry gives an empty path.
    return QFileInfo::exists(exe) ? exe : QString();
}

} // namespace

bool startSystemInfo(const QStringList&)
{
    const QString path = msinfoPath();
    // An empty path returns false before any start is tried.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

#else

bool startSystemInfo(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        const QString path = QStandardPaths::findExecutable(candidate);
        // Only the first candidate found is started; if it fails to start, no later candidate is
        // tried.
        if (!path.isEmpty())
            return QProcess::startDetached(path, {});
    }
    return false;
}

#endif

} // namespace tarvo
