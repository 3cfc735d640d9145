// The web interface as the program starts it: from its settings, with the
// program's live state and its day/night service, against the simulator.
#include "live_stream.h"
#include "program_day_night.h"
#include "program_live_feed.h"
#include "simulated_pbx_rig.h"
#include "web_access.h"
#include "web_server.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace tarvo;

namespace {

// Upper bound for each QTRY wait below; those waits return as soon as their condition holds, so
// this bound only comes into play when the program never reaches the state.
constexpr int kReadTimeoutMs = 20000;

// Listening on port 0 lets the system pick an unused port; the probe closes when it goes out of
// scope, so the returned number is free again for the web access to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Rig : test::SimulatedPbxRig {
    // The given settings are laid over the startup reads, replacing any key both maps hold, and
    // the program starts up only if the rig itself started.
    bool startWith(const QMap<QString, QString>& settings)
    {
        QMap<QString, QString> all = startupReads();
        all.insert(settings);
        return start(all) && program->startup(ui);
    }
    // The two file paths in the rig's directory that WebAccess is handed.
    WebFiles files() const
    {
        return {dir.filePath(QStringLiteral("webbenutzer")), dir.filePath(QStringLiteral("websitzungen"))};
    }
};

} // namespace

class TestWebAccess : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the Webzugang value, with %1 standing for the free port, an optional
    // certificate path, whether a server must listen, and a fragment the one notice must contain;
    // an empty fragment means no notice at all.
    void theSettingDecidesWhetherAndWhereItListens_data()
    {
        QTest::addColumn<QString>("webzugang");
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<bool>("listens");
        QTest::addColumn<QString>("said");
        QTest::newRow("aus") << QString() << QString() << false << QString();
        QTest::newRow("nur dieser Rechner") << QStringLiteral("127.0.0.1:%1") << QString() << true << QString();
        QTest::newRow("ganzes Netz ohne TLS")
            << QStringLiteral("0.0.0.0:%1") << QString() << true << QStringLiteral("Passwörter gehen lesbar");
        QTest::newRow("keine Adresse") << QStringLiteral("irgendwo") << QString() << false
                                       << QStringLiteral("Webzugang \"irgendwo\" ist keine Adresse mit Port");
        QTest::newRow("Zertifikat fehlt") << QStringLiteral("127.0.0.1:%1") << QStringLiteral("/fehlt/web.crt")
                                          << false << QStringLiteral("ist nicht lesbar");
    }
    void theSettingDecidesWhetherAndWhereItListens()
    {
        QFETCH(QString, webzugang);
        QFETCH(QString, certificate);
        QFETCH(bool, listens);
        QFETCH(QString, said);
        Rig rig;
        const quint16 port = freePort();
        QMap<QString, QString> settings;
        // An empty value leaves the key out entirely rather than setting it empty; only values
        // holding %1 get the port filled in, so "irgendwo" stays as written.
        if (!webzugang.isEmpty())
            settings.insert(QStringLiteral("Webzugang"), webzugang.contains(QLatin1String("%1")) ? webzugang.arg(port) : webzugang);
        if (!certificate.isEmpty()) {
            // One missing path is used for both certificate and key, which is enough to make start
            // refuse.
            settings.insert(QStringLiteral("WebZertifikat"), certificate);
            settings.insert(QStringLiteral("WebSchluessel"), certificate);
        }
        QVERIFY(rig.startWith(settings));
        // Notices from starting the rig are set aside so only those caused by web.start are
        // compared.
        const QStringList before = rig.prompts.notices;
        WebAccess web(*rig.program, rig.files(), nullptr);
        web.start();
        web.start(); // a second start changes nothing, says nothing twice
        // server() is non-null exactly when the web access listens, and it must then hold the
        // chosen port.
        QCOMPARE(web.server() != nullptr, listens);
        if (listens)
            QCOMPARE(web.server()->port(), port);
        // A real TCP connect checks the outcome independently of server(): it succeeds only when
        // something listens on that port.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        QCOMPARE(probe.waitForConnected(2000), listens);
        const QStringList notices = rig.prompts.notices.mid(before.size());
        if (said.isEmpty()) {
            QCOMPARE(notices, QStringList());
        } else {
            // Exactly one notice, even though start ran twice.
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.first().contains(said), qPrintable(notices.first()));
        }
    }

    void theLiveFeedShowsTheProgramsState()
    {
        Rig rig;
        QVERIFY(rig.startWith({}));
        ProgramLiveFeed feed(*rig.program);
        // The snapshot fills only once the program has read the simulator, so the test waits until
        // seven lamps are there and the first is green before checking the rest.
        QTRY_VERIFY_WITH_TIMEOUT(feed.snapshot().lamps.size() == 7 &&
                                     feed.snapshot().lamps.at(0).light == LiveSnapshot::Light::Green,
                                 kReadTimeoutMs);
        const LiveSnapshot snapshot = feed.snapshot();
        QCOMPARE(snapshot.lamps.at(0).name, QStringLiteral("i_bereit"));
        QCOMPARE(snapshot.paths.size(), 5);
        QCOMPARE(snapshot.paths.at(3).caption, QStringLiteral("Amt 1"));
        QCOMPARE(snapshot.rowCaptions.first(), QStringLiteral("Gerät:"));
        QSignalSpy changed(&feed, &LiveFeed::changed);
        for (int i = 0; i < LiveSnapshot::kEvents + 5; ++i)
            rig.program->monitor().events().add(QStringLiteral("Zeile %1").arg(i));
        QVERIFY(!changed.isEmpty());
        const QStringList events = feed.snapshot().events;
        QCOMPARE(events.size(), LiveSnapshot::kEvents);
        QCOMPARE(events.last(), QStringLiteral("Zeile %1").arg(LiveSnapshot::kEvents + 4));
        // The headless monitor empties the list once it printed it; the page keeps its last calls.
        rig.program->monitor().events().clear();
        rig.program->monitor().events().add(QStringLiteral("danach"));
        // After the monitor's list is cleared and one line added, the page still holds N lines:
        // the oldest is dropped and "danach" comes last.
        QCOMPARE(feed.snapshot().events.size(), LiveSnapshot::kEvents);
        QCOMPARE(feed.snapshot().events.last(), QStringLiteral("danach"));
        changed.clear();
        // Path 3 is the one captioned "Amt 1" above; its texts are indexed by the TivbRow value.
        rig.program->monitor().tivb(3).setText(TivbRow::Wahl, QStringLiteral("0301234"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(feed.snapshot().paths.at(3).texts.at(int(TivbRow::Wahl)), QStringLiteral("0301234"));
    }

    void dayNightGoesToThePbxAndItsAnswerComesBack()
    {
        Rig rig;
        QVERIFY(rig.startWith({}));
        ProgramDayNight dayNight(*rig.program);
        // ask and switchTo are only used once the program reports the service as available.
        QTRY_VERIFY_WITH_TIMEOUT(dayNight.available(), kReadTimeoutMs);
        QObject context;
        std::optional<bool> answer;
        dayNight.ask(&context, [&](bool night) { answer = night; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kReadTimeoutMs);
        // The simulator starts in day mode, so the first answer is false.
        QCOMPARE(*answer, false);
        answer.reset();
        dayNight.switchTo(true, &context, [&](bool night) { answer = night; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kReadTimeoutMs);
        // Switching must reach the simulator as exactly one day/night write, and every message the
        // program sent must have been recognised.
        QVERIFY(rig.sim.state().night);
        QCOMPARE(rig.sim.state().writes.dayNight, 1);
        QCOMPARE(*answer, true);
        QCOMPARE(rig.sim.unrecognised(), QList<QByteArray>());
        // An answer for a page that went away is dropped, not delivered to nothing.
        bool late = false;
        {
            QObject gone;
            // gone is destroyed at the end of this block, before any answer can arrive.
            dayNight.ask(&gone, [&](bool) { late = true; });
        }
        // The wait is a little longer than the program's answer time, so a late delivery would
        // have happened by then.
        QTest::qWait(rig.program->timings().dayNightAnswerMs + 100);
        QVERIFY(!late);
    }
};

// A GUI-less application still runs the event loop that the QTRY waits and timers need.
QTEST_GUILESS_MAIN(TestWebAccess)
#include "test_web_access.moc"
