#pragma once

#include "connection_limits.h"
#include "listen_address.h"
#include "login_throttle.h"
#include "web_page.h"
#include "web_sessions.h"
#include "web_users.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QTcpServer;

namespace tarvo {

class DayNightControl;
class LiveFeed;
class LiveStream;
struct HttpReply;

// Draws a page's content for a query, later, on this thread; never once
// `context` is gone.
using PageRenderer = std::function<void(const QUrlQuery& query, QObject* context,
                                        std::function<void(QByteArray body)> done)>;
// Streams a download to the socket; the socket's headers are not yet written.
using DownloadStarter = std::function<void(const QUrlQuery& query, QTcpSocket& socket)>;

// What the web interface serves, handed in by the program.
struct WebContent {
    LiveFeed& live;
    DayNightControl* dayNight = nullptr; // null: no switching
    PageRenderer callList;
    PageRenderer report;
    DownloadStarter callListCsv;
    DownloadStarter monthReportPdf;
};

// Where the server keeps its users and sessions, and how it says things.
struct WebServerSetup {
    QString usersFile;
    QString sessionsFile;
    ConnectionLimits limits;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    // A line for the debug log (failed logins); never a password or hash.
    std::function<void(const QString&)> log;
};

// The web interface's HTTP server on the program's event loop: routes,
// login and sessions, the CSRF check of every POST, the static files
// compiled into the program, and the pages of WebContent.
class WebServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    WebServer(WebContent content, WebServerSetup setup, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens there; with certificate and key (PEM files) only HTTPS. False
    // with a German reason when the address is taken or the files unusable.
    bool start(const ListenAddress& address, const QString& certificateFile, const QString& keyFile,
               QString* problem);
    quint16 port() const;
    int openConnections() const;
    LiveStream& liveStream() { return *m_live; }

    static constexpr const char* kCookie = "tarvo_sitzung";

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    enum class Access { Public, Session, Switching };
    struct Route;
    struct Call; // one request being answered
    static const Route* findRoute(const QHttpServerRequest& request, bool* otherMethod);

    void answer(QTcpSocket& socket, const HttpReply& reply);
    void answerLater(Call& call, const QString& title, WebNav nav, const PageRenderer& render);
    void download(Call& call, const DownloadStarter& start);
    PageViewer viewer(const Call& call) const;
    const WebUsers& users();

    void staticFile(Call& call);
    void home(Call& call);
    void loginForm(Call& call);
    void login(Call& call);
    void logout(Call& call);
    void livePage(Call& call);
    void liveEvents(Call& call);
    void callListPage(Call& call);
    void callListCsv(Call& call);
    void reportPage(Call& call);
    void monthReportPdf(Call& call);
    void dayNightPage(Call& call);
    void dayNightSwitch(Call& call);
    void loginChecked(QPointer<QTcpSocket> socket, const QString& address, const QString& user, bool right);

    WebContent m_content;
    WebServerSetup m_setup;
    WebSessions m_sessions;
    LoginThrottle m_throttle;
    WebUsers m_users;
    QDateTime m_usersRead;
    QThreadPool m_hashing; // one password at a time: each check takes 64 MB
    int m_checksWaiting = 0;
    std::unique_ptr<LiveStream> m_live;
    QPointer<QTcpServer> m_listener;
    bool m_https = false;
};

} // namespace tarvo
