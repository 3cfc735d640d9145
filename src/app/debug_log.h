#pragma once

#include "packet.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tarvo {

class Prompts;

// The debug log file: troubleshooting lines, appended one at a time while
// it is switched on (the state's debuglog), the file opened and closed for
// each line so it is complete after every one. Only a regular file is
// written: a FIFO or device there could hold the receiver.
class DebugLog {
public:
    DebugLog(bool& enabled, Prompts& prompts, QString path = defaultPath());

    // Windows: c:\tarvo.deb; elsewhere Tarvo/tarvo.deb in the user's state
    // folder ($XDG_STATE_HOME, else ~/.local/state).
    static QString defaultPath();
    const QString& path() const { return m_path; }

    bool isEnabled() const { return m_enabled; }
    // Switches the log on and marks where this stretch begins with an empty
    // line; after a failure, tries the file again.
    void enable();
    void disable() { m_enabled = false; }

    // Appends the line while the log is on; false when it could not be
    // written. The first failure is said once and ends the writing until the
    // log is switched on again; logging never stops the caller.
    bool write(const QString& line);

    // One receive's bytes, stamped with the time they came in; nothing when
    // the receive read nothing.
    void logReceived(const Bytes8& bytes, const QDateTime& at);

private:
    bool& m_enabled;
    Prompts& m_prompts;
    QString m_path;
    QLocale m_locale = QLocale::system();
    bool m_failed = false;
};

} // namespace tarvo
