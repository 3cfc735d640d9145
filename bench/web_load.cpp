// The web interface under load, beside a running program and a simulated
// PBX in this process: how soon a diagnostic message reaches 50 browsers
// on the live page, whether the receiver's hang-up-to-charge-query time
// moves while they watch and while the call list is asked 200 times a
// second, the call list's answer times, and the memory over 10 000
// connections opened and closed. The browsers are sockets on a thread of
// their own, so they never wait on the program's event loop.
//   bench_web_load [CALLS] [FOLDER]   (made-up calls listed, default 1 000 000, in a SQLite
//                                     file kept in FOLDER for the next run; 0: none)
#include "history_calls.h"
#include "in_process_rig.h"
#include "live_stream.h"
#include "password_hash.h"
#include "pbxsim/CallSeries.h"
#include "pbxsim/ChargeHandlers.h"
#include "resident_memory.h"
#include "web_access.h"
#include "web_server.h"
#include "web_users_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

// Number of live streams opened; main waits for the live stream to report exactly this many
// listeners.
constexpr int kBrowsers = 50;
// Calls played in each of the two phases, first with nobody watching and then with the browsers
// on.
constexpr int kCallsPerPhase = 30;

// Started once in main and only read afterwards, from both threads, so send times on the main
// thread and arrival times on the client thread share one origin.
QElapsedTimer g_clock;

// Takes a copy so it can sort. An even count yields the upper middle value, so 4 values give index
// 2, and an empty list gives -1, which the printouts show as is.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double maximum(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

// The browsers: each a socket on the client thread.
class Browsers : public QObject {
    Q_OBJECT
public:
    // Opens n live streams with the cookie; arrival times of every state event are kept per stream.
    void openStreams(int n, quint16 port, const QByteArray& cookie)
    {
        for (int i = 0; i < n; ++i) {
            auto* socket = new QTcpSocket(this);
            const int index = int(m_arrivals.size());
            m_arrivals.emplace_back();
            m_buffers.emplace_back();
            // index fixes which arrival list and buffer this socket fills. Every marker found in
            // one read shares the time taken on entry.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                const qint64 now = g_clock.nsecsElapsed();
                QByteArray& buffer = m_buffers[std::size_t(index)];
                buffer += socket->readAll();
                qsizetype at = 0;
                // Each "event: zustand" marker counts as one state event, and at moves past its 14
                // bytes to find the next.
                while ((at = buffer.indexOf("event: zustand", at)) >= 0) {
                    QMutexLocker lock(&m_mutex);
                    m_arrivals[std::size_t(index)].push_back(now);
                    at += 14;
                }
                // Only the last 16 bytes are kept, which is enough to hold a marker cut in two by
                // a read boundary until the next read completes it.
                buffer = buffer.right(16);
            });
            socket->connectToHost(QHostAddress::LocalHost, port);
            socket->write("GET /live/ereignisse HTTP/1.1\r\nHost: x\r\nCookie: " + cookie + "\r\n\r\n");
        }
    }
    // Returns a copy under the lock, so the main thread can read while the client thread appends.
    std::vector<std::vector<qint64>> arrivals()
    {
        QMutexLocker lock(&m_mutex);
        return m_arrivals;
    }

    // Asks for the path `rate` times a second over keep-alive connections;
    // answer times in ms go to pageTimes.
    void startPages(quint16 port, const QByteArray& cookie, const QByteArray& path, int rate)
    {
        m_request = "GET " + path + " HTTP/1.1\r\nHost: x\r\nCookie: " + cookie + "\r\n\r\n";
        // Eight keep-alive connections form a pool. A request goes out only on an idle one, and
        // pageBytes returns it to the pool once its answer is complete.
        for (int i = 0; i < 8; ++i) {
            auto* socket = new QTcpSocket(this);
            socket->connectToHost(QHostAddress::LocalHost, port);
            m_idle.push_back(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { pageBytes(socket); });
        }
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] {
            if (m_idle.empty()) {
                ++m_skipped;
                return;
            }
            QTcpSocket* socket = m_idle.back();
            m_idle.pop_back();
            // The send time and a cleared buffer let pageBytes time this answer alone.
            m_started[socket] = g_clock.nsecsElapsed();
            m_pending[socket].clear();
            socket->write(m_request);
        });
        // At 200 a second the timer fires every 1000 / 200 = 5 ms. A tick that finds all eight
        // connections busy sends nothing and counts as skipped.
        timer->start(1000 / rate);
        m_pageTimer = timer;
    }
    void stopPages()
    {
        if (m_pageTimer)
            m_pageTimer->stop();
    }
    std::vector<double> pageTimes()
    {
        QMutexLocker lock(&m_mutex);
        return m_pageTimes;
    }
    int skipped() const { return m_skipped; }

    // Opens and closes n connections one after another, each asking for the login page.
    void churn(int n, quint16 port)
    {
        // Blocks the client thread. Each socket lives for one iteration, a connection not made
        // within 2 s is skipped, and reading stops after 2 s without data or when the server
        // closes.
        for (int i = 0; i < n; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (!socket.waitForConnected(2000))
                continue;
            socket.write("GET /anmelden HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            while (socket.waitForReadyRead(2000))
                socket.readAll();
        }
        // Set only after all n attempts; main polls this flag.
        m_churned = true;
    }
    // Atomic because the client thread sets it while the main thread polls and resets it.
    std::atomic<bool> m_churned = false;

private:
    void pageBytes(QTcpSocket* socket)
    {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        // An answer is complete once its headers end and Content-Length more bytes follow: headers
        // ending at offset 100 with a length of 2000 need 100 + 4 + 2000 = 2104 bytes.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const qsizetype lengthAt = buffer.indexOf("Content-Length: ");
        const qint64 length = buffer.mid(lengthAt + 16, buffer.indexOf('\r', lengthAt) - lengthAt - 16).toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        QMutexLocker lock(&m_mutex);
        m_pageTimes.push_back(double(g_clock.nsecsElapsed() - m_started[socket]) / 1e6);
        m_idle.push_back(socket);
    }

    // Guards the arrival lists and page times, which the main thread copies while the client
    // thread fills them.
    QMutex m_mutex;
    std::vector<std::vector<qint64>> m_arrivals;
    std::vector<QByteArray> m_buffers;
    QByteArray m_request;
    std::vector<QTcpSocket*> m_idle;
    QHash<QTcpSocket*, qint64> m_started;
    QHash<QTcpSocket*, QByteArray> m_pending;
    std::vector<double> m_pageTimes;
    QTimer* m_pageTimer = nullptr;
    int m_skipped = 0;
};

template <typename F> void onThread(QObject& object, F&& f)
{
    // Queued, so f runs later in the object's thread, here the client thread's event loop, and the
    // caller does not wait for it.
    QMetaObject::invokeMethod(&object, std::forward<F>(f), Qt::QueuedConnection);
}

// Plays calls; returns the hang-up to charge query times.
std::vector<double> playCalls(InProcessRig& rig, std::vector<qint64>* messagesSent)
{
    std::vector<double> times;
    // Set at the end of each script and reset to -1 by the first charge query after it. Only that
    // query is timed, and queries with no hang-up before them are ignored.
    qint64 lastHangUp = -1;
    const auto hungUp = QObject::connect(&rig.traffic, &pbxsim::CallTraffic::scriptFinished,
                                         [&] { lastHangUp = g_clock.nsecsElapsed(); });
    const auto sent = QObject::connect(&rig.traffic, &pbxsim::CallTraffic::eventReported,
                                       [&](const QByteArray&) {
                                           // Appended in time order, which fanOutTimes needs for
                                           // its binary search.
                                           if (messagesSent)
                                               messagesSent->push_back(g_clock.nsecsElapsed());
                                       });
    const auto asked = QObject::connect(&rig.sim, &pbxsim::PbxSimulator::messageReceived,
                                        [&](const QByteArray& message) {
                                            if (lastHangUp >= 0 && pbxsim::isChargeQuery(message)) {
                                                times.push_back(double(g_clock.nsecsElapsed() - lastHangUp) / 1e6);
                                                lastHangUp = -1;
                                            }
                                        });
    pbxsim::CallSeries series(rig.sim, rig.traffic);
    series.setShortTalkDivisor(5);
    QSignalSpy finished(&series, &pbxsim::CallSeries::finished);
    series.start(kCallsPerPhase);
    // Waits up to three minutes for the series; after a timeout, whatever times were measured are
    // still returned.
    finished.wait(180000);
    // The connections capture this function's locals by reference, so they must be removed before
    // it returns.
    QObject::disconnect(hungUp);
    QObject::disconnect(sent);
    QObject::disconnect(asked);
    return times;
}

// For each state event a browser got: the time since the last diagnostic
// message before it; per message, the slowest of the browsers.
std::vector<double> fanOutTimes(const std::vector<qint64>& sent, const std::vector<std::vector<qint64>>& arrivals)
{
    // -1 marks a message that no browser's event was matched to; such messages are dropped at the
    // end.
    std::vector<double> slowest(sent.size(), -1);
    for (const std::vector<qint64>& browser : arrivals) {
        for (qint64 arrival : browser) {
            // upper_bound finds the first message sent after the arrival, so the one before it is
            // the last message sent at or before it. With messages sent at 10, 20 and 30 ms, an
            // arrival at 25 ms is charged to the 20 ms message as 5 ms. Arrivals before the first
            // message are skipped.
            const auto after = std::upper_bound(sent.begin(), sent.end(), arrival);
            if (after == sent.begin())
                continue;
            const std::size_t message = std::size_t(after - sent.begin() - 1);
            slowest[message] = std::max(slowest[message], double(arrival - sent[message]) / 1e6);
        }
    }
    slowest.erase(std::remove(slowest.begin(), slowest.end(), -1.0), slowest.end());
    return slowest;
}

QByteArray logIn(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const QByteArray body = "benutzer=bench&passwort=bench-passwort";
    socket.write("POST /anmelden HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // Waits up to 30 s for the answer's headers. The cookie is the Set-Cookie value up to its
    // first ';', so "Set-Cookie: s=abc; HttpOnly" gives s=abc, and the result is empty when the
    // header is absent.
    QTest::qWaitFor([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }, 30000);
    const qsizetype at = answer.indexOf("Set-Cookie: ");
    return at < 0 ? QByteArray() : answer.mid(at + 12, answer.indexOf(';', at) - at - 12);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    g_clock.start();
    // A count of 0 leaves history empty, so there is no history file and the call list is not
    // loaded.
    const qint64 calls = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("tarvo-bench"));
    QString history;
    if (calls > 0) {
        QString problem;
        history = bench::cachedHistoryFile(folder, calls, &problem);
        if (history.isEmpty()) {
            std::printf("%s\n", qPrintable(problem));
            return 1;
        }
    }
    quint16 freePort = 0;
    {
        // Listening on port 0 lets the system choose a free port. The probe closes at the end of
        // the block so the web interface can take that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        freePort = probe.serverPort();
    }
    InProcessRig rig({{QStringLiteral("Mindestgesprächsdauer"), QStringLiteral("0")},
                      {QStringLiteral("Anrufdatenbank"), history},
                      {QStringLiteral("Webzugang"), QStringLiteral("127.0.0.1:%1").arg(freePort)},
                      {QStringLiteral("WebVerbindungen"), QStringLiteral("200")}});
    if (!rig.ok) {
        std::printf("could not start the simulator or the program\n");
        return 1;
    }
    rig.traffic.setUnitIntervalMs(10);
    const WebFiles files{rig.dir.filePath(QStringLiteral("webbenutzer")), rig.dir.filePath(QStringLiteral("websitzungen"))};
    WebUsers users;
    users.put({QStringLiteral("bench"), WebRole::Lesen, *hashPassword("bench-passwort")});
    QString problem;
    // The user file is written before WebAccess starts, so the bench user can log in.
    writeWebUsersFile(files.users, users, &problem);
    WebAccess web(*rig.program, files, nullptr);
    web.start();
    if (!web.server()) {
        std::printf("the web interface did not start\n");
        return 1;
    }
    const quint16 port = web.server()->port();
    const QByteArray cookie = logIn(port);

    QThread clientThread;
    Browsers browsers;
    // Moved before its thread starts. From here on, main calls it only through onThread or through
    // the readers guarded by the lock or the atomic flag.
    browsers.moveToThread(&clientThread);
    clientThread.start();

    // The baseline phase, with no browsers and no message times recorded.
    const std::vector<double> quiet = playCalls(rig, nullptr);

    onThread(browsers, [&] { browsers.openStreams(kBrowsers, port, cookie); });
    // Timing waits until all kBrowsers streams are registered.
    QTest::qWaitFor([&] { return web.server()->liveStream().listeners() == kBrowsers; }, 10000);
    const bool listPage = !history.isEmpty();
    if (listPage) {
        onThread(browsers, [&] { browsers.startPages(port, cookie, "/anrufliste", 200); });
        // Ten seconds of the list alone first, then the calls while it goes on.
        QTest::qWait(10000);
    }
    std::vector<qint64> sent;
    const std::vector<double> loaded = playCalls(rig, &sent);
    onThread(browsers, [&] { browsers.stopPages(); });
    // Gives late state events time to reach the browsers before their arrivals are copied.
    QTest::qWait(500);
    const std::vector<double> fanOut = fanOutTimes(sent, browsers.arrivals());

    std::printf("hang-up to charge query (the receiver's floor), web on but nobody watching: median %.1f ms, "
                "max %.1f ms\n", median(quiet), maximum(quiet));
    std::printf("  with %d browsers on Live%s: median %.1f ms, max %.1f ms (goal: median within 2 ms)\n", kBrowsers,
                listPage ? " and the call list asked 200 times a second" : "", median(loaded), maximum(loaded));
    std::printf("diagnostic message to the last of %d browsers: median %.1f ms, max %.1f ms over %zu updates "
                "(goal: within 200 ms)\n", kBrowsers, median(fanOut), maximum(fanOut), fanOut.size());
    if (listPage) {
        const std::vector<double> pages = browsers.pageTimes();
        std::printf("call list page, %zu answers at 200 a second (the first of a filter reads its totals): median "
                    "%.1f ms, max %.1f ms; %d requests not sent for want of a free connection (goal: median under "
                    "50 ms)\n",
                    pages.size(), median(pages), maximum(pages), browsers.skipped());
    }

    // residentKb reads this process, which holds the program, the web server and the client
    // sockets together.
    const long before = bench::residentKb().first;
    onThread(browsers, [&] { browsers.churn(5000, port); });
    QTest::qWaitFor([&] { return browsers.m_churned.load(); }, 600000);
    const long half = bench::residentKb().first;
    // Cleared before the second half, so the wait below sees only that half's completion.
    browsers.m_churned = false;
    onThread(browsers, [&] { browsers.churn(5000, port); });
    QTest::qWaitFor([&] { return browsers.m_churned.load(); }, 600000);
    QTest::qWait(200);
    const long after = bench::residentKb().first;
    std::printf("resident memory over 10 000 connections opened and closed: %ld kB before, %ld kB after 5 000, "
                "%ld kB after 10 000 (goal: flat)\n", before, half, after);
    clientThread.quit();
    clientThread.wait();
    rig.program->shutdown();
    return 0;
}

#include "web_load.moc"
