// Day and night service and the EEPROM command: small messages that change
// one switch of the PBX or nothing at all.

#include "RecordRig.h"

#include "pbxsim/Bytes.h"

#include <QTest>

#include <memory>

using pbxsim::bytes;
using pbxsim::PbxState;

using Chunks = QList<QByteArray>;

namespace {

// Sent both as a row's message and afterwards to read the switch back; the "query, other filler"
// row shows that a query whose last three bytes differ goes unrecognised and gets no answer.
const QByteArray kDayNightQuery = bytes({3, 204, 6, 7, 129, 255, 0, 0});

// Puts value in the sixth byte; the rows show that 1 selects night and any other value, such as 0
// or 2, selects day, while the trailing 255, 0 must stay exactly as they are or the message goes
// unrecognised.
QByteArray dayNightSwitch(int value)
{
    return bytes({3, 204, 5, 7, 130, value, 255, 0});
}

// The sixth byte is 1 at night and 0 by day; the other bytes are the same in both answers.
QByteArray dayNightAnswer(bool night)
{
    return bytes({3, 204, 8, 7, 129, night ? 1 : 0, 255, 255});
}

} // namespace

class TestDayNight : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dayNightAndEeprom_data();
    void dayNightAndEeprom();

private:
    // Recreated for each data row, so the night flag and write counters of one row never carry
    // into the next.
    std::unique_ptr<RecordRig> m_rig;
};

void TestDayNight::init()
{
    m_rig = std::make_unique<RecordRig>();
    // Aborts the row with the simulator's own error text if the rig could not be set up.
    QVERIFY2(m_rig->ok, qPrintable(m_rig->sim.errorString()));
}

void TestDayNight::cleanup()
{
    m_rig.reset();
}

void TestDayNight::dayNightAndEeprom_data()
{
    // Each row sets the night flag, sends one message and checks the reply (empty when none is
    // due), the flag afterwards, the counted day/night and EEPROM writes, and whether the message
    // was logged as unrecognised.
    QTest::addColumn<bool>("nightBefore");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expectedAnswer");
    QTest::addColumn<bool>("nightAfter");
    QTest::addColumn<int>("dayNightWrites");
    QTest::addColumn<int>("eepromWrites");
    QTest::addColumn<bool>("recognised");

    QTest::newRow("query by day") << false << kDayNightQuery << dayNightAnswer(false) << false << 0 << 0 << true;
    QTest::newRow("query at night") << true << kDayNightQuery << dayNightAnswer(true) << true << 0 << 0 << true;
    // A switch gets no reply; only the query that follows shows its effect.
    QTest::newRow("switch to night") << false << dayNightSwitch(1) << QByteArray() << true << 1 << 0 << true;
    QTest::newRow("switch to day") << true << dayNightSwitch(0) << QByteArray() << false << 1 << 0 << true;
    // Switching to the value already set still counts as one write.
    QTest::newRow("night again") << true << dayNightSwitch(1) << QByteArray() << true << 1 << 0 << true;
    QTest::newRow("other value means day") << true << dayNightSwitch(2) << QByteArray() << false << 1 << 0 << true;
    QTest::newRow("switch, other filler")
        << false << bytes({3, 204, 5, 7, 130, 1, 0, 0}) << QByteArray() << false << 0 << 0 << false;
    QTest::newRow("query, other filler")
        << true << bytes({3, 204, 6, 7, 129, 255, 255, 255}) << QByteArray() << true << 0 << 0 << false;
    // The EEPROM command counts one EEPROM write and leaves the night flag as it was.
    QTest::newRow("EEPROM write") << true << bytes({129, 12, 0, 0}) << QByteArray() << true << 0 << 1 << true;
    QTest::newRow("EEPROM write, other filler")
        << false << bytes({129, 12, 255, 255}) << QByteArray() << false << 0 << 0 << false;
}

void TestDayNight::dayNightAndEeprom()
{
    QFETCH(bool, nightBefore);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expectedAnswer);
    QFETCH(bool, nightAfter);
    QFETCH(int, dayNightWrites);
    QFETCH(int, eepromWrites);
    QFETCH(bool, recognised);

    // The flag is set straight on the simulator's state; the copy taken next supplies the records
    // to compare against afterwards.
    m_rig->sim.state().night = nightBefore;
    const PbxState before = m_rig->sim.state();
    QByteArray answer;
    QVERIFY(m_rig->exchange(message, &answer));
    QCOMPARE(answer, expectedAnswer);
    // A recognised message must leave the list empty; otherwise it must hold exactly this one
    // message.
    QCOMPARE(m_rig->sim.unrecognised(), recognised ? Chunks {} : Chunks {message});
    QCOMPARE(m_rig->sim.state().writes.dayNight, dayNightWrites);
    QCOMPARE(m_rig->sim.state().writes.eeprom, eepromWrites);
    // Storing in EEPROM keeps the records as they are.
    QCOMPARE(m_rig->sim.state().baseRecord, before.baseRecord);
    QCOMPARE(m_rig->sim.state().terminalRecords, before.terminalRecords);

    // The program reads back what it switched.
    QVERIFY(m_rig->exchange(kDayNightQuery, &answer));
    QCOMPARE(answer, dayNightAnswer(nightAfter));
    QCOMPARE(m_rig->sim.state().night, nightAfter);
}

QTEST_GUILESS_MAIN(TestDayNight)
#include "test_pbxsim_daynight.moc"
