/*
 * Appends lines to the debug log file while the shared enabled flag is set. Before each line it
 * creates the folder, then writes the line in the system encoding with CRLF through
 * appendToRegularFile. The first failure sets m_failed, tells the user once and stops further
 * writing until enable() clears it. logReceived formats a receive with debugLogLine and writes it
 * only when the result is not empty.
 */
#include "debug_log.h"

#include "debug_lines.h"
#include "prompts.h"
#include "regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

namespace tarvo {

DebugLog::DebugLog(bool& enabled, Prompts& prompts, QString path)
    : m_enabled(enabled)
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
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory convention requires, and the
    // home fallback is used instead.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tarvo/tarvo.deb");
#endif
}

void DebugLog::enable()
{
    m_enabled = true;
    m_failed = false;
    // Because m_failed is cleared first, this empty marker line also tries the file again after an
    // earlier failure.
    write(QString());
}

bool DebugLog::write(const QString& line)
{
    if (!m_enabled)
        return true;
    // A receive writes every packet: after a failure the file is not tried
    // again for each one.
    if (m_failed)
        return false;
    const QString folder = QFileInfo(m_path).absolutePath();
    QString problem;
    if (!QDir().mkpath(folder)) {
        problem = QStringLiteral("der Ordner „%1“ kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder));
    } else {
        QStringEncoder encode(QStringConverter::System);
        problem = appendToRegularFile(m_path, encode(line + QStringLiteral("\r\n")));
    }
    if (problem.isEmpty())
        return true;
    m_failed = true;
    m_prompts.notice(QStringLiteral("Die Debug-Logdatei „%1“ kann nicht geschrieben werden: %2. Tarvo schreibt sie "
                                    "nicht weiter, bis sie wieder eingeschaltet wird, und arbeitet ohne sie weiter.")
                         .arg(QDir::toNativeSeparators(m_path), problem),
                     PromptIcon::Warning);
    return false;
}

void DebugLog::logReceived(const Bytes8& bytes, const QDateTime& at)
{
    if (!m_enabled)
        return;
    const QString line = debugLogLine(bytes, at, m_locale);
    // debugLogLine returns an empty line for a receive that read nothing, so no blank line is
    // written for it.
    if (!line.isEmpty())
        write(line);
}

} // namespace tarvo
