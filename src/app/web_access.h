#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTextStream;

namespace tarvo {

class CallListPageService;
class PhonebookAccess;
class Program;
class ReportPageService;
class ProgramDayNight;
class ProgramLiveFeed;
class WebServer;

// Where the web interface's files are: the users file the command writes
// (or the copy the service manager hands over as a credential) and the
// sessions file (in the service's state folder, or beside the settings).
struct WebFiles {
    QString users;
    QString sessions;
    // From the settings file's place and the environment the service manager sets.
    static WebFiles forSettingsAt(const QString& settingsLocation);
};

// The web interface of a running program: started from the settings
// (Webzugang empty: nothing listens), fed by the program's model.
class WebAccess : public QObject {
    Q_OBJECT
public:
    // err: where the warning about passwords in the clear also goes (the
    // windowed program); null when the prompts already write there. Made
    // before anything else follows the event list (see ProgramLiveFeed).
    WebAccess(Program& program, WebFiles files, QTextStream* err, QObject* parent = nullptr);
    ~WebAccess() override;

    // Reads the settings and listens; says in German why it cannot.
    void start();
    // Null while off.
    WebServer* server() const { return m_server.get(); }

private:
    void say(const QString& text);

    Program& m_program;
    WebFiles m_files;
    QTextStream* m_err;
    bool m_started = false;
    std::unique_ptr<ProgramLiveFeed> m_live;
    std::unique_ptr<ProgramDayNight> m_dayNight;
    std::unique_ptr<PhonebookAccess> m_names;
    std::unique_ptr<ReportPageService> m_reports;
    std::unique_ptr<CallListPageService> m_callList;
    std::unique_ptr<WebServer> m_server;
};

} // namespace tarvo
