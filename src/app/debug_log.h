#pragma once

#include <QString>

namespace tarvo {

class TextFileAppender;

// The debug log file: troubleshooting lines, appended one at a time while
// it is switched on (the state's debuglog), the file opened and closed for
// each line so it is complete after every one.
class DebugLog {
public:
    DebugLog(TextFileAppender& files, const bool& enabled, QString path = defaultPath());

    // Windows: c:\tarvo.deb; elsewhere Tarvo/tarvo.deb in the user's state
    // folder ($XDG_STATE_HOME, else ~/.local/state).
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Appends the line while the log is on; false when it could not be written.
    bool write(const QString& line);

private:
    TextFileAppender& m_files;
    const bool& m_enabled;
    QString m_path;
};

} // namespace tarvo
