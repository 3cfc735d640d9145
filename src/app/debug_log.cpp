#include "debug_log.h"

#include "call_log.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

DebugLog::DebugLog(TextFileAppender& files, const bool& enabled, QString path)
    : m_files(files)
    , m_enabled(enabled)
    , m_path(std::move(path))
{
}

QString DebugLog::defaultPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\tarvo.deb");
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tarvo/tarvo.deb");
#endif
}

bool DebugLog::write(const QString& line)
{
    if (!m_enabled)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return m_files.append(m_path, line);
}

} // namespace tarvo
