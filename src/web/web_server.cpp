/*
 * Serves the web access over HTTP, or over HTTPS when a certificate or key file is given. start()
 * builds the guarded listener and binds it. handleRequest finds the route by exact path and
 * method, resolves the session cookie against the users file, enforces the route's access, checks
 * the CSRF token on non-public POSTs, and then calls the handler through a member pointer.
 * Handlers answer at once, through the page and download services, or later: password checks run
 * one at a time on m_hashing, and the day/night control answers through a callback. Each later
 * answer holds the socket in a QPointer and is dropped if the socket is gone.
 */
#include "web_server.h"

#include "connection_guard.h"
#include "day_night_control.h"
#include "day_night_page.h"
#include "guarded_server.h"
#include "http_reply.h"
#include "live_feed.h"
#include "live_page.h"
#include "live_stream.h"
#include "web_page.h"
#include "web_users_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <array>

namespace tarvo {

using Method = QHttpServerRequest::Method;

// Lives only for one handleRequest call. Handlers that answer later copy what they need and keep
// the socket as a QPointer.
struct WebServer::Call {
    const QHttpServerRequest& request;
    QTcpSocket& socket;
    QByteArray sessionId;
    WebSession session; // valid when sessionId is not empty
    QUrlQuery form;     // a POST's fields
};

struct WebServer::Route {
    Method method;
    const char* path;
    Access access;
    // Scripts and downloads get a status they can handle, where a browser page would be sent to
    // the login form.
    bool data; // without a session: 401 instead of the login page
    void (WebServer::*handler)(Call&);
};

namespace {

// A dynamic property on the socket, set for each request and read by answer().
constexpr const char* kCloseAfterAnswer = "tarvoCloseAfterAnswer";

struct StaticFile {
    const char* path;
    const char* resource;
    const char* type;
};

// These paths repeat the three static routes, and staticFile answers only paths listed here.
const std::array kStaticFiles = {
    StaticFile{"/statisch/tarvo.css", ":/web/tarvo.css", "text/css; charset=utf-8"},
    StaticFile{"/statisch/live.js", ":/web/live.js", "text/javascript; charset=utf-8"},
    StaticFile{"/statisch/tarvo.svg", ":/web/tarvo.svg", "image/svg+xml"},
};

QByteArray cookieValue(const QByteArray& header, const QByteArray& name)
{
    for (const QByteArray& part : header.split(';')) {
        const QByteArray cookie = part.trimmed();
        // The name plus '=' is matched as a prefix, so a cookie with a longer name that starts the
        // same way does not match. The first match wins.
        if (cookie.startsWith(name + '='))
            return cookie.mid(name.size() + 1);
    }
    return {};
}

// A form's fields; '+' stands for a space there.
QUrlQuery formFields(QByteArray body)
{
    // Must run before QUrlQuery decodes the body. A literal plus arrives as %2B and survives as
    // '+'.
    body.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(body));
}

QString field(const QUrlQuery& form, const char* name)
{
    return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

} // namespace

#define ROUTE(method, path, access, data, handler) Route{Method::method, path, Access::access, data, &WebServer::handler}

const WebServer::Route* WebServer::findRoute(const QHttpServerRequest& request, bool* otherMethod)
{
    // Built once, and the handlers are member pointers called on this object.
    static const std::array kRoutes = {
        ROUTE(Get, "/", Public, false, home),
        ROUTE(Get, "/anmelden", Public, false, loginForm),
        ROUTE(Post, "/anmelden", Public, false, login),
        ROUTE(Post, "/abmelden", Session, false, logout),
        ROUTE(Get, "/live", Session, false, livePage),
        ROUTE(Get, "/live/ereignisse", Session, true, liveEvents),
        ROUTE(Get, "/anrufliste", Session, false, callListPage),
        ROUTE(Get, "/anrufliste.csv", Session, true, callListCsv),
        ROUTE(Get, "/auswertung", Session, false, reportPage),
        ROUTE(Get, "/auswertung/monatsbericht.pdf", Session, true, monthReportPdf),
        ROUTE(Get, "/tagnacht", Switching, false, dayNightPage),
        ROUTE(Post, "/tagnacht", Switching, false, dayNightSwitch),
        ROUTE(Get, "/statisch/tarvo.css", Public, true, staticFile),
        ROUTE(Get, "/statisch/live.js", Public, true, staticFile),
        ROUTE(Get, "/statisch/tarvo.svg", Public, true, staticFile),
    };
    // The path exactly as sent: "%2e%2e" or "//" never match a route.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    *otherMethod = false;
    // A path match with the wrong method keeps searching, because GET and POST share /anmelden and
    // /tagnacht. A POST to /live gives 405, and an unknown path gives 404.
    for (const Route& route : kRoutes) {
        if (path != route.path)
            continue;
        if (route.method == request.method())
            return &route;
        *otherMethod = true;
    }
    return nullptr;
}

#undef ROUTE

WebServer::WebServer(WebContent content, WebServerSetup setup, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_content(std::move(content))
    , m_setup(std::move(setup))
    , m_sessions(m_setup.now, m_setup.sessionsFile)
    , m_throttle(m_setup.now)
    , m_live(std::make_unique<LiveStream>(m_content.live))
{
    // Password checks run one after another on this single thread, and m_checksWaiting bounds the
    // queue.
    m_hashing.setMaxThreadCount(1);
    if (!m_sessions.problem().isEmpty() && m_setup.log)
        m_setup.log(m_sessions.problem());
}

WebServer::~WebServer()
{
    // Blocks until every queued password check has finished, since those tasks capture this.
    m_hashing.waitForDone();
}

bool WebServer::start(const ListenAddress& address, const QString& certificateFile, const QString& keyFile,
                      QString* problem)
{
    QTcpServer* listener = nullptr;
    // Naming either file switches HTTPS on, and then both must be readable PEM files.
    m_https = !certificateFile.isEmpty() || !keyFile.isEmpty();
    if (m_https) {
        QFile certificate(certificateFile);
        QFile key(keyFile);
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            *problem = QStringLiteral("Webzugang: Zertifikat \"%1\" oder Schlüssel \"%2\" ist nicht lesbar.")
                           .arg(certificateFile, keyFile);
            return false;
        }
        const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certificate, QSsl::Pem);
        QSslKey privateKey(&key, QSsl::Rsa, QSsl::Pem);
        if (privateKey.isNull()) {
            // The failed RSA attempt has already read the device, so it is rewound before trying
            // EC.
            key.seek(0);
            privateKey = QSslKey(&key, QSsl::Ec, QSsl::Pem);
        }
        if (chain.isEmpty() || privateKey.isNull()) {
            *problem = QStringLiteral("Webzugang: Zertifikat \"%1\" oder Schlüssel \"%2\" ist keine PEM-Datei.")
                           .arg(certificateFile, keyFile);
            return false;
        }
        auto* ssl = new GuardedSslServer(m_setup.limits);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(chain);
        configuration.setPrivateKey(privateKey);
        // Connections with TLS older than 1.2 are refused.
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        ssl->setSslConfiguration(configuration);
        ssl->setHandshakeTimeout(m_setup.limits.requestTimeoutMs);
        listener = ssl;
    } else {
        listener = new GuardedTcpServer(m_setup.limits);
    }
    // Owned by the server from here on. A failed listen deletes it at once.
    listener->setParent(this);
    if (!listener->listen(address.host, address.port)) {
        *problem = QStringLiteral("Webzugang: %1 ist nicht zu öffnen: %2").arg(address.toString(), listener->errorString());
        delete listener;
        return false;
    }
    // From now on QAbstractHttpServer takes the connections and calls handleRequest.
    bind(listener);
    m_listener = listener;
    return true;
}

quint16 WebServer::port() const
{
    // Gives 0 before a successful start().
    return m_listener ? m_listener->serverPort() : 0;
}

int WebServer::openConnections() const
{
    if (auto* plain = dynamic_cast<GuardedTcpServer*>(m_listener.data()))
        return plain->openConnections();
    if (auto* ssl = dynamic_cast<GuardedSslServer*>(m_listener.data()))
        return ssl->openConnections();
    return 0;
}

const WebUsers& WebServer::users()
{
    // Read again when the file changed, so a user added or removed by
    // the command counts at once.
    const QFileInfo info(m_setup.usersFile);
    const QDateTime changed = info.exists() ? info.lastModified() : QDateTime();
    // The file is read again whenever its time changes, and on every call while it is missing. A
    // read that fails leaves no users, so every later request finds no user and its session ends.
    if (changed != m_usersRead || !changed.isValid()) {
        QString problem;
        const std::optional<WebUsers> read = readWebUsersFile(m_setup.usersFile, &problem);
        m_users = read.value_or(WebUsers());
        m_usersRead = changed;
        if (!read && m_setup.log)
            m_setup.log(problem);
    }
    return m_users;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (ConnectionGuard* guard = ConnectionGuard::of(socket))
        guard->requestTaken();
    // "Connection: close": the answer is the connection's last.
    socket->setProperty(kCloseAfterAnswer, request.value("connection").toLower().contains("close"));
    bool otherMethod = false;
    const Route* route = findRoute(request, &otherMethod);
    if (!route) {
        answer(*socket, HttpReply::plain(otherMethod ? 405 : 404,
                                         otherMethod ? QStringLiteral("Methode nicht erlaubt.")
                                                     : QStringLiteral("Diese Seite gibt es nicht.")));
        return true;
    }
    Call call{request, *socket, {}, {}, {}};
    const QByteArray id = cookieValue(request.value("cookie"), kCookie);
    if (!id.isEmpty()) {
        const WebSession* session = m_sessions.find(id);
        // The users file has the last word: a removed user is out at once,
        // a changed role counts at once.
        const WebUser* user = session ? users().find(session->user) : nullptr;
        if (user) {
            call.sessionId = id;
            call.session = *session;
            call.session.role = user->role;
        } else if (session) {
            // A session whose user is gone is ended, and the request goes on as if it had no
            // session.
            m_sessions.end(id);
        }
    }
    if (route->access != Access::Public && call.sessionId.isEmpty()) {
        if (route->data)
            answer(*socket, HttpReply::plain(401, QStringLiteral("Bitte zuerst anmelden.")));
        else
            answer(*socket, HttpReply::redirect("/anmelden"));
        return true;
    }
    // Reached only with a session, so call.session holds the role from the users file.
    if (route->access == Access::Switching && call.session.role != WebRole::Schalten) {
        answer(*socket, HttpReply::page(framedPage(QStringLiteral("Nicht erlaubt"), WebNav::None, viewer(call),
                                                   messageBody(QStringLiteral("Umschalten darf nur, wer die Rolle "
                                                                              "\"schalten\" hat."),
                                                               QStringLiteral("Zur Live-Ansicht"),
                                                               QStringLiteral("/live"))),
                                        403));
        return true;
    }
    // Every POST's fields are parsed. Public POSTs, meaning the login, skip the CSRF check.
    if (route->method == Method::Post) {
        call.form = formFields(request.body());
        if (route->access != Access::Public) {
            const QByteArray token = field(call.form, "csrf").toUtf8();
            // The expected token is derived from the session id, the same value that framedPage
            // puts into the page.
            if (!tokensEqual(token, WebSessions::csrfToken(call.sessionId))) {
                answer(*socket, HttpReply::plain(403, QStringLiteral("Das Formular ist abgelaufen oder nicht von "
                                                                     "dieser Seite. Bitte die Seite neu laden.")));
                return true;
            }
        }
    }
    (this->*route->handler)(call);
    // Every request counts as handled, including those refused above.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    answer(*socket, HttpReply::plain(404, QStringLiteral("Diese Seite gibt es nicht.")));
}

void WebServer::answer(QTcpSocket& socket, const HttpReply& reply)
{
    // A later answer may find its connection already closing or closed, and then nothing is
    // written.
    if (socket.state() != QAbstractSocket::ConnectedState)
        return;
    reply.send(socket);
    if (socket.property(kCloseAfterAnswer).toBool())
        socket.disconnectFromHost();
}

PageViewer WebServer::viewer(const Call& call) const
{
    return PageViewer{call.session.user, call.session.role == WebRole::Schalten,
                      WebSessions::csrfToken(call.sessionId)};
}

void WebServer::answerLater(Call& call, const QString& title, WebNav nav, const PageRenderer& render)
{
    // A page without a service answers 503.
    if (!render) {
        answer(call.socket, HttpReply::plain(503, QStringLiteral("Diese Seite ist gerade nicht verfügbar.")));
        return;
    }
    QPointer<QTcpSocket> socket(&call.socket);
    // The viewer is captured now because the Call is gone when the answer arrives. The socket is
    // given as the service's context, so the answer is dropped if the connection is destroyed.
    render(call.request.query(), &call.socket, [this, socket, title, nav, who = viewer(call)](QByteArray body) {
        if (socket)
            answer(*socket, HttpReply::page(framedPage(title, nav, who, body)));
    });
}

void WebServer::download(Call& call, const DownloadStarter& start)
{
    if (!start) {
        answer(call.socket, HttpReply::plain(503, QStringLiteral("Dieser Download ist gerade nicht verfügbar.")));
        return;
    }
    // The starter writes the reply to the socket itself, and nothing is answered here.
    start(call.request.query(), call.socket);
}

void WebServer::staticFile(Call& call)
{
    const QByteArray path = call.request.url().path(QUrl::FullyEncoded).toUtf8();
    for (const StaticFile& file : kStaticFiles) {
        if (path != file.path)
            continue;
        QFile resource(QString::fromLatin1(file.resource));
        HttpReply reply;
        reply.contentType = file.type;
        reply.addHeader("Cache-Control", "max-age=3600");
        // An unreadable resource still answers with the file's type and an empty body.
        reply.body = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
        answer(call.socket, reply);
        return;
    }
}

void WebServer::home(Call& call)
{
    answer(call.socket, HttpReply::redirect(call.sessionId.isEmpty() ? "/anmelden" : "/live"));
}

void WebServer::loginForm(Call& call)
{
    if (!call.sessionId.isEmpty())
        answer(call.socket, HttpReply::redirect("/live"));
    else
        answer(call.socket, HttpReply::page(loginPage({}, {})));
}

void WebServer::login(Call& call)
{
    const QString user = field(call.form, "benutzer");
    // Each copy of the password as bytes is overwritten with zeros once it is no longer needed, on
    // every path below.
    QByteArray password = field(call.form, "passwort").toUtf8();
    const QString address = call.request.remoteAddress().toString();
    // The throttle is asked before any hashing, so refused attempts cost no hashing time.
    const qint64 wait = m_throttle.waitSeconds(address, user);
    if (wait > 0) {
        if (m_setup.log)
            m_setup.log(QStringLiteral("Web: Anmeldung als \"%1\" von %2 abgewiesen: noch %3 s Wartezeit nach "
                                       "Fehlversuchen.").arg(user, address).arg(wait));
        answer(call.socket, HttpReply::page(loginPage(QStringLiteral("Zu viele Fehlversuche. Bitte in %1 Sekunden "
                                                                     "erneut versuchen.").arg(wait), user),
                                            429));
        password.fill('\0');
        return;
    }
    // At most 16 checks wait or run at once, and the 17th gets 503.
    if (m_checksWaiting >= 16) {
        answer(call.socket, HttpReply::page(loginPage(QStringLiteral("Gerade melden sich zu viele an. Bitte gleich "
                                                                     "erneut versuchen."), user),
                                            503));
        password.fill('\0');
        return;
    }
    ++m_checksWaiting;
    QPointer<QTcpSocket> socket(&call.socket);
    // The users are copied into the task, so the hashing thread never touches m_users. The result
    // goes back as a queued call to this object's thread.
    m_hashing.start([this, users = users(), socket, address, user, password]() mutable {
        const bool right = users.verify(user, password);
        password.fill('\0');
        QMetaObject::invokeMethod(this, [this, socket, address, user, right] {
            loginChecked(socket, address, user, right);
        }, Qt::QueuedConnection);
    });
    password.fill('\0');
}

void WebServer::loginChecked(QPointer<QTcpSocket> socket, const QString& address, const QString& user, bool right)
{
    // Decremented first, so every result frees its place in the queue.
    --m_checksWaiting;
    if (!right) {
        const int failures = m_throttle.failed(address, user);
        if (m_setup.log)
            m_setup.log(QStringLiteral("Web: Anmeldung als \"%1\" von %2 fehlgeschlagen (%3. Fehlversuch).")
                            .arg(user, address)
                            .arg(failures));
        if (socket)
            answer(*socket, HttpReply::page(loginPage(QStringLiteral("Benutzer oder Passwort falsch."), user), 401));
        return;
    }
    m_throttle.succeeded(address, user);
    const WebUser* known = users().find(user);
    // A session is started even if the browser has already gone. If the user vanished during the
    // check, the session gets the role Lesen.
    const QByteArray id = m_sessions.start(user, known ? known->role : WebRole::Lesen);
    if (!socket)
        return;
    HttpReply reply = HttpReply::redirect("/live");
    // HttpOnly keeps the cookie from scripts, and SameSite=Strict keeps it off cross-site
    // requests. Secure is added only when serving HTTPS.
    reply.addHeader("Set-Cookie", QByteArray(kCookie) + '=' + id + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                            QByteArray::number(WebSessions::kLifetimeSeconds) +
                                            (m_https ? "; Secure" : ""));
    answer(*socket, reply);
}

void WebServer::logout(Call& call)
{
    m_sessions.end(call.sessionId);
    HttpReply reply = HttpReply::redirect("/anmelden");
    // An empty value with Max-Age=0 makes the browser drop the cookie.
    reply.addHeader("Set-Cookie", QByteArray(kCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0" +
                                            (m_https ? "; Secure" : ""));
    answer(call.socket, reply);
}

void WebServer::livePage(Call& call)
{
    // The page starts from the current snapshot, and live.js then keeps it up to date.
    answer(call.socket, HttpReply::page(framedPage(QStringLiteral("Live"), WebNav::Live, viewer(call),
                                                   liveBody(m_content.live.snapshot()), "live.js")));
}

void WebServer::liveEvents(Call& call)
{
    // The socket is kept by LiveStream for the event stream, and no reply is sent here.
    m_live->add(call.socket);
}

void WebServer::callListPage(Call& call)
{
    answerLater(call, QStringLiteral("Anrufliste"), WebNav::Anrufliste, m_content.callList);
}

void WebServer::callListCsv(Call& call)
{
    download(call, m_content.callListCsv);
}

void WebServer::reportPage(Call& call)
{
    answerLater(call, QStringLiteral("Auswertung"), WebNav::Auswertung, m_content.report);
}

void WebServer::monthReportPdf(Call& call)
{
    download(call, m_content.monthReportPdf);
}

void WebServer::dayNightPage(Call& call)
{
    const QString title = QStringLiteral("Tag/Nacht");
    // Without a control that is available, a message page is shown instead.
    if (!m_content.dayNight || !m_content.dayNight->available()) {
        answer(call.socket, HttpReply::page(framedPage(title, WebNav::TagNacht, viewer(call),
                                                       messageBody(QStringLiteral("Diese Anlage kennt keine "
                                                                                  "Tag-/Nachtumschaltung."),
                                                                   QStringLiteral("Zur Live-Ansicht"),
                                                                   QStringLiteral("/live")))));
        return;
    }
    QPointer<QTcpSocket> socket(&call.socket);
    // The answer comes later, once the control has reported whether night is on.
    m_content.dayNight->ask(&call.socket, [this, socket, title, who = viewer(call)](bool night) {
        if (socket)
            answer(*socket, HttpReply::page(framedPage(title, WebNav::TagNacht, who,
                                                       dayNightStateBody(night, who.csrfToken))));
    });
}

void WebServer::dayNightSwitch(Call& call)
{
    const QString title = QStringLiteral("Tag/Nacht");
    const QString target = field(call.form, "ziel");
    // Only "tag" and "nacht" are accepted, and only when a control is available; anything else
    // gets 400.
    if ((target != QLatin1String("tag") && target != QLatin1String("nacht")) || !m_content.dayNight ||
        !m_content.dayNight->available()) {
        answer(call.socket, HttpReply::plain(400, QStringLiteral("Unbekanntes Ziel der Umschaltung.")));
        return;
    }
    const bool night = target == QLatin1String("nacht");
    const PageViewer who = viewer(call);
    // Switching takes two steps. Without bestaetigt=ja, only the confirmation question is shown.
    if (field(call.form, "bestaetigt") != QLatin1String("ja")) {
        answer(call.socket, HttpReply::page(framedPage(title, WebNav::TagNacht, who,
                                                       dayNightQuestionBody(night, who.csrfToken))));
        return;
    }
    // The switch is logged before it starts, so the log records it even if it never completes.
    if (m_setup.log)
        m_setup.log(QStringLiteral("Web: %1 schaltet die Anlage auf %2.").arg(who.user, target));
    QPointer<QTcpSocket> socket(&call.socket);
    m_content.dayNight->switchTo(night, &call.socket, [this, socket, title, who](bool now) {
        if (socket)
            answer(*socket, HttpReply::page(framedPage(title, WebNav::TagNacht, who, dayNightAnsweredBody(now))));
    });
}

} // namespace tarvo
