// The start-up and shutdown sequences and the minute housekeeping, against
// a PBX played in memory.
#include "clock.h"
#include "os_version.h"
#include "fake_capi_backend.h"
#include "fake_serial_device.h"
#include "library_capi_backend.h"
#include "program.h"
#include "prompts.h"
#include "settings_backend.h"
#include "recording_startup_ui.h"
#include "test_timings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace tarvo;
using tarvo::test::bytes;

namespace {

struct Fixture {
    Fixture()
    {
        settingsFile = dir.filePath(QStringLiteral("tarvo.conf"));
        backend = std::make_unique<QSettingsBackend>(settingsFile);
    }

    // Writes a settings file as a previous run would have left it.
    void storeSettings(const QMap<QString, QString>& values)
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
    }

    // A PBX that answers both readiness queries at once.
    void answerReadiness()
    {
        device.onWrite = [this](const QByteArray& packet) {
            if (packet == bytes({129, 2, 255, 255}) || packet == bytes({131, 2, 2, 0}))
                device.feed(bytes({129, 18, 0, 0}));
        };
    }

    Program& start()
    {
        program = std::make_unique<Program>(clock, prompts, *backend, device, timings);
        if (capiBackend)
            program->setCapiBackendFactory(capiBackend);
        else
            program->setCapiBackendFactory(test::fakeCapiFactory(capiCard));
        if (windowsXp)
            program->setWindowsXpCheck([] { return true; });
        program->startup(ui);
        return *program;
    }

    // The packets written after the readiness handshake.
    QByteArray writtenAfterHandshake() const
    {
        const QByteArray handshake = bytes({129, 2, 255, 255, 131, 2, 2, 0});
        const int at = int(device.written.indexOf(handshake));
        return at < 0 ? QByteArray() : device.written.mid(at + handshake.size());
    }

    Timings timings = test::fastTimings();
    QTemporaryDir dir;
    QString settingsFile;
    std::unique_ptr<QSettingsBackend> backend;
    ManualClock clock;
    ScriptedPrompts prompts;
    test::FakeSerialDevice device;
    test::RecordingStartupUi ui{device};
    test::FakeCapiCard capiCard;
    CapiListener::BackendFactory capiBackend; // else one for capiCard
    bool windowsXp = false;
    std::unique_ptr<Program> program;
};

const QByteArray kDiagOn = bytes({3, 221, 0, 105, 131, 90, 150, 165});
const QByteArray kDiagOff = bytes({3, 221, 1, 0, 131, 0, 0, 0});

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("TARVO_COM1", "/dev/fake-pbx"); }
    void cleanup() { qunsetenv("TARVO_COM1"); }

    // No settings yet: welcome, then options, both before the port opens;
    // the settings are written at shutdown, so the next start is a normal one.
    void firstStart()
    {
        Fixture f;
        f.answerReadiness();
        f.ui.onOptions = [&f] { f.program->settings.com_port = 1; };
        Program& p = f.start();
        QCOMPARE(f.ui.log, QStringList({"welcome", "options", "main"}));
        QVERIFY(p.state.erster_start);
        QCOMPARE(f.device.openedAs, QStringLiteral("/dev/fake-pbx"));
        p.shutdown();

        Fixture second;
        second.backend = std::make_unique<QSettingsBackend>(f.settingsFile);
        second.answerReadiness();
        Program& again = second.start();
        QVERIFY(!again.state.erster_start);
        QCOMPARE(again.settings.com_port, std::uint8_t(1));
        QCOMPARE(second.ui.log, QStringList({"main"}));
    }

    // Abbrechen in the options: at the first start the port's own question
    // follows (settings without a port), and Abbrechen there ends start-up
    // before any port opens. Without a user start-up ends at once.
    void cancelledOptions_data()
    {
        QTest::addColumn<bool>("attended");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("messages");
        QTest::newRow("a user") << true << QStringList{"welcome", "options", "options:port"} << 1;
        QTest::newRow("nobody") << false << QStringList{"welcome", "options"} << 0;
    }
    void cancelledOptions()
    {
        QFETCH(bool, attended);
        QFETCH(QStringList, shown);
        QFETCH(int, messages);
        Fixture f;
        f.ui.attended = attended;
        f.ui.cancelOptions = true;
        f.start();
        QCOMPARE(f.ui.log, shown);
        QCOMPARE(f.prompts.messages.size(), messages);
        QVERIFY(f.device.openedAs.isEmpty());
        QVERIFY(f.device.written.isEmpty());
    }

    // A store that cannot be read stops start-up with a message naming it.
    // A shutdown then (a signal while that message is open) must not put
    // the defaults over the settings it could not read.
    void unreadableStoreIsNeverOverwritten()
    {
        struct UnreadableStore final : SettingsBackend {
            explicit UnreadableStore(SettingsBackend& file) : file(file) {}
            bool rootExists() override { return file.rootExists(); }
            bool keyExists(const QString& key) override { return file.keyExists(key); }
            std::optional<QString> read(const QString& key, const QString& name) override { return file.read(key, name); }
            bool writeAll(const QList<SettingsValue>& values) override { return file.writeAll(values); }
            QString location() const override { return file.location(); }
            QString readProblem() const override { return QStringLiteral("keine Leseberechtigung"); }
            SettingsBackend& file;
        };
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        QFile stored(f.settingsFile);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();
        UnreadableStore store(*f.backend);
        Program p(f.clock, f.prompts, store, f.device, f.timings);
        QVERIFY(!p.startup(f.ui));
        QCOMPARE(f.prompts.messages,
                 QStringList{QStringLiteral("Die Einstellungen in \"%1\" können nicht gelesen werden: "
                                            "keine Leseberechtigung.").arg(f.settingsFile)});
        p.shutdown();
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
        QVERIFY(f.ui.log.isEmpty());
    }

    void readyPbxGetsDiagnosticModeAndTheChosenReads_data()
    {
        QTest::addColumn<bool>("baseConfig");
        QTest::addColumn<bool>("kosten");
        QTest::addColumn<bool>("eg");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray baseConfig = bytes({129, 10, 255, 255});
        const QByteArray kosten = bytes({129, 6, 0, 0});
        const QByteArray eg = bytes({129, 8, 255, 255});
        // This PBX never answers the base configuration query, so the
        // terminal read still lacks the firmware and asks for it once more.
        QTest::newRow("all three") << true << true << true << kDiagOn + baseConfig + kosten + baseConfig + eg;
        QTest::newRow("none") << false << false << false << kDiagOn;
        // Charges are read only together with the base configuration.
        QTest::newRow("charges without base configuration") << false << true << false << kDiagOn;
        // Before any base configuration the terminal read asks for it first.
        QTest::newRow("terminals only") << false << false << true << kDiagOn + baseConfig + eg;
    }

    void readyPbxGetsDiagnosticModeAndTheChosenReads()
    {
        QFETCH(bool, baseConfig);
        QFETCH(bool, kosten);
        QFETCH(bool, eg);
        QFETCH(QByteArray, expected);
        Fixture f;
        const auto text = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
        f.storeSettings({{"ComPort", "1"},
                         {"Start/LoadKonf_Anlage", text(baseConfig)},
                         {"Start/LoadKosten", text(kosten)},
                         {"Start/LoadKonf_EG", text(eg)}});
        f.answerReadiness();
        Program& p = f.start();
        QVERIFY(p.state.readiness.bereit20);
        QVERIFY(p.state.readiness.bereit);
        QCOMPARE(f.writtenAfterHandshake(), expected);
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void silentPbx()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}, {"Start/LoadKonf_Anlage", "True"}, {"DiagReaktivierung", "True"}});
        Program& p = f.start();
        QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("TK-Anlage nicht bereit.")});
        QCOMPARE(f.prompts.icons.back(), PromptIcon::Error);
        QVERIFY(!p.state.readiness.bereit20);
        QCOMPARE(f.writtenAfterHandshake(), QByteArray());
        // Reactivation is sent every minute whether or not the PBX answered.
        p.minuteHousekeeping();
        QCOMPARE(f.writtenAfterHandshake(), kDiagOn);
    }

    // An answer to the first query that comes only after the second query
    // was sent counts for the second one.
    void lateAnswerCountsForTheOldQuery()
    {
        Fixture f;
        f.timings = Timings{}; // the answer comes after the real pause
        f.storeSettings({{"ComPort", "1"}});
        f.device.onWrite = [&f](const QByteArray& packet) {
            if (packet == bytes({129, 2, 255, 255}))
                QTimer::singleShot(150, &f.device, [&f] { f.device.feed(bytes({129, 18, 0, 0})); });
        };
        Program& p = f.start();
        QVERIFY(p.state.readiness.bereit);
        QVERIFY(!p.state.readiness.bereit20);
        QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("TK-Anlage nicht bereit.")});
    }

    void startupDrainsStaleInput()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        f.device.input = bytes({0x55, 0x12});
        f.answerReadiness();
        f.start();
        QCOMPARE(f.device.inputCleared, 1);
        QCOMPARE(f.device.bytesAvailable(), qint64(0));
    }

    // Line noise must not grow memory: the recent ones and a count stay.
    void unknownMessagesKeepTheRecentOnesAndACount()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        QSignalSpy changed(&p, &Program::unknownMessagesChanged);
        const int sent = int(UnknownMessages::kRecentKept) + 50;
        QByteArray noise;
        for (int i = 0; i < sent; ++i)
            noise += bytes({129, 99, 0, 0});
        f.device.feed(noise);
        QTRY_COMPARE_WITH_TIMEOUT(p.state.unbekannt.total, std::uint64_t(sent), 5000);
        QCOMPARE(p.state.unbekannt.recent.size(), UnknownMessages::kRecentKept);
        QCOMPARE(p.state.unbekannt.recent.back(), QStringLiteral("Unbekannt"));
        QCOMPARE(changed.count(), sent);
    }

    void informationAndMinimisedStart()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}, {"Start/ShowInfo", "True"}, {"Start/Minimize", "True"}});
        f.answerReadiness();
        f.start();
        QCOMPARE(f.ui.log, QStringList({"info", "main minimised"}));
    }

    void shutdownSwitchesDiagnosticModeOffAndSaves()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}, {"Protokolldatei", " "}});
        f.answerReadiness();
        Program& p = f.start();
        p.settings.mindestdauer = 42;
        f.device.written.clear();
        p.shutdown();
        QCOMPARE(f.device.written, kDiagOff);
        QVERIFY(!f.device.isOpen());
        QSettings stored(f.settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Mindestgesprächsdauer")).toString(), QStringLiteral("42"));
        QCOMPARE(stored.value(QStringLiteral("ComPort")).toString(), QStringLiteral("1"));
    }

    // A termination signal can arrive inside any of start-up's waits, and a
    // second one inside the shutdown's own wait: the shutdown runs once,
    // start-up stops where it was, and no main window opens.
    void shutdownDuringStartup_data()
    {
        QTest::addColumn<QByteArray>("signalAfter");
        QTest::addColumn<QByteArray>("expectedWritten");
        const QByteArray readinessQuery = bytes({129, 2, 255, 255});
        const QByteArray handshake = readinessQuery + bytes({131, 2, 2, 0});
        const QByteArray baseConfig = bytes({129, 10, 255, 255});
        QTest::newRow("readiness wait") << readinessQuery << readinessQuery + kDiagOff;
        QTest::newRow("diagnostic mode's wait") << kDiagOn << handshake + kDiagOn + kDiagOff;
        QTest::newRow("base configuration's wait") << baseConfig << handshake + kDiagOn + baseConfig + kDiagOff;
    }

    void shutdownDuringStartup()
    {
        QFETCH(QByteArray, signalAfter);
        QFETCH(QByteArray, expectedWritten);
        Fixture f;
        f.storeSettings({{"ComPort", "1"},
                         {"Start/LoadKonf_Anlage", "True"},
                         {"Start/LoadKosten", "True"},
                         {"Start/LoadKonf_EG", "True"}});
        f.answerReadiness();
        f.program = std::make_unique<Program>(f.clock, f.prompts, *f.backend, f.device, f.timings);
        Program& p = *f.program;
        QSignalSpy done(&p, &Program::shutdownDone);
        const auto answer = f.device.onWrite;
        bool secondSent = false;
        f.device.onWrite = [&](const QByteArray& packet) {
            answer(packet);
            // Runs inside the wait that follows this write, as a signal would.
            const bool first = f.device.written.endsWith(signalAfter);
            const bool second = f.device.written.endsWith(kDiagOff) && !std::exchange(secondSent, true);
            if (first || second)
                QTimer::singleShot(0, &p, &Program::shutdown);
        };

        QVERIFY(!p.startup(f.ui));
        QVERIFY(p.hasShutDown());
        QCOMPARE(done.count(), 1);
        QCOMPARE(f.device.written, expectedWritten);
        QVERIFY(!f.device.isOpen());
        QCOMPARE(f.ui.log, QStringList());
        // Neither "TK-Anlage nicht bereit." nor "Port ist bereits geschlossen".
        QCOMPARE(f.prompts.messages, QStringList());
    }

    // Closing during a long write (a counter write has 43 packets): the
    // write finishes, diagnostic mode goes off, and only then the port closes.
    void shutdownDuringALongWriteLetsItFinish()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        f.device.written.clear();
        QSignalSpy done(&p, &Program::shutdownDone);
        std::vector<SendStep> write;
        QByteArray expected;
        for (int i = 0; i < 6; ++i) {
            const Packet packet{3, 9, static_cast<std::uint8_t>(i), 0};
            write.push_back({packet, f.timings.writeStepMs});
            expected += toByteArray(packet);
        }
        p.link().sendMessage(write, [&](int sent) {
            if (sent == 2)
                p.shutdown();
        });
        QCOMPARE(f.device.written, expected + kDiagOff);
        QVERIFY(!f.device.isOpen());
        QCOMPARE(done.count(), 1);
    }

    // The signal comes while whole calls keep arriving at the line's full
    // rate: the program does not keep working them off (a charge query and
    // its wait per call) before it ends, and no charge query goes out once
    // the shutdown has begun.
    void shutdownLeavesTheInputBacklog()
    {
        Fixture f;
        f.timings = Timings{};
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        int call = 0;
        QTimer line;
        line.setTimerType(Qt::PreciseTimer);
        connect(&line, &QTimer::timeout, this, [&] {
            for (int state : {1, 0}) // a line taken, then let go: one whole call
                f.device.feed(bytes({16, 221, 2, 0, 129, call % 8, state, 0}));
            ++call;
        });
        line.start(16); // 16 bytes take 16 ms at 9600 baud
        QSignalSpy done(&p, &Program::shutdownDone);
        QElapsedTimer sinceShutdown;
        int writtenBeforeShutdown = -1;
        QTimer::singleShot(500, &p, [&] {
            writtenBeforeShutdown = int(f.device.written.size());
            sinceShutdown.start();
            p.shutdown();
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.count() == 1, 60000);
        const qint64 took = sinceShutdown.elapsed();
        line.stop();
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
        QCOMPARE(f.device.written.mid(writtenBeforeShutdown), kDiagOff);
    }

    // The PBX switched on only after the program started, with diagnostic
    // mode not renewed each minute: it is asked until it answers, then
    // monitored as start-up would have done it.
    void pbxSwitchedOnLaterIsMonitored()
    {
        Fixture f;
        f.timings.readinessRetryMs = 30;
        f.storeSettings({{"ComPort", "1"}, {"DiagReaktivierung", "False"}, {"Start/LoadKonf_Anlage", "True"}});
        Program& p = f.start();
        QCOMPARE(f.prompts.messages, QStringList{QStringLiteral("TK-Anlage nicht bereit.")});
        QTRY_VERIFY_WITH_TIMEOUT(f.device.written.count(bytes({129, 2, 255, 255})) >= 3, 5000);
        QVERIFY(!f.device.written.contains(kDiagOn));

        f.answerReadiness();
        QTRY_VERIFY_WITH_TIMEOUT(f.device.written.contains(kDiagOn + bytes({129, 10, 255, 255})), 5000);
        QVERIFY(p.state.readiness.bereit20);
        QCOMPARE(f.prompts.notices, QStringList{QStringLiteral("Die TK-Anlage ist jetzt bereit. Tarvo überwacht sie.")});
        // Asked no more once it answered.
        const qsizetype queries = f.device.written.count(bytes({129, 2, 255, 255}));
        QTest::qWait(10 * f.timings.readinessRetryMs);
        QCOMPARE(f.device.written.count(bytes({129, 2, 255, 255})), queries);
        QCOMPARE(f.device.written.count(kDiagOn), 1);
    }

    // The device comes back before the PBX answers: the port is closed again
    // and tried later, until the PBX is ready; then diagnostic mode goes on.
    void reopenWaitsForTheReadyPbx()
    {
        Fixture f;
        f.timings.reopenIntervalMs = 50;
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        const auto answer = f.device.onWrite;
        f.device.onWrite = {}; // the PBX is off
        f.device.vanish();
        QCOMPARE(f.prompts.notices.size(), 1);
        QVERIFY(!p.state.readiness.bereit20);
        f.device.written.clear();
        QTRY_VERIFY_WITH_TIMEOUT(f.device.written.count(bytes({129, 2, 255, 255})) >= 2, 2000);
        QVERIFY(!f.device.written.contains(kDiagOn));
        QVERIFY(!f.device.isOpen());

        f.device.onWrite = answer;
        QTRY_VERIFY_WITH_TIMEOUT(f.device.written.endsWith(kDiagOn), 2000);
        QVERIFY(f.device.isOpen());
        QVERIFY(p.state.readiness.bereit20);
        QCOMPARE(f.prompts.notices.size(), 2);
        QCOMPARE(f.prompts.messages, QStringList());
    }

    // Nobody to choose another port (the service): a named device that is
    // missing, or refused, is said once and tried until it opens; then the
    // monitor starts as start-up would have started it. Stopped without
    // ever having had a refused device, the run counts as failed.
    void deviceMissingOrRefusedAtStartIsWaitedFor_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("comes");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("adapter plugged in late") << false << true << 0;
        QTest::newRow("adapter never plugged in") << false << false << 0;
        QTest::newRow("group mended later") << true << true << 0;
        QTest::newRow("refused until stopped") << true << false << Program::kExitPortRefused;
    }
    void deviceMissingOrRefusedAtStartIsWaitedFor()
    {
        QFETCH(bool, refused);
        QFETCH(bool, comes);
        QFETCH(int, exitStatus);
        Fixture f;
        f.timings.reopenIntervalMs = 30;
        f.timings.refusedRetryMs = 30;
        f.storeSettings({{"ComPort", "1"}, {"Start/LoadKonf_Anlage", "True"}});
        f.ui.attended = false;
        f.device.openResult = {false, !refused, QStringLiteral("nope"), {}, refused, QStringLiteral("dialout")};
        f.answerReadiness();
        Program& p = f.start();
        QCOMPARE(f.ui.log, QStringList{"main"});
        QTest::qWait(200); // several attempts
        QCOMPARE(f.prompts.messages.size(), 1); // said once, and no "TK-Anlage nicht bereit."
        QVERIFY(f.prompts.notices.isEmpty());
        QVERIFY(f.device.written.isEmpty());
        if (comes) {
            f.device.openResult = {true, false, {}, {}, false, {}};
            QTRY_VERIFY_WITH_TIMEOUT(f.writtenAfterHandshake().startsWith(kDiagOn + bytes({129, 10, 255, 255})), 2000);
            QCOMPARE(f.prompts.notices.size(), 1);
            QVERIFY2(f.prompts.notices[0].contains(QStringLiteral("ist jetzt da")), qPrintable(f.prompts.notices[0]));
        }
        p.shutdown();
        QCOMPARE(p.exitStatus(), exitStatus);
    }

    // An ended call stays until the minute part of its age passes five.
    // With the card switched off nothing of CAPI is touched, not even at
    // shutdown; switched on, it registers between the readiness handshake
    // and diagnostic mode, and gives the registration back after the
    // settings are saved.
    void isdnCardOnlyWhenSwitchedOn_data()
    {
        QTest::addColumn<QString>("isdnKarte");
        QTest::addColumn<unsigned>("registerResult");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("lampGreen");
        QTest::newRow("off") << "False" << capi::kOk << QStringList() << false;
        QTest::newRow("on") << "True" << capi::kOk << QStringList({"register", "put", "release"}) << true;
        QTest::newRow("on, no card") << "True" << capi::kNotInstalled << QStringList({"register"}) << false;
    }
    void isdnCardOnlyWhenSwitchedOn()
    {
        QFETCH(QString, isdnKarte);
        QFETCH(unsigned, registerResult);
        QFETCH(QStringList, calls);
        QFETCH(bool, lampGreen);
        Fixture f;
        f.storeSettings({{"ComPort", "1"}, {"Protokolldatei", " "}, {"ISDN-Karte", isdnKarte}});
        f.answerReadiness();
        f.capiCard.registerResult = registerResult;
        QStringList seen;
        f.capiCard.onCall = [&](const QString& call) {
            if (call == QStringLiteral("register"))
                seen << (f.device.written.contains(kDiagOn) ? "after diagnostic mode" : "before diagnostic mode")
                     << (f.device.written.contains(bytes({131, 2, 2, 0})) ? "after handshake" : "before handshake");
            if (call == QStringLiteral("release"))
                seen << (QSettings(f.settingsFile, QSettings::IniFormat).value("Mindestgesprächsdauer") == "42"
                             ? "after saving"
                             : "before saving");
        };
        Program& p = f.start();
        QCOMPARE(p.capi().isListening(), lampGreen);
        QCOMPARE(p.capi().tim_CAPI().isActive(), lampGreen);
        p.settings.mindestdauer = 42;
        p.shutdown();
        QCOMPARE(f.capiCard.calls, calls);
        QCOMPARE(f.capiCard.made, calls.isEmpty() ? 0 : 1);
        if (!calls.isEmpty())
            QCOMPARE(seen.mid(0, 2), QStringList({"before diagnostic mode", "after handshake"}));
        if (calls.contains("release")) {
            QCOMPARE(f.capiCard.put.value(0), capi::listenReq(quint16(f.capiCard.applId)));
            QCOMPARE(seen.last(), QStringLiteral("after saving"));
        }
    }

    // Without libcapi20 the card's lamp stays red and the reason is said
    // once; the PBX is monitored all the same.
    void aMissingCapiLibraryIsSaidOnce()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}, {"Protokolldatei", " "}, {"ISDN-Karte", "True"}});
        f.answerReadiness();
        f.capiBackend = [] { return std::make_unique<LibCapiBackend>(CapiTrace{}, "libcapi20-fehlt.so.3"); };
        Program& p = f.start();
        QVERIFY(!p.capi().isListening());
        QCOMPARE(f.prompts.notices,
                 QStringList({"ISDN-Karte: Die CAPI-Bibliothek libcapi20-fehlt.so.3 ist nicht installiert "
                              "(Paket libcapi20-3). Anrufer werden daher nicht angezeigt."}));
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(p.state.readiness.bereit20);
        QVERIFY(f.writtenAfterHandshake().startsWith(kDiagOn));
        p.shutdown();
        QCOMPARE(f.prompts.notices.size(), 1);
    }

    // Only where the card may crash the system: asked once, until answered No.
    void windowsXpQuestion_data()
    {
        QTest::addColumn<QString>("warned");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("storedIsdn");
        QTest::addColumn<QString>("storedWarned");
        QTest::newRow("Yes switches the card off") << "False" << true << true << false << "False" << "False";
        QTest::newRow("No keeps it and is remembered") << "False" << false << true << true << "True" << "True";
        QTest::newRow("asked before") << "True" << true << false << true << "True" << "True";
    }
    void windowsXpQuestion()
    {
        QFETCH(QString, warned);
        QFETCH(bool, answerYes);
        QFETCH(bool, asked);
        QFETCH(bool, registered);
        QFETCH(QString, storedIsdn);
        QFETCH(QString, storedWarned);
        Fixture f;
        f.windowsXp = true;
        f.storeSettings({{"ComPort", "1"}, {"Protokolldatei", " "}, {"ISDN-Karte", "True"},
                         {"ISDN-XP-WarnungDone", warned}});
        f.answerReadiness();
        f.prompts.answers.push_back(answerYes);
        f.start().shutdown();
        QCOMPARE(f.prompts.questions.contains(isdnWindowsXpQuestion()), asked);
        QCOMPARE(f.capiCard.calls.contains("register"), registered);
        QSettings stored(f.settingsFile, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("ISDN-Karte")).toString(), storedIsdn);
        QCOMPARE(stored.value(QStringLiteral("ISDN-XP-WarnungDone")).toString(), storedWarned);
    }

    void minuteHousekeepingClearsEndedPaths_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<int>("statusAfter");
        QTest::newRow("5 min 59 s") << 359 << 2;
        QTest::newRow("6 min") << 360 << 0;
        QTest::newRow("1 h 2 min: only the minute part counts") << 3720 << 2;
    }

    void minuteHousekeepingClearsEndedPaths()
    {
        QFETCH(int, ageSeconds);
        QFETCH(int, statusAfter);
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        cla_tivb& a0 = p.monitor().tivb(3);
        a0.status = cla_tivb::Beendet;
        a0.endzeit = f.clock.now();
        a0.setText(TivbRow::Ende, QStringLiteral("14:05:09"));
        p.monitor().tivb(0).status = cla_tivb::Laeuft;
        p.monitor().tivb(0).endzeit = f.clock.now().addSecs(-3600);
        f.clock.advanceSeconds(ageSeconds);
        p.minuteHousekeeping();
        QCOMPARE(a0.status, statusAfter);
        QCOMPARE(a0.text(TivbRow::Ende).isEmpty(), statusAfter == 0);
        QCOMPARE(p.monitor().tivb(0).status, int(cla_tivb::Laeuft));
    }

    // Appointments an earlier run stored: loaded at start-up (a row the
    // dialog could not show is dropped and reported, nothing else is lost)
    // and carried out by tim_termin_call, each once, in its window.
    void storedAppointmentsSwitchDayAndNight()
    {
        Fixture f;
        f.clock.set(QDateTime(QDate(2026, 12, 14), QTime(21, 59, 50))); // a Monday
        f.storeSettings({{"ComPort", "1"},
                         {"Mindestgesprächsdauer", "12"},
                         {"Termine/Datum3", "Montag"},
                         {"Termine/Uhrzeit3", "22:00"},
                         {"Termine/Aktion3", "Nachtkonfiguration"},
                         {"Termine/Datum4", "Mondtag"},
                         {"Termine/Uhrzeit4", "22:00"},
                         {"Termine/Aktion4", "Nachtkonfiguration"},
                         {"Termine/Uhrzeit5", "22:00:05"},
                         {"Termine/Aktion5", "Tagkonfiguration"}});
        f.answerReadiness();
        Program& p = f.start();
        QCOMPARE(p.settings.mindestdauer, std::int16_t(12));
        QCOMPARE(f.prompts.notices,
                 QStringList{"Der gespeicherte Termin in Zeile 5 ist nicht lesbar und wurde verworfen."});
        QCOMPARE(p.termine().rows()[4], AppointmentRow{});
        QVERIFY(p.termine().termin(3) && p.termine().termin(5));
        QVERIFY(p.tim_termin_call().isActive());
        QCOMPARE(p.tim_termin_call().interval(), 10000);

        const QByteArray toNight = bytes({3, 204, 5, 7, 130, 1, 255, 0});
        const QByteArray toDay = bytes({3, 204, 5, 7, 130, 0, 255, 0});
        struct Tick {
            int seconds; // after 21:59:50
            QByteArray sent;
            bool nacht;
        };
        for (const Tick& tick : {Tick{0, {}, false}, Tick{10, toNight, true}, Tick{20, toDay, false},
                                 Tick{30, {}, false}}) {
            f.clock.set(QDateTime(QDate(2026, 12, 14), QTime(21, 59, 50).addSecs(tick.seconds)));
            const qsizetype before = f.device.written.size();
            p.checkAppointments();
            QCOMPARE(f.device.written.mid(before).toHex(' '), tick.sent.toHex(' '));
            QCOMPARE(p.config().dayNight.nacht, tick.nacht);
        }
        QCOMPARE(p.monitor().events().lines(),
                 (QStringList{"22:00 Termin: Nachtkonfiguration", "22:00 Termin: Tagkonfiguration"}));

        p.shutdown();
        QVERIFY(!p.tim_termin_call().isActive());
    }

    void readIfNeverRead()
    {
        Fixture f;
        f.storeSettings({{"ComPort", "1"}});
        f.answerReadiness();
        Program& p = f.start();
        f.device.written.clear();
        p.readTerminalConfigIfNeverRead();
        // This PBX never answers, so the terminal read asks for the firmware again.
        QCOMPARE(f.device.written, bytes({129, 10, 255, 255, 129, 10, 255, 255, 129, 8, 255, 255}));
        p.config().baseConfig.zeit_konf_anlage = f.clock.now();
        p.config().terminalConfig.zeit_konf_eg = f.clock.now();
        f.device.written.clear();
        p.readTerminalConfigIfNeverRead();
        QCOMPARE(f.device.written, QByteArray());
        // The button reads whatever was received before.
        p.butKonfAnlClicked();
        QCOMPARE(f.device.written, bytes({129, 10, 255, 255}));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
