// Talks to a running simulator through its pty the way the program will,
// and checks answers and state.

#include "Fence.h"
#include "HostPort.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PbxSimulator.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pbxsim::bytes;
using pbxsim::PbxSimulator;

using Chunks = QList<QByteArray>;

// Every test function, and every data row, gets a fresh simulator, host port and fence from init,
// so state forced by one row never carries into the next.
class TestProtocol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageHandling_data();
    void messageHandling();
    void splitWritesAreAssembled_data();
    void splitWritesAreAssembled();
    void silentPbxRecordsButNeverAnswers();
    void strayBytesAreDroppedAndFramingRecovers();
    void addedHandlersExtendAndOverride();

private:
    // Tests check the result with QVERIFY and compare the answer on its own, because a silent
    // simulator still completes the exchange with an empty answer, as
    // silentPbxRecordsButNeverAnswers shows.
    bool exchange(const QByteArray& message, QByteArray* answer) { return m_fence->exchange(message, answer); }

    // Held through unique_ptr so init can rebuild them for each row and cleanup can tear them down
    // in a fixed order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PbxSimulator> m_sim;
    std::unique_ptr<HostPort> m_host;
    std::unique_ptr<Fence> m_fence;
};

void TestProtocol::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sim = std::make_unique<PbxSimulator>();
    // The simulator must be serving the path before the host opens it, and errorString gives the
    // reason when start fails.
    QVERIFY2(m_sim->start(m_dir->filePath("pbx")), qPrintable(m_sim->errorString()));
    m_host = std::make_unique<HostPort>();
    QVERIFY(m_host->open(m_dir->filePath("pbx")));
    // The fence takes references to the simulator and the host port, so it must not outlive either
    // of them.
    m_fence = std::make_unique<Fence>(*m_sim, *m_host);
}

void TestProtocol::cleanup()
{
    // Reverse of construction: the fence goes first because it refers to the simulator and the
    // port, and the directory that holds the pty path goes last.
    m_fence.reset();
    m_host.reset();
    m_sim.reset();
    m_dir.reset();
}

void TestProtocol::messageHandling_data()
{
    // The columns give the state forced before sending, the exact answer expected (empty for
    // none), the state afterwards, and whether the simulator must accept the message; a refused
    // message must appear verbatim in unrecognised().
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("diagBefore");
    QTest::addColumn<bool>("ledBefore");
    QTest::addColumn<QByteArray>("expectedAnswer");
    QTest::addColumn<bool>("diagAfter");
    QTest::addColumn<bool>("ledAfter");
    QTest::addColumn<bool>("recognised");

    // This is the one readiness answer that every accepting row expects; none is an empty array,
    // meaning no answer at all.
    const QByteArray ready = bytes({129, 18, 0, 0});
    const QByteArray none;

    QTest::newRow("readiness, short form") << bytes({129, 2, 255, 255}) << false << false << ready << false << false << true;
    QTest::newRow("readiness, long form") << bytes({131, 2, 2, 0}) << false << false << ready << false << false << true;
    // Diagnostic mode and the led neither suppress the readiness answer nor are changed by it.
    QTest::newRow("readiness answered in diagnostic mode")
        << bytes({129, 2, 255, 255}) << true << true << ready << true << true << true;
    // Only the exact filler bytes of the two accepted forms count as readiness; any other filler
    // is refused as unrecognised.
    QTest::newRow("readiness, other filler") << bytes({129, 2, 0, 0}) << false << false << none << false << false << false;
    QTest::newRow("readiness, long form near miss") << bytes({131, 2, 2, 1}) << false << false << none << false << false << false;

    // Each near-miss row below changes one byte of this two-packet message, and each must be
    // refused whole with no state change.
    QTest::newRow("diagnostic on")
        << bytes({3, 221, 0, 105, 131, 90, 150, 165}) << false << false << none << true << false << true;
    QTest::newRow("diagnostic on, last byte off by one")
        << bytes({3, 221, 0, 105, 131, 90, 150, 164}) << false << false << none << false << false << false;
    QTest::newRow("diagnostic on, first packet off by one")
        << bytes({3, 221, 0, 104, 131, 90, 150, 165}) << false << false << none << false << false << false;
    QTest::newRow("diagnostic on, last control wrong")
        << bytes({3, 221, 0, 105, 130, 90, 150, 165}) << false << false << none << false << false << false;
    // A valid message followed by a further packet is refused, so matching covers the whole
    // message and not just a prefix.
    QTest::newRow("diagnostic on, extra packet")
        << bytes({3, 221, 0, 105, 3, 90, 150, 165, 129, 0, 0, 0}) << false << false << none << false << false << false;
    // This row starts with diagnostic mode on, so that clearing it is visible.
    QTest::newRow("diagnostic off")
        << bytes({3, 221, 1, 0, 131, 0, 0, 0}) << true << false << none << false << false << true;
    // Refusing the near miss leaves diagnostic mode on, because diagBefore is carried through
    // unchanged.
    QTest::newRow("diagnostic off, near miss")
        << bytes({3, 221, 1, 0, 131, 0, 0, 1}) << true << false << none << true << false << false;

    QTest::newRow("led on") << bytes({3, 221, 7, 1, 131, 0, 1, 0}) << false << false << none << false << true << true;
    QTest::newRow("led off") << bytes({3, 221, 7, 1, 131, 0, 0, 0}) << false << true << none << false << false << true;
    // A value other than 0 or 1 is refused, and the led keeps the value it had before.
    QTest::newRow("led, value 2") << bytes({3, 221, 7, 1, 131, 0, 2, 0}) << false << true << none << false << true << false;

    // Records and their framing by firmware: test_pbxsim_records.
    QTest::newRow("write ending in bad control")
        << bytes({3, 5, 1, 2, 132, 3, 4, 5}) << false << false << none << false << false << false;
    // This has the charge write's type, but as a lone single packet it is refused.
    QTest::newRow("write 5 as one packet") << bytes({129, 5, 0, 0}) << false << false << none << false << false << false;
    QTest::newRow("unknown type") << bytes({129, 77, 0, 0}) << false << false << none << false << false << false;
    // The charge query is accepted with zero filler (kChargeQuery in the records tests) but not
    // with 255.
    QTest::newRow("charge query, other filler") << bytes({129, 6, 255, 255}) << false << false << none << false << false << false;
}

void TestProtocol::messageHandling()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, diagBefore);
    QFETCH(bool, ledBefore);
    QFETCH(QByteArray, expectedAnswer);
    QFETCH(bool, diagAfter);
    QFETCH(bool, ledAfter);
    QFETCH(bool, recognised);

    // State is set directly through state(), so each row starts from known values without sending
    // any message first.
    m_sim->state().diagnosticMode = diagBefore;
    m_sim->state().led = ledBefore;

    QByteArray answer;
    QVERIFY(exchange(message, &answer));
    QCOMPARE(answer, expectedAnswer);
    QCOMPARE(m_sim->diagnosticMode(), diagAfter);
    QCOMPARE(m_sim->led(), ledAfter);
    // An accepted message leaves unrecognised() empty, and a refused one appears there exactly
    // once, byte for byte.
    QCOMPARE(m_sim->unrecognised(), recognised ? Chunks {} : Chunks {message});
}

void TestProtocol::splitWritesAreAssembled_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("diagAfter");

    // Each row sends a message in two writes separated by a pause; the split falls either on a
    // packet boundary or inside a packet.
    QTest::newRow("diagnostic on, packets 40 ms apart")
        << bytes({3, 221, 0, 105}) << bytes({131, 90, 150, 165}) << 40 << true;
    QTest::newRow("diagnostic on, cut inside a packet")
        << bytes({3, 221, 0, 105, 131, 90}) << bytes({150, 165}) << 40 << true;
    QTest::newRow("set day/night, packets 100 ms apart")
        << bytes({3, 204, 5, 7}) << bytes({130, 0, 255, 0}) << 100 << false;
}

void TestProtocol::splitWritesAreAssembled()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, gapMs);
    QFETCH(bool, diagAfter);

    // No message may be emitted while only the first part has arrived; once the second part lands
    // there must be exactly one message, the two parts joined.
    QSignalSpy spy(m_sim.get(), &PbxSimulator::messageReceived);
    QVERIFY(m_host->write(first));
    QTest::qWait(gapMs);
    // The pause alone must not end a message; framing goes by the bytes received and not by
    // timing.
    QCOMPARE(spy.count(), 0);
    QVERIFY(m_host->write(second));
    QVERIFY(spy.wait());

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), first + second);
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    // received() keeps the joined message as a single chunk, not the two writes.
    QCOMPARE(m_sim->received(), Chunks {first + second});
    QCOMPARE(m_sim->diagnosticMode(), diagAfter);
}

void TestProtocol::silentPbxRecordsButNeverAnswers()
{
    const QByteArray shortForm = bytes({129, 2, 255, 255});
    const QByteArray longForm = bytes({131, 2, 2, 0});
    QByteArray answer;

    // In silent mode each message is still recorded but nothing is answered, and exchange still
    // succeeds with an empty answer.
    m_sim->setSilent(true);
    QVERIFY(exchange(shortForm, &answer));
    QCOMPARE(answer, QByteArray());
    QVERIFY(exchange(longForm, &answer));
    QCOMPARE(answer, QByteArray());

    m_sim->setSilent(false);
    QVERIFY(exchange(shortForm, &answer));
    QCOMPARE(answer, bytes({129, 18, 0, 0}));

    // Each exchange puts Fence::query() after its message, so three exchanges leave six chunks in
    // the order sent.
    QCOMPARE(m_sim->received(),
        (Chunks {shortForm, Fence::query(), longForm, Fence::query(), shortForm, Fence::query()}));
}

void TestProtocol::strayBytesAreDroppedAndFramingRecovers()
{
    // Two bytes on their own cannot make a packet; the simulator must drop them and report them
    // through strayBytesDropped without any further input arriving.
    QSignalSpy spy(m_sim.get(), &PbxSimulator::strayBytesDropped);
    QVERIFY(m_host->write(bytes({1, 2})));
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toByteArray(), bytes({1, 2}));

    QByteArray answer;
    // After the drop, the next full message is framed from its first byte and answered normally.
    QVERIFY(exchange(bytes({129, 2, 255, 255}), &answer));
    QCOMPARE(answer, bytes({129, 18, 0, 0}));
}

void TestProtocol::addedHandlersExtendAndOverride()
{
    PbxSimulator* sim = m_sim.get();
    const QByteArray chargeQuery = bytes({129, 6, 0, 0});
    const QByteArray readiness = bytes({129, 2, 255, 255});
    QByteArray answer;

    // Handlers are keyed by message type (6, the message's second byte here); one that answers
    // through sim->answer and returns true claims the message.
    sim->addHandler(6, [sim](const QByteArray&) {
        sim->answer(bytes({131, 6, 1, 2}));
        return true;
    });
    QVERIFY(exchange(chargeQuery, &answer));
    QCOMPARE(answer, bytes({131, 6, 1, 2}));

    // A handler that declines leaves the message to the built-in one.
    int declined = 0;
    // Returning false hands the message on, so the built-in readiness answer still goes out; the
    // counter shows the handler ran exactly once.
    sim->addHandler(2, [&declined](const QByteArray&) {
        ++declined;
        return false;
    });
    QVERIFY(exchange(readiness, &answer));
    QCOMPARE(answer, bytes({129, 18, 0, 0}));
    QCOMPARE(declined, 1);

    // A newer handler for the same type that claims the message replaces the built-in answer;
    // declined staying at 1 shows the older, declining handler was not reached.
    sim->addHandler(2, [sim](const QByteArray&) {
        sim->answer(bytes({129, 19, 0, 0}));
        return true;
    });
    QVERIFY(exchange(readiness, &answer));
    QCOMPARE(answer, bytes({129, 19, 0, 0}));
    QCOMPARE(declined, 1);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_pbxsim_protocol.moc"
