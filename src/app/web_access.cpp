/*
 * Decides where the web users and sessions files live and starts the program's web server from the
 * settings. WebFiles::forSettingsAt places both files beside the settings file unless the service
 * environment names other places. WebAccess::start parses the listen address, builds the page
 * services over the call database and phone book, and wires them into the server's content
 * callbacks before starting it. start acts once per object, and each problem goes through say to
 * the program's notices and, when one is given, the error stream.
 */
#include "web_access.h"

#include "call_list_page_service.h"
#include "connection_guard.h"
#include "csv_download_stream.h"
#include "http_reply.h"
#include "listen_address.h"
#include "phonebook_access.h"
#include "phonebook_directory.h"
#include "program.h"
#include "program_day_night.h"
#include "program_live_feed.h"
#include "report_page_service.h"
#include "prompts.h"
#include "web_server.h"
#include "web_users_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTextStream>

namespace tarvo {

WebFiles WebFiles::forSettingsAt(const QString& settingsLocation)
{
    WebFiles files{webUsersFileBeside(settingsLocation),
                   QFileInfo(settingsLocation).absoluteDir().filePath(QStringLiteral("websitzungen"))};
    // Under systemd the users file arrives as a credential (LoadCredential=),
    // readable by the service's own user only; the sessions live in its state folder.
    const QString credentials = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    // The credential replaces the users file only when a file of that name actually exists there.
    if (!credentials.isEmpty() && QFileInfo::exists(QDir(credentials).filePath(QStringLiteral("webbenutzer"))))
        files.users = QDir(credentials).filePath(QStringLiteral("webbenutzer"));
    // The variable may list several folders separated by ":"; only the first is used, so "/a:/b"
    // gives "/a".
    const QString state = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    if (!state.isEmpty())
        files.sessions = QDir(state).filePath(QStringLiteral("websitzungen"));
    return files;
}

WebAccess::WebAccess(Program& program, WebFiles files, QTextStream* err, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_files(std::move(files))
    , m_err(err)
    , m_live(std::make_unique<ProgramLiveFeed>(program))
{
}

WebAccess::~WebAccess() = default;

void WebAccess::say(const QString& text)
{
    m_program.prompts().notice(text, PromptIcon::Warning);
    if (m_err)
        *m_err << text << Qt::endl;
}

void WebAccess::start()
{
    if (m_started)
        return;
    // Set before any check, so a second call does not retry a start that failed or found web
    // access disabled.
    m_started = true;
    const Settings& settings = m_program.settings;
    // An empty or blank address means no web access, and no notice is given.
    if (settings.webzugang.trimmed().isEmpty())
        return;
    QString problem;
    const std::optional<ListenAddress> address = parseListenAddress(settings.webzugang, &problem);
    if (!address) {
        say(problem);
        return;
    }
    m_dayNight = std::make_unique<ProgramDayNight>(m_program);
    // The pages name numbers from a phone book access of their own, which
    // follows changes made in the windows.
    m_names = std::make_unique<PhonebookAccess>(settings, &m_program.phonebookChanges());
    m_reports = std::make_unique<ReportPageService>(
        ReportPageService::Parts{settings.anrufdatenbank, settings.standort, m_names->directory(), QLocale::system()},
        m_program.clock());
    m_callList = std::make_unique<CallListPageService>(settings.anrufdatenbank, m_names->directory(), m_program.clock());
    // The four empty slots are the page callbacks filled in below.
    WebContent content{*m_live, m_dayNight.get(), {}, {}, {}, {}};
    content.callList = [callList = m_callList.get()](const QUrlQuery& query, QObject* context,
                                                     std::function<void(QByteArray)> done) {
        callList->render(query, context, std::move(done));
    };
    // The database location is copied into the lambda when start runs, so later changes to the
    // setting do not reach downloads.
    content.callListCsv = [callList = m_callList.get(), address = settings.anrufdatenbank](const QUrlQuery& query,
                                                                                          QTcpSocket& socket) {
        // A long download has quiet moments while the next piece is read; they are not idleness.
        if (ConnectionGuard* guard = ConnectionGuard::of(&socket))
            guard->setStreaming(true);
        QString problem;
        // The filter may be empty with a problem set; both are handed on to CsvDownloadStream as
        // they are.
        const std::optional<CallFilter> filter = callList->filterFor(query, &problem);
        CsvDownloadStream::start(address, filter, problem, socket);
    };
    content.report = [reports = m_reports.get()](const QUrlQuery& query, QObject* context,
                                                 std::function<void(QByteArray)> done) {
        reports->render(query, context, std::move(done));
    };
    content.monthReportPdf = [reports = m_reports.get()](const QUrlQuery& query, QTcpSocket& socket) {
        // The PDF arrives later. QPointer becomes null if the socket is gone by then, and the
        // reply is dropped.
        QPointer<QTcpSocket> to(&socket);
        reports->monthPdf(query, &socket, [to](QByteArray pdf, QString fileName, QString problem) {
            if (!to)
                return;
            if (!problem.isEmpty()) {
                // A problem becomes a plain 400 reply instead of a PDF.
                HttpReply::plain(400, problem).send(*to);
                return;
            }
            HttpReply reply;
            reply.contentType = "application/pdf";
            // The file name is sent as UTF-8 inside quotes.
            reply.addHeader("Content-Disposition", "attachment; filename=\"" + fileName.toUtf8() + '"');
            reply.body = std::move(pdf);
            reply.send(*to);
        });
    };
    WebServerSetup setup;
    setup.usersFile = m_files.users;
    setup.sessionsFile = m_files.sessions;
    setup.limits.maxConnections = settings.webverbindungen;
    setup.log = [this](const QString& line) { m_program.debugLog().write(line); };
    auto server = std::make_unique<WebServer>(content, setup);
    // On failure the server goes out of scope here and is destroyed, and m_server stays empty.
    if (!server->start(*address, settings.webzertifikat, settings.webschluessel, &problem)) {
        say(problem);
        return;
    }
    m_server = std::move(server);
    // A certificate or a key alone is enough to count as HTTPS for the warning below.
    const bool https = !settings.webzertifikat.isEmpty() || !settings.webschluessel.isEmpty();
    // Only a non-loopback address with neither certificate nor key gets this warning, and the
    // server keeps running.
    if (!address->isLoopback() && !https)
        say(QStringLiteral("Webzugang: Tarvo ist unter http://%1 aus dem Netz erreichbar, ohne Verschlüsselung. "
                           "Passwörter gehen lesbar über das Netz; WebZertifikat und WebSchluessel einrichten "
                           "oder einen Reverse-Proxy mit HTTPS davorsetzen.")
                .arg(address->toString()));
}

} // namespace tarvo
