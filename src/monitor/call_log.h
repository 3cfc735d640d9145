#pragma once

#include "currency.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

namespace tarvo {

class cla_teg;
class EventList;
class Prompts;

// Appends one line to a text file, opening and closing it each time so the
// file is complete after every line. The real one writes in the system's
// encoding with CR LF line ends, a line whole or not at all, and only to a
// regular file: it never waits on a pipe or a device.
class TextFileAppender {
public:
    virtual ~TextFileAppender() = default;
    // False when the file could not be opened or written; the file is then
    // as it was.
    virtual bool append(const QString& path, const QString& line) = 0;
};

class FileAppender final : public TextFileAppender {
public:
    bool append(const QString& path, const QString& line) override;
};

// The locale dates and amounts are written in: the user's, or German where
// none is set (C or POSIX), since German is the program's own language.
QLocale callLogLocale();

// Cost of the terminal's current or last call: units used times its factor.
Currency callCost(const cla_teg& terminal);

// The parts of a call-log line, each as the line shows it but without fill.
struct CallLogFields {
    QString date;      // "22.02.2003"
    QString time;      // "14:05:09"; empty for exactly midnight
    QString terminal;  // "22"
    QString alias;     // its first 15 characters
    QString duration;  // "00:05:23"
    QString direction; // "Out" or "In"
    QString cost;      // "00,36"
    QString wahl;      // "123", may be empty
};
CallLogFields callLogFields(const cla_teg& terminal, const QLocale& locale);

// "22.02.2003 14:05:09 22: Büro            00:05:23 Out 00,36 123"
QString formatCallLogLine(const cla_teg& terminal, const QLocale& locale);

// "14:05 22 Out 123"
QString formatEventListLine(const cla_teg& terminal);

// What became of a logged call's line in the call-log file.
enum class CallLogWrite {
    Off,     // writing the file is switched off
    Written, // the file took the line
    Waiting, // the file did not take it; it waits here to be written first once it can
};

// Where a finished call goes: the call-log file (when logging is on), the
// log window (through callLogged) and the event list.
//
// Lines the file does not take (a full disk, a missing folder, no right to
// write) wait here and go first, in order, with the next call or the next
// retry that finds the file writable again.
class CallLog : public QObject {
    Q_OBJECT
public:
    // Lines kept for a file that does not take them; beyond that the oldest go.
    static constexpr qsizetype kMaxUnwritten = 10000;
    static constexpr int kRetryMs = 60000;

    CallLog(const bool& protokoll, const QString& protokolldatei, TextFileAppender& files, Prompts& prompts,
            EventList& events, QLocale locale = callLogLocale(), QObject* parent = nullptr);

    // The call passed the length filter: write and announce its lines.
    CallLogWrite log_call(const cla_teg& terminal);

    // The event list takes the whole call-log line rather than the short
    // one: without windows it is the program's output, and nothing else
    // shows the date, duration and cost.
    void setFullEventLines(bool full) { m_fullEventLines = full; }

    // Lines waiting for the file, oldest first.
    const std::deque<QString>& unwritten() const { return m_unwritten; }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    void callLogged(const tarvo::CallLogFields& call);

private:
    // True when every waiting line is in the file now.
    bool writeUnwritten();
    void reportFailure();

    const bool& m_protokoll;
    const QString& m_protokolldatei;
    TextFileAppender& m_files;
    Prompts& m_prompts;
    EventList& m_events;
    QLocale m_locale;
    QString m_failedPath; // reported once until a write there succeeds again
    std::deque<QString> m_unwritten;
    QTimer m_retry;
    bool m_fullEventLines = false;
};

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::CallLogFields)
