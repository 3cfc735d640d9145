#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace tarvo {

class HistoryWriter;
class Monitor;
class Prompts;
struct CallRecord;
struct Settings;

// Takes every finished and every missed call of the monitor into the call
// history the settings name (Anrufdatenbank, Standort, Rufnummernkuerzung),
// through a writer whose spool keeps them until the store has them, so
// neither the receiver nor the window ever waits for the store. Its notices
// (the store lost and back, a damaged file moved aside) reach the user
// like the serial link's.
class CallHistoryFeed : public QObject {
    Q_OBJECT
public:
    // spoolFolder holds the spool; by default the history file's folder
    // (the data folder, the service's state folder under systemd).
    CallHistoryFeed(Monitor& monitor, const Settings& settings, Prompts& prompts,
                    QString spoolFolder = defaultSpoolFolder(), QObject* parent = nullptr);
    ~CallHistoryFeed() override;

    // Opens the store as the settings now say and hands it what an earlier
    // run left in the spool; deletes calls older than Aufbewahrung now and
    // once a day. The first call starts it too.
    void start();

    static QString defaultSpoolFolder();

private:
    void add(const CallRecord& record);
    // On a thread and a connection of its own: a large deletion must hold
    // up neither the monitor nor the writer.
    void deleteExpiredCalls();

    const Settings& m_settings;
    Prompts& m_prompts;
    QString m_spoolFolder;
    std::unique_ptr<HistoryWriter> m_writer;
    QTimer m_daily;
};

} // namespace tarvo
