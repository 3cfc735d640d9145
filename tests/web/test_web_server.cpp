/*
 * Drives a WebServer end to end over localhost sockets, one fresh server per test on a port the
 * system picks. The users file is written once in initTestCase; the sessions file sits in the same
 * temporary directory and is never wiped between tests. The server's clock and log are members the
 * tests move and read. TestFeed serves a one-path live snapshot whose dialled number a test can
 * change, and TestDayNight answers asynchronously and records each switch it is asked for. The
 * helpers log in, take the session cookie from Set-Cookie and the CSRF token from the /live page,
 * so a test that posts must log in first.
 */
#include "day_night_control.h"
#include "http_test_client.h"
#include "live_feed.h"
#include "live_stream.h"
#include "password_hash.h"
#include "web_server.h"
#include "web_users_file.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QTimer>

using namespace tarvo;

namespace {

// Both passwords start with a prefix that noPasswordOrHashIsLogged searches the collected log for.
const QByteArray kAnnaPassword = "anna-richtig-1";
const QByteArray kBertPassword = "bert-richtig-2";

// The snapshot is rebuilt from wahl on every call, so after set() the next snapshot carries the
// new number. The changed() signal is what makes the server push a fresh event to open streams.
class TestFeed final : public LiveFeed {
public:
    LiveSnapshot snapshot() const override
    {
        LiveSnapshot s;
        s.rowCaptions = {QStringLiteral("Gerät:"), QStringLiteral("Wahl:")};
        s.paths << LiveSnapshot::Path{QStringLiteral("Amt 1"), {QStringLiteral("21"), wahl}};
        s.lamps << LiveSnapshot::Lamp{QStringLiteral("i_a0"), QStringLiteral("Amt 1:"), LiveSnapshot::Light::Green};
        s.events << QStringLiteral("21 -> %1").arg(wahl);
        return s;
    }
    void set(const QString& number)
    {
        wahl = number;
        emit changed();
    }
    // The first event of theLiveStreamFollowsTheModel must contain this starting number.
    QString wahl = QStringLiteral("0301234");
};

class TestDayNight final : public DayNightControl {
public:
    bool available() const override { return true; }
    void ask(QObject* context, std::function<void(bool)> answer) override
    {
        // The answer comes from a zero-delay timer, so the server only gets it through the event
        // loop. If context is destroyed before then, Qt never calls the answer.
        QTimer::singleShot(0, context, [this, answer] { answer(night); });
    }
    // Each requested state is recorded before the answer, so tests count switches by the size of
    // switches. The reply then reports the new state through ask().
    void switchTo(bool to, QObject* context, std::function<void(bool)> answer) override
    {
        switches << to;
        night = to;
        ask(context, std::move(answer));
    }
    bool night = false;
    QList<bool> switches;
};

QByteArray loginBody(const QByteArray& user, const QByteArray& password)
{
    return "benutzer=" + user + "&passwort=" + password;
}

// Keeps only name=value, the part before the first ';'. If there is no ';', indexOf gives -1 and
// left(-1) returns the whole header.
QByteArray cookieOf(const HttpAnswer& answer)
{
    const QByteArray setCookie = answer.header("Set-Cookie");
    return setCookie.left(setCookie.indexOf(';'));
}

} // namespace

class TestWebServer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestFeed m_feed;
    TestDayNight m_dayNight;
    // setup.now reads this member, so a test moves the server's time by assigning it. init does
    // not reset it, so any advance carries into the tests that run later.
    QDateTime m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
    QStringList m_log;
    std::unique_ptr<WebServer> m_server;
    ConnectionLimits m_limits;

    // Port 0 lets the system choose a free port, which port() reads back. Empty certificate and
    // key paths start plain HTTP. A failed start ends the whole run through qFatal.
    std::unique_ptr<WebServer> makeServer()
    {
        WebServerSetup setup;
        setup.usersFile = m_dir.filePath(QStringLiteral("webbenutzer"));
        setup.sessionsFile = m_dir.filePath(QStringLiteral("websitzungen"));
        setup.limits = m_limits;
        setup.now = [this] { return m_now; };
        setup.log = [this](const QString& line) { m_log << line; };
        WebContent content{m_feed, &m_dayNight, {}, {}, {}, {}};
        auto server = std::make_unique<WebServer>(content, setup);
        QString problem;
        if (!server->start({QHostAddress(QHostAddress::LocalHost), 0}, {}, {}, &problem))
            qFatal("%s", qPrintable(problem));
        return server;
    }
    quint16 port() const { return m_server->port(); }

    QByteArray login(const QByteArray& user, const QByteArray& password)
    {
        const HttpAnswer answer = exchange(port(), httpRequest("POST", "/anmelden", {}, loginBody(user, password)));
        // Only a 303 redirect counts as logged in. Any other status, such as 401 or 429, gives an
        // empty cookie, which the tests treat as refused.
        return answer.status == 303 ? cookieOf(answer) : QByteArray();
    }
    HttpAnswer get(const QByteArray& path, const QByteArray& cookie = {})
    {
        // An empty cookie sends no Cookie header at all, which the "ohne Sitzung" rows rely on.
        return exchange(port(), httpRequest("GET", path, cookie.isEmpty() ? QList<QByteArray>{}
                                                                          : QList<QByteArray>{"Cookie: " + cookie}));
    }
    HttpAnswer post(const QByteArray& path, const QByteArray& cookie, const QByteArray& body)
    {
        return exchange(port(), httpRequest("POST", path, {"Cookie: " + cookie}, body));
    }
    // The CSRF token a page of this session carries.
    QByteArray csrfOf(const QByteArray& cookie)
    {
        const QByteArray page = get("/live", cookie).body;
        const QByteArray marker = "name=\"csrf\" content=\"";
        const qsizetype at = page.indexOf(marker);
        // Takes the text from after the marker up to the next quote. If the page holds name="csrf"
        // content="abc", the length is the quote's index minus the value's start, which is 3. A
        // page without the marker gives an empty token.
        return at < 0 ? QByteArray() : page.mid(at + marker.size(), page.indexOf('"', at + marker.size()) - at - marker.size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        WebUsers users;
        users.put({QStringLiteral("anna"), WebRole::Schalten, *hashPassword(kAnnaPassword)});
        users.put({QStringLiteral("bert"), WebRole::Lesen, *hashPassword(kBertPassword)});
        QString problem;
        QVERIFY2(writeWebUsersFile(m_dir.filePath(QStringLiteral("webbenutzer")), users, &problem), qPrintable(problem));
        // The timeouts are kept short so the slow, idle and stalled-reader tests end within
        // seconds. Those tests accept up to three times each limit.
        m_limits.maxConnections = 8;
        m_limits.requestTimeoutMs = 800;
        m_limits.idleTimeoutMs = 3000;
        m_limits.maxUnsentBytes = 256 * 1024;
        m_limits.stalledWriteTimeoutMs = 3000;
    }

    // cleanup destroys each server before init builds the next, so two servers never run at once.
    void init() { m_server = makeServer(); }
    void cleanup() { m_server.reset(); }

    void everyAddressNeedsASession_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("cookie");
        QTest::addColumn<int>("status");
        // The cookie has the server's own cookie name but an id the server never issued.
        const QByteArray forged = QByteArray(WebServer::kCookie) + "=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
        // Pages without a valid session redirect to /anmelden. The data addresses below (event
        // stream, CSV and PDF) answer 401 instead.
        for (const char* page : {"/live", "/anrufliste", "/auswertung", "/tagnacht"}) {
            QTest::addRow("%s ohne Sitzung", page) << QByteArray(page) << QByteArray() << 303;
            QTest::addRow("%s gefälscht", page) << QByteArray(page) << forged << 303;
        }
        for (const char* data : {"/live/ereignisse", "/anrufliste.csv", "/auswertung/monatsbericht.pdf"}) {
            QTest::addRow("%s ohne Sitzung", data) << QByteArray(data) << QByteArray() << 401;
            QTest::addRow("%s gefälscht", data) << QByteArray(data) << forged << 401;
        }
    }
    void everyAddressNeedsASession()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, cookie);
        QFETCH(int, status);
        const HttpAnswer answer = get(path, cookie);
        QCOMPARE(answer.status, status);
        if (status == 303)
            QCOMPARE(answer.header("Location"), QByteArray("/anmelden"));
        // Whatever the status, the body must not contain Verbindungswege.
        QVERIFY(!answer.body.contains("Verbindungswege"));
    }

    void aSessionEndsAfterEightHoursAndAtLogout()
    {
        const QByteArray cookie = login("bert", kBertPassword);
        QVERIFY(!cookie.isEmpty());
        QCOMPARE(get("/live", cookie).status, 200);
        // The session expires exactly eight hours after login. The request one second before does
        // not extend it, because the next second already redirects.
        m_now = m_now.addSecs(8 * 3600 - 1);
        QCOMPARE(get("/live", cookie).status, 200);
        m_now = m_now.addSecs(1);
        QCOMPARE(get("/live", cookie).status, 303);

        const QByteArray again = login("bert", kBertPassword);
        // Logging out needs the session's CSRF token. The answer clears the cookie with Max-Age=0,
        // and the old cookie no longer opens a page.
        const HttpAnswer out = post("/abmelden", again, "csrf=" + csrfOf(again));
        QCOMPARE(out.status, 303);
        QVERIFY(out.header("Set-Cookie").contains("Max-Age=0"));
        QCOMPARE(get("/live", again).status, 303);
    }

    void theCookieIsHttpOnlyAndStrict()
    {
        const HttpAnswer answer = exchange(port(), httpRequest("POST", "/anmelden", {}, loginBody("bert", kBertPassword)));
        QCOMPARE(answer.status, 303);
        const QByteArray setCookie = answer.header("Set-Cookie");
        // Max-Age=28800 is 8 × 3600 seconds, the same lifetime that
        // aSessionEndsAfterEightHoursAndAtLogout checks.
        for (const char* part : {"HttpOnly", "SameSite=Strict", "Path=/", "Max-Age=28800"})
            QVERIFY2(setCookie.contains(part), setCookie.constData());
        QVERIFY(!setCookie.contains("Secure")); // plain HTTP: a Secure cookie would never come back
    }

    void sessionsOutliveARestart()
    {
        const QByteArray cookie = login("bert", kBertPassword);
        // The new server reads the same sessions file, so the earlier cookie still works. The file
        // must be unreadable for group and others, and must not contain the raw id found after
        // '='.
        m_server = makeServer();
        QCOMPARE(get("/live", cookie).status, 200);
        QFile file(m_dir.filePath(QStringLiteral("websitzungen")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QByteArray id = cookie.mid(cookie.indexOf('=') + 1);
        QVERIFY(!file.readAll().contains(id)); // only its hash is kept
    }

    void aPostNeedsTheSessionsCsrfToken_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("ohne") << QByteArray("ziel=nacht&bestaetigt=ja") << 403;
        QTest::newRow("falsch") << QByteArray("ziel=nacht&bestaetigt=ja&csrf=falsch") << 403;
        QTest::newRow("leer") << QByteArray("ziel=nacht&bestaetigt=ja&csrf=") << 403;
        // The "leer" and "richtig" rows share a body. Only for a 200 row does the test append the
        // real token, which exists only after login. Each refused row must leave the switch count
        // at 0.
        QTest::newRow("richtig") << QByteArray("ziel=nacht&bestaetigt=ja&csrf=") << 200;
    }
    void aPostNeedsTheSessionsCsrfToken()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_dayNight.switches.clear();
        const QByteArray cookie = login("anna", kAnnaPassword);
        if (status == 200)
            body += csrfOf(cookie);
        const HttpAnswer answer = post("/tagnacht", cookie, body);
        QCOMPARE(answer.status, status);
        QCOMPARE(m_dayNight.switches.size(), status == 200 ? 1 : 0);
    }

    void switchingAsksFirstAndIsForTheRoleSchaltenOnly()
    {
        m_dayNight.switches.clear();
        m_dayNight.night = false;
        const QByteArray anna = login("anna", kAnnaPassword);
        const QByteArray token = csrfOf(anna);
        QVERIFY(get("/live", anna).body.contains("href=\"/tagnacht\""));
        QVERIFY(get("/tagnacht", anna).body.contains("Die Anlage ist auf <strong>Tag</strong> geschaltet."));
        // Without bestaetigt=ja a POST only shows the confirmation question and switches nothing.
        // The confirmed POST then switches to night (true) exactly once.
        const HttpAnswer question = post("/tagnacht", anna, "ziel=nacht&csrf=" + token);
        QVERIFY(question.body.contains("Änderung zur Anlage übertragen?"));
        QVERIFY(m_dayNight.switches.isEmpty());
        const HttpAnswer done = post("/tagnacht", anna, "ziel=nacht&bestaetigt=ja&csrf=" + token);
        QCOMPARE(m_dayNight.switches, QList<bool>{true});
        QVERIFY(done.body.contains("Die Anlage meldet: <strong>Nacht</strong>"));

        const QByteArray bert = login("bert", kBertPassword);
        QVERIFY(!get("/live", bert).body.contains("href=\"/tagnacht\""));
        // The Lesen role sees no link, and its GET and POST are both refused with 403, even with a
        // valid token. The switch count stays at the one earlier switch.
        QCOMPARE(get("/tagnacht", bert).status, 403);
        QCOMPARE(post("/tagnacht", bert, "ziel=tag&bestaetigt=ja&csrf=" + csrfOf(bert)).status, 403);
        QCOMPARE(m_dayNight.switches.size(), 1);
    }

    void noPathReachesTheDisk_data()
    {
        QTest::addColumn<QByteArray>("path");
        // These paths use dot segments, single and double percent-encoded dots and slashes,
        // doubled slashes, backslashes, an encoded NUL and a bare directory. Each must end in 404,
        // 400 or 303, and no body may contain root:.
        for (const char* path :
             {"/../etc/passwd", "/statisch/../../etc/passwd", "/statisch/%2e%2e/%2e%2e/etc/passwd",
              "/statisch/%2E%2E%2Fweb_server.cpp", "/statisch/..%2f..%2fetc%2fpasswd", "//etc/passwd",
              "/statisch//tarvo.css", "/statisch/tarvo.css%00.txt", "/statisch/tarvo.css/..", "/statisch/",
              "/statisch/%252e%252e/etc/passwd", "/statisch/..\\..\\etc\\passwd"})
            QTest::newRow(path) << QByteArray(path);
    }
    void noPathReachesTheDisk()
    {
        QFETCH(QByteArray, path);
        const HttpAnswer answer = get(path);
        QVERIFY2(answer.status == 404 || answer.status == 400 || answer.status == 303,
                 qPrintable(QString::number(answer.status)));
        QVERIFY(!answer.body.contains("root:"));
    }

    void staticFilesAndEveryAnswerCarryTheSecurityHeaders()
    {
        const QByteArray cookie = login("bert", kBertPassword);
        // Static files, a logged-in page, the login page, a redirect, an unknown address and a 401
        // data address are all checked for the same headers.
        const QList<HttpAnswer> answers = {get("/statisch/tarvo.css"), get("/statisch/live.js"), get("/live", cookie),
                                           get("/anmelden"), get("/live"), get("/gibt-es-nicht"),
                                           get("/anrufliste.csv")};
        QVERIFY(answers[0].body.contains("font-family"));
        QVERIFY(answers[1].body.contains("EventSource"));
        for (const HttpAnswer& answer : answers) {
            QVERIFY(answer.status != 0);
            const QByteArray policy = answer.header("Content-Security-Policy");
            QVERIFY2(policy.contains("script-src 'self'") && !policy.contains("unsafe-inline"), policy.constData());
            QVERIFY(policy.contains("frame-ancestors 'none'"));
            QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
            QCOMPARE(answer.header("Referrer-Policy"), QByteArray("no-referrer"));
        }
        // No inline script anywhere: every script is a file of our own.
        QVERIFY(!answers[2].body.contains("<script>"));
        QVERIFY(answers[2].body.contains("<script src=\"/statisch/live.js\""));
    }

    void oversizedRequestsAreRefusedBeforeTheyAreBuffered_data()
    {
        QTest::addColumn<QByteArray>("request");
        // A 10 MB body and a 100 KB header line must both get 413. The connection must then close
        // within five seconds.
        QTest::newRow("10 MB Körper") << httpRequest("POST", "/anmelden", {}, QByteArray(10 * 1024 * 1024, 'a'));
        QTest::newRow("100 KB Kopfzeile") << httpRequest("GET", "/live", {"X-Gross: " + QByteArray(100 * 1024, 'b')});
    }
    void oversizedRequestsAreRefusedBeforeTheyAreBuffered()
    {
        QFETCH(QByteArray, request);
        HttpTestClient client(port());
        client.send(request);
        const HttpAnswer answer = client.answer();
        QCOMPARE(answer.status, 413);
        QVERIFY(client.waitClosed(5000));
    }

    void aSlowSenderIsCutOff()
    {
        HttpTestClient client(port());
        const QByteArray request = httpRequest("GET", "/anmelden");
        QElapsedTimer timer;
        timer.start();
        // One byte goes out every 200 ms, so the full request would take far longer than the
        // limit. The loop stops as soon as the server disconnects, which must happen before three
        // times requestTimeoutMs, 2400 ms.
        for (qsizetype i = 0; i < request.size() && client.connected(); ++i) {
            client.send(request.mid(i, 1));
            QTest::qWait(200);
        }
        QVERIFY(!client.connected());
        QVERIFY(timer.elapsed() < m_limits.requestTimeoutMs * 3);
    }

    void connectionCloseIsHonoured()
    {
        HttpTestClient client(port());
        client.send(httpRequest("GET", "/anmelden", {"Connection: close"}));
        QCOMPARE(client.answer().status, 200);
        // After its one answer the server must close the connection within two seconds.
        QVERIFY(client.waitClosed(2000));
    }

    void anIdleConnectionIsClosed()
    {
        HttpTestClient client(port());
        // The client connects and sends nothing, so the server must close it within 9000 ms (three
        // times idleTimeoutMs).
        QVERIFY(client.waitClosed(m_limits.idleTimeoutMs * 3));
    }

    void connectionsBeyondTheLimitAreTurnedAway()
    {
        std::vector<std::unique_ptr<HttpTestClient>> clients;
        for (int i = 0; i < m_limits.maxConnections; ++i)
            clients.push_back(std::make_unique<HttpTestClient>(port()));
        // The test waits until the server counts all eight connections, so the ninth really is
        // over the limit and gets 503. Once the eight are destroyed the count must return to 0 and
        // a normal request succeeds.
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == m_limits.maxConnections; }, 5000));
        HttpTestClient extra(port());
        extra.send(httpRequest("GET", "/anmelden"));
        QCOMPARE(extra.answer().status, 503);
        clients.clear();
        QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == 0; }, 5000));
        QCOMPARE(get("/anmelden").status, 200);
    }

    void guessingIsSlowedForThatUserAndAddressOnly()
    {
        int checked = 0;
        int held = 0;
        // With the clock standing still, only the first 5 wrong passwords for this user and
        // address are checked (401). The other 995 are held with 429 without a check.
        for (int i = 0; i < 1000; ++i) {
            const HttpAnswer answer =
                exchange(port(), httpRequest("POST", "/anmelden", {}, loginBody("anna", "falsch-" + QByteArray::number(i))));
            checked += answer.status == 401;
            held += answer.status == 429;
        }
        QCOMPARE(checked, 5);
        QCOMPARE(held, 995);
        // Even the right password waits now; another user gets in at once.
        QVERIFY(login("anna", kAnnaPassword).isEmpty());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!login("bert", kBertPassword).isEmpty());
        // After the wait one more try is checked, and its failure doubles the wait.
        m_now = m_now.addSecs(1);
        QCOMPARE(exchange(port(), httpRequest("POST", "/anmelden", {}, loginBody("anna", "falsch"))).status, 401);
        m_now = m_now.addSecs(1);
        QCOMPARE(exchange(port(), httpRequest("POST", "/anmelden", {}, loginBody("anna", kAnnaPassword))).status, 429);
        m_now = m_now.addSecs(1);
        QVERIFY(!login("anna", kAnnaPassword).isEmpty());
    }

    void noPasswordOrHashIsLogged()
    {
        // Three wrong logins and one right one must produce log lines that name the user. No line
        // may contain either password or the $argon2 hash prefix.
        m_log.clear();
        for (int i = 0; i < 3; ++i)
            login("anna", "geheimes-falsches-" + QByteArray::number(i));
        login("anna", kAnnaPassword);
        QVERIFY(!m_log.isEmpty());
        const QString all = m_log.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("anna")));
        for (const char* secret : {"geheimes-falsches", "anna-richtig", "$argon2"})
            QVERIFY2(!all.contains(QLatin1String(secret)), qPrintable(all));
    }

    void theLiveStreamFollowsTheModel()
    {
        const QByteArray cookie = login("bert", kBertPassword);
        HttpTestClient stream(port());
        stream.send(httpRequest("GET", "/live/ereignisse", {"Cookie: " + cookie}));
        // answer() has already taken the headers and first event, so later bytes are collected
        // straight from the socket. The update must arrive within two seconds as a zustand event
        // with JSON data.
        HttpAnswer first = stream.answer(1000);
        QCOMPARE(first.status, 200);
        QVERIFY(first.header("Content-Type").startsWith("text/event-stream"));
        QVERIFY(first.body.contains("0301234"));
        m_feed.set(QStringLiteral("0401111"));
        QByteArray more;
        QVERIFY(QTest::qWaitFor([&] {
            more += stream.socket().readAll();
            return more.contains("0401111");
        }, 2000));
        QVERIFY(more.startsWith("event: zustand\ndata: {"));
    }

    void withACertificateOnlyHttpsIsServedAndTheCookieIsSecure()
    {
        const QString certificate = m_dir.filePath(QStringLiteral("web.crt"));
        const QString key = m_dir.filePath(QStringLiteral("web.key"));
        QProcess openssl;
        // Creates a self-signed certificate for localhost, valid for two days, with the openssl
        // command. The test fails if openssl is missing or exits with an error.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        m_server.reset();
        WebServerSetup setup;
        setup.usersFile = m_dir.filePath(QStringLiteral("webbenutzer"));
        setup.limits = m_limits;
        WebContent content{m_feed, &m_dayNight, {}, {}, {}, {}};
        m_server = std::make_unique<WebServer>(content, setup);
        QString problem;
        QVERIFY2(m_server->start({QHostAddress(QHostAddress::LocalHost), 0}, certificate, key, &problem),
                 qPrintable(problem));

        QSslSocket tls;
        // The certificate is self-signed, so peer verification is switched off.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port());
        QVERIFY(QTest::qWaitFor([&] { return tls.isEncrypted(); }, 10000));
        tls.write(httpRequest("POST", "/anmelden", {}, loginBody("bert", kBertPassword)));
        QByteArray answer;
        QVERIFY(QTest::qWaitFor([&] {
            answer += tls.readAll();
            return answer.contains("\r\n\r\n");
        }, 10000));
        QVERIFY2(answer.startsWith("HTTP/1.1 303"), answer.constData());
        // Over TLS the cookie carries Secure, unlike the plain HTTP cookie in
        // theCookieIsHttpOnlyAndStrict.
        QVERIFY(answer.contains("; Secure"));

        // Plain HTTP on that port gets no page.
        HttpTestClient plain(port());
        plain.send(httpRequest("GET", "/anmelden"));
        // A plain request on the TLS port gets no HTTP answer at all, which HttpTestClient reports
        // as status 0.
        QCOMPARE(plain.answer(3000).status, 0);
    }

    void aReaderThatStopsIsDropped()
    {
        const QByteArray cookie = login("bert", kBertPassword);
        HttpTestClient stream(port());
        // A one-byte read buffer makes the client take almost nothing off the socket, so the
        // server's unsent data piles up.
        stream.socket().setReadBufferSize(1);
        stream.send(httpRequest("GET", "/live/ereignisse", {"Cookie: " + cookie}));
        // Waiting for the listener first makes sure the pushes below reach this stream.
        QVERIFY(QTest::qWaitFor([&] { return m_server->liveStream().listeners() == 1; }, 5000));
        const QString big(20000, QLatin1Char('9'));
        // The reader takes nothing: what waits for it grows until it is cut off.
        QVERIFY(QTest::qWaitFor([&] {
            // Each push is a 20000-character number with a random suffix, so no two snapshots are
            // equal. The loop pushes until the queued data exceeds maxUnsentBytes or
            // stalledWriteTimeoutMs passes and the connection is dropped.
            m_feed.set(big + QString::number(QRandomGenerator::global()->generate()));
            return m_server->openConnections() == 0;
        }, 30000));
    }
};

QTEST_GUILESS_MAIN(TestWebServer)
#include "test_web_server.moc"
