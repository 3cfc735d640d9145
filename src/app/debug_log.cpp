#include "debug_log.h"

#include "call_log.h"
#include "debug_lines.h"
#include "prompts.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

DebugLog::DebugLog(TextFileAppender& files, bool& enabled, Prompts& prompts, QString path)
    : m_files(files)
    , m_enabled(enabled)
    , m_prompts(prompts)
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

void DebugLog::enable()
{
    m_enabled = true;
    write(QString());
}

bool DebugLog::write(const QString& line)
{
    if (!m_enabled)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_files.append(m_path, line)) {
        m_failureSaid = false;
        return true;
    }
    // A receive writes every packet: one notice, not one per packet.
    if (!m_failureSaid) {
        m_failureSaid = true;
        m_prompts.notice(QStringLiteral("Die Debug-Logdatei \"%1\" kann nicht geschrieben werden. "
                                        "Tarvo arbeitet ohne sie weiter.")
                             .arg(QDir::toNativeSeparators(m_path)),
                         PromptIcon::Warning);
    }
    return false;
}

void DebugLog::logReceived(const Bytes8& bytes, const QDateTime& at)
{
    if (!m_enabled)
        return;
    const QString line = debugLogLine(bytes, at, m_locale);
    if (!line.isEmpty())
        write(line);
}

} // namespace tarvo
