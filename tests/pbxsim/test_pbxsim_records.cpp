// The PBX's records as the program reads and writes them, for each
// firmware: how the answers are framed, writes kept or refused whole,
// acknowledgements, and charge counters shared with the calls. Messages
// are built and read with the tests' own framing (HostFraming).

#include "RecordRig.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/Firmware.h"
#include "pbxsim/Records.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using pbxsim::bytes;
using pbxsim::byteAt;
using pbxsim::PbxState;

using Chunks = QList<QByteArray>;
using Counters = std::array<quint16, 8>;

namespace {

// Packets a message takes and its last packet's control byte.
struct Shape
{
    // The number of four-byte packets the message takes.
    int packets;
    // This is 129 to 131 in every table row; lastControl - 128 of the last packet's three payload
    // bytes are used, and the rest are the 255s that queryAnswers checks as unused.
    int lastControl;
};

// There are three payload bytes per full packet plus the last packet's share. Example: base for
// 1.92 is {32, 129}, so 3 * 31 + 1 = 94 bytes, which leaves 93 record bytes after the header byte.
int payloadSize(Shape s)
{
    return 3 * (s.packets - 1) + s.lastControl - 128;
}

// Base records are written in the length they are read.
struct FirmwareCase
{
    // This text is parsed by Firmware::parse when a row sets the firmware, and split separately by
    // addFirmwareRow to get the expected major and minor.
    const char* version;
    Shape base;
    // Answer and write shapes differ for terminals in 1.93, 1.95 and 1.96 (1.93 answers 3 * 7 + 3
    // = 24 bytes but writes 3 * 7 + 1 = 22) and for charges in 2.00 (18 against 17).
    Shape terminalAnswer;
    Shape terminalWrite;
    Shape chargeAnswer;
    Shape chargeWrite;
};

// Every test fed by addFirmwareRows or queryAnswers_data runs once for each entry here.
const FirmwareCase kFirmwares[] = {
    {"1.92", {32, 129}, {6, 131}, {6, 131}, {43, 131}, {43, 131}},
    {"1.93", {36, 130}, {8, 131}, {8, 129}, {43, 131}, {43, 131}},
    {"1.94", {36, 130}, {9, 131}, {9, 131}, {43, 131}, {43, 131}},
    {"1.95", {36, 130}, {8, 131}, {9, 131}, {43, 131}, {43, 131}},
    {"1.96", {36, 130}, {8, 131}, {9, 131}, {43, 131}, {43, 131}},
    {"1.97", {39, 131}, {9, 131}, {9, 131}, {43, 131}, {43, 131}},
    {"2.00", {39, 131}, {9, 131}, {9, 131}, {6, 131}, {6, 130}},
};

// These values index kKindNames, the shapes array in queryAnswers and the lengths array in
// wrongWriteChangesNothing_data, so all of them must keep this order.
enum Kind { Base, Terminal, Charges };
const char* const kKindNames[] = {"base", "terminal", "charges"};

const QByteArray kBaseQuery = bytes({129, 10, 255, 255});
const QByteArray kTerminalQuery = bytes({129, 8, 255, 255});
const QByteArray kChargeQuery = bytes({129, 6, 0, 0});
// This is the exact answer a charge write must get; base writes get none.
const QByteArray kChargeAck = bytes({129, 17, 255, 255});

QByteArray terminalAck(int terminal)
{
    // The terminal index sits in the third byte, so eight writes expect eight different
    // acknowledgements.
    return bytes({130, 24, terminal, 255});
}

// The writes as the program sends them; record is everything after the
// header. The charge block pads its last packet with zeros.
QByteArray baseWrite(const QByteArray& record)
{
    return hostMessage(bytes({9}) + record);
}

QByteArray terminalWrite(int terminal, const QByteArray& record)
{
    // The terminal number follows the header, so the payload is two bytes longer than the record;
    // this is the - 2 in every terminal length below.
    return hostMessage(bytes({7, terminal}) + record);
}

QByteArray chargeWrite(const QByteArray& block)
{
    // The second argument to hostMessage is the filler for the last packet, which is zero here, as
    // noted above.
    return hostMessage(bytes({5}) + block, 0);
}

template <std::size_t N>
QByteArray toBytes(const std::array<quint8, N>& record, int length = N)
{
    // This copies the first length raw bytes of the array; by default the whole array.
    return QByteArray(reinterpret_cast<const char*>(record.data()), length);
}

// Counter k low byte at 2k, high byte at 2k + 1, zeros after them.
QByteArray counterBlock(const Counters& counters, int length)
{
    // The block must be at least 16 bytes long to hold the counters. Example: 2.00 writes {6,
    // 130}, so 3 * 5 + 2 = 17 payload bytes, which leaves a 16-byte block that is exactly the
    // counters.
    QByteArray block(length, '\0');
    for (int k = 0; k < 8; ++k) {
        block[2 * k] = char(counters[k] & 0xFF);
        block[2 * k + 1] = char(counters[k] >> 8);
    }
    return block;
}

Counters countersIn(const QByteArray& block)
{
    // This inverts counterBlock: only the first 16 bytes are read and anything after them is
    // ignored.
    Counters counters {};
    for (int k = 0; k < 8; ++k)
        counters[k] = quint16(byteAt(block, 2 * k) | byteAt(block, 2 * k + 1) << 8);
    return counters;
}

// Low and high bytes differ everywhere, so swapped or shifted bytes show.
Counters distinctCounters(int seed)
{
    // Example, seed 0x40: counter 0 is 0x0102 + 0x40 = 0x0142 and counter 7 is 0x0810 + 0x40 =
    // 0x0850; its low and high bytes differ.
    Counters counters {};
    for (int k = 0; k < 8; ++k)
        counters[k] = quint16(0x0102 * (k + 1) + seed);
    return counters;
}

// Every byte differs from the one it replaces.
QByteArray changed(const QByteArray& record, quint8 mask)
{
    // XOR with a nonzero mask changes every byte. The callers use 0xA5, and 0x11 * (t + 1), which
    // gives 0x11 to 0x88 for terminals 0 to 7.
    QByteArray out = record;
    for (char& c : out)
        c = char(quint8(c) ^ mask);
    return out;
}

void addFirmwareColumns()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
}

// Major and minor taken apart here, not by the simulator's parser.
QTestData& addFirmwareRow(const QString& name, const QString& version)
{
    // "2.00" gives 2 and 0 and "1.93" gives 1 and 93, because toInt ignores leading zeros.
    const QStringList parts = version.split('.');
    return QTest::newRow(qPrintable(name)) << version << parts[0].toInt() << parts[1].toInt();
}

void addShapeColumns()
{
    QTest::addColumn<int>("packets");
    QTest::addColumn<int>("lastControl");
}

// One row per firmware with the shape of one kind of message.
void addFirmwareRows(Shape FirmwareCase::*shape)
{
    // The member pointer picks which shape fills the columns, for example
    // &FirmwareCase::chargeWrite.
    addFirmwareColumns();
    addShapeColumns();
    for (const FirmwareCase& fw : kFirmwares)
        addFirmwareRow(fw.version, fw.version) << (fw.*shape).packets << (fw.*shape).lastControl;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firmwareNames_data();
    void firmwareNames();
    void digitsPackLowNibbleFirst_data();
    void digitsPackLowNibbleFirst();
    void unknownBaseBytesAreMarked();
    void queryAnswers_data();
    void queryAnswers();
    void baseWriteIsKept_data();
    void baseWriteIsKept();
    void terminalWritesAreKeptAndAcknowledged_data();
    void terminalWritesAreKeptAndAcknowledged();
    void chargeWriteIsKeptAndAcknowledged_data();
    void chargeWriteIsKeptAndAcknowledged();
    void wrongWriteChangesNothing_data();
    void wrongWriteChangesNothing();
    void callChargesShowInChargeAnswer_data();
    void callChargesShowInChargeAnswer();

private:
    // Sets the firmware named by the row's columns.
    bool useRowFirmware();

    // The rig carries the simulator (sim), the call traffic and the host-side exchange; init
    // rebuilds it for each row.
    std::unique_ptr<RecordRig> m_rig;
};

void TestRecords::init()
{
    m_rig = std::make_unique<RecordRig>();
    QVERIFY2(m_rig->ok, qPrintable(m_rig->sim.errorString()));
}

void TestRecords::cleanup()
{
    m_rig.reset();
}

bool TestRecords::useRowFirmware()
{
    // This reads the current row's firmware column. Unparsable text returns false, so the caller
    // fails through QVERIFY instead of running on whatever firmware was set before.
    QFETCH(QString, firmware);
    const std::optional<pbxsim::Firmware> parsed = pbxsim::Firmware::parse(firmware);
    if (!parsed)
        return false;
    m_rig->sim.setFirmware(*parsed);
    return true;
}

void TestRecords::firmwareNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    // toString must give back the exact text, so "1.05" keeps its zero even though minor is 5.
    QTest::newRow("2.00") << "2.00" << true << 2 << 0;
    QTest::newRow("1.97") << "1.97" << true << 1 << 97;
    QTest::newRow("1.05") << "1.05" << true << 1 << 5;
    // A valid name needs exactly two minor digits, a major of at least 1, a dot and no surrounding
    // spaces.
    QTest::newRow("one minor digit") << "1.9" << false << 0 << 0;
    QTest::newRow("three minor digits") << "1.970" << false << 0 << 0;
    QTest::newRow("no minor") << "2" << false << 0 << 0;
    QTest::newRow("major 0") << "0.99" << false << 0 << 0;
    QTest::newRow("comma") << "1,97" << false << 0 << 0;
    QTest::newRow("spaces") << " 1.97" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestRecords::firmwareNames()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, major);
    QFETCH(int, minor);

    const std::optional<pbxsim::Firmware> parsed = pbxsim::Firmware::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(parsed->major, major);
        QCOMPARE(parsed->minor, minor);
        QCOMPARE(parsed->toString(), text);
    }
}

void TestRecords::digitsPackLowNibbleFirst_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QByteArray>("packed");

    // Two digits go into each byte with the first in the low nibble, and unused nibbles are 0xF.
    // Example "12345": 1,2 give 0x21, 3,4 give 0x43, 5 gives 0xF5, and the rest is 0xFF.
    QTest::newRow("five digits") << "12345" << bytes({0x21, 0x43, 0xF5, 0xFF, 0xFF});
    QTest::newRow("empty") << "" << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    QTest::newRow("ten, with zeros") << "0301234567" << bytes({0x30, 0x10, 0x32, 0x54, 0x76});
    // Five bytes hold ten digits, so the eleventh digit is dropped.
    QTest::newRow("eleven, last dropped") << "98765432109" << bytes({0x89, 0x67, 0x45, 0x23, 0x01});
}

void TestRecords::digitsPackLowNibbleFirst()
{
    QFETCH(QString, digits);
    QFETCH(QByteArray, packed);

    std::array<quint8, 5> out {};
    // out starts zeroed, so every 0xFF in the result was written by putDigits.
    pbxsim::putDigits(out.data(), int(out.size()), digits);
    QCOMPARE(toBytes(out), packed);
}

// A program that drops or zeroes them must be caught: no byte of theirs
// may look like a cleared one, and no two neighbours may be equal, so
// a shift shows too.
void TestRecords::unknownBaseBytesAreMarked()
{
    // The ranges 57–82 and 94–115 are inclusive, and a failure message names the offending index.
    const pbxsim::BaseRecord record = pbxsim::defaultBaseRecord();
    for (auto [first, last] : {std::pair {57, 82}, std::pair {94, 115}}) {
        for (int i = first; i <= last; ++i) {
            QVERIFY2(record[i] != 0 && record[i] != 255, qPrintable(QString::number(i)));
            // Each byte is compared only with the previous one in the same range.
            QVERIFY2(i == first || record[i] != record[i - 1], qPrintable(QString::number(i)));
        }
    }
}

void TestRecords::queryAnswers_data()
{
    addFirmwareColumns();
    addShapeColumns();
    QTest::addColumn<int>("kind");
    for (const FirmwareCase& fw : kFirmwares) {
        const Shape shapes[] = {fw.base, fw.terminalAnswer, fw.chargeAnswer};
        // This makes three rows per firmware, 21 in all.
        for (int kind : {Base, Terminal, Charges}) {
            addFirmwareRow(QStringLiteral("%1 %2").arg(fw.version, kKindNames[kind]), fw.version)
                << shapes[kind].packets << shapes[kind].lastControl << kind;
        }
    }
}

void TestRecords::queryAnswers()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, packets);
    QFETCH(int, lastControl);
    QFETCH(int, kind);
    QVERIFY(useRowFirmware());
    // The counters are set before asking, so the charge answer carries known, distinct values.
    const Counters counters = distinctCounters(0x40);
    m_rig->sim.state().units = counters;
    const PbxState& state = m_rig->sim.state();

    const QByteArray queries[] = {kBaseQuery, kTerminalQuery, kChargeQuery};
    QList<ReadMessage> answers;
    QVERIFY(m_rig->ask(queries[kind], &answers));
    // A terminal query gets eight answers, one for each terminal in order; base and charge queries
    // get one each.
    QCOMPARE(answers.size(), kind == Terminal ? 8 : 1);
    for (int i = 0; i < answers.size(); ++i) {
        const ReadMessage& m = answers[i];
        QCOMPARE(m.packets.size(), packets);
        QCOMPARE(m.lastControl, lastControl);
        // The last packet has 131 - lastControl unused bytes of 255, and none when it ends in 131.
        QCOMPARE(m.unused, QByteArray(131 - lastControl, char(255)));
        const QByteArray& p = m.payload;
        switch (kind) {
        case Base:
            // After the header byte the answer is the record's prefix; record bytes 3 and 4 must
            // hold the firmware's major and minor, checked against the row's own split.
            QCOMPARE(p, bytes({23}) + toBytes(state.baseRecord, p.size() - 1));
            QCOMPARE(int(byteAt(p, 1 + 3)), major);
            QCOMPARE(int(byteAt(p, 1 + 4)), minor);
            break;
        case Terminal:
            QCOMPARE(p, bytes({22, i}) + toBytes(state.terminalRecords[i], p.size() - 2));
            break;
        case Charges:
            QCOMPARE(p, bytes({21}) + counterBlock(counters, p.size() - 1));
            break;
        }
    }
    // Every query along the way must have been recognised.
    QCOMPARE(m_rig->sim.unrecognised(), Chunks {});
}

void TestRecords::baseWriteIsKept_data()
{
    addFirmwareRows(&FirmwareCase::base);
}

void TestRecords::baseWriteIsKept()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, packets);
    QFETCH(int, lastControl);
    QVERIFY(useRowFirmware());
    const PbxState before = m_rig->sim.state();
    // Example: 1.97 base is {39, 131}, so 3 * 38 + 3 - 1 = 116 record bytes.
    const int length = payloadSize({packets, lastControl}) - 1;

    // Tries to change the firmware too, which the PBX must refuse.
    const QByteArray written = changed(toBytes(before.baseRecord, length), 0xA5);
    QByteArray answer;
    QVERIFY(m_rig->exchange(baseWrite(written), &answer));
    // Base writes get no acknowledgement, and writes.base counts one accepted write.
    QCOMPARE(answer, QByteArray());
    QCOMPARE(m_rig->sim.state().writes.base, 1);

    QByteArray kept = written;
    // The expected readback is the written bytes with the two firmware bytes restored.
    kept[3] = char(before.baseRecord[3]);
    kept[4] = char(before.baseRecord[4]);
    QList<ReadMessage> answers;
    QVERIFY(m_rig->ask(kBaseQuery, &answers));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].payload, bytes({23}) + kept);
    QCOMPARE(m_rig->sim.firmware().major, major);
    QCOMPARE(m_rig->sim.firmware().minor, minor);
    // What this firmware doesn't know of stays as it was.
    QCOMPARE(toBytes(m_rig->sim.state().baseRecord).sliced(length), toBytes(before.baseRecord).sliced(length));
    // Nothing may have been refused, including the write itself.
    QCOMPARE(m_rig->sim.unrecognised(), Chunks {});
}

void TestRecords::terminalWritesAreKeptAndAcknowledged_data()
{
    addFirmwareRows(&FirmwareCase::terminalWrite);
}

void TestRecords::terminalWritesAreKeptAndAcknowledged()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, packets);
    QFETCH(int, lastControl);
    QVERIFY(useRowFirmware());
    const PbxState before = m_rig->sim.state();
    // Example: 1.93 writes 3 * 7 + 1 - 2 = 20 record bytes, but its answer carries 22.
    const int length = payloadSize({packets, lastControl}) - 2;

    // Different changes per terminal, so records landing on the wrong
    // terminal show.
    QByteArray writes;
    QByteArray acks;
    QList<QByteArray> stored;
    for (int t = 0; t < 8; ++t) {
        const QByteArray full = toBytes(before.terminalRecords[t]);
        const QByteArray written = changed(full.first(length), quint8(0x11 * (t + 1)));
        writes += terminalWrite(t, written);
        acks += terminalAck(t);
        // The expected stored record is the written prefix followed by the untouched tail of the
        // record as it was.
        stored.append(written + full.sliced(length));
    }
    QByteArray answer;
    // All eight writes go out in one exchange, and the answer must be the eight acknowledgements
    // in terminal order.
    QVERIFY(m_rig->exchange(writes, &answer));
    QCOMPARE(answer, acks);
    QCOMPARE(m_rig->sim.state().writes.terminal, 8);

    QList<ReadMessage> answers;
    QVERIFY(m_rig->ask(kTerminalQuery, &answers));
    QCOMPARE(answers.size(), 8);
    for (int t = 0; t < 8; ++t) {
        const QByteArray& p = answers[t].payload;
        // Only as many bytes as the answer carries are compared; for 1.93 this is 22 bytes, the
        // last two unwritten and therefore unchanged.
        QCOMPARE(p, bytes({22, t}) + stored[t].first(p.size() - 2));
        // Including bytes this firmware takes but doesn't send back.
        QCOMPARE(toBytes(m_rig->sim.state().terminalRecords[t]), stored[t]);
    }
    QCOMPARE(m_rig->sim.firmware().major, major);
    QCOMPARE(m_rig->sim.firmware().minor, minor);
    QCOMPARE(m_rig->sim.unrecognised(), Chunks {});
}

void TestRecords::chargeWriteIsKeptAndAcknowledged_data()
{
    addFirmwareRows(&FirmwareCase::chargeWrite);
}

void TestRecords::chargeWriteIsKeptAndAcknowledged()
{
    QFETCH(int, packets);
    QFETCH(int, lastControl);
    QVERIFY(useRowFirmware());
    // The starting units differ from the written ones, so a write that isn't kept would show.
    m_rig->sim.state().units = distinctCounters(0x10);
    const Counters written = distinctCounters(0x80);

    QByteArray answer;
    // Firmware 1.92 to 1.97 write 3 * 42 + 3 = 129 payload bytes, a 128-byte block; 2.00 writes a
    // 16-byte block.
    QVERIFY(m_rig->exchange(chargeWrite(counterBlock(written, payloadSize({packets, lastControl}) - 1)), &answer));
    QCOMPARE(answer, kChargeAck);
    QCOMPARE(m_rig->sim.state().writes.charges, 1);
    // The traffic side reads the same counters the write changed.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(m_rig->traffic.units(k), written[k]);

    QList<ReadMessage> answers;
    QVERIFY(m_rig->ask(kChargeQuery, &answers));
    QCOMPARE(answers.size(), 1);
    // The charge answer's header byte is skipped before the counters are read.
    QCOMPARE(countersIn(answers[0].payload.sliced(1)), written);
    QCOMPARE(m_rig->sim.unrecognised(), Chunks {});
}

// Wrong by a byte or a packet; for terminals also a terminal that doesn't
// exist, and the answer's length where the write's differs from it.
void TestRecords::wrongWriteChangesNothing_data()
{
    addFirmwareColumns();
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("length"); // record bytes after the header
    QTest::addColumn<int>("terminal");
    for (const FirmwareCase& fw : kFirmwares) {
        const int lengths[] = {
            payloadSize(fw.base) - 1, payloadSize(fw.terminalWrite) - 2, payloadSize(fw.chargeWrite) - 1};
        for (int kind : {Base, Terminal, Charges}) {
            // The deltas are one byte and one packet's worth (three bytes) in each direction.
            for (int delta : {-3, -1, 1, 3}) {
                const QString name = QString::asprintf("%s %s %+d bytes", fw.version, kKindNames[kind], delta);
                // Terminal 3 exists; the row that follows uses 8, which is one past the last
                // terminal, 7.
                addFirmwareRow(name, fw.version) << kind << lengths[kind] + delta << 3;
            }
        }
        addFirmwareRow(QStringLiteral("%1 terminal 8").arg(fw.version), fw.version)
            << int(Terminal) << lengths[Terminal] << 8;
        // This row is added only for 1.93, 1.95 and 1.96, where a write of the answer's length
        // must still be refused.
        if (payloadSize(fw.terminalAnswer) != payloadSize(fw.terminalWrite)) {
            addFirmwareRow(QStringLiteral("%1 terminal, answer's length").arg(fw.version), fw.version)
                << int(Terminal) << payloadSize(fw.terminalAnswer) - 2 << 3;
        }
    }
}

void TestRecords::wrongWriteChangesNothing()
{
    QFETCH(int, kind);
    QFETCH(int, length);
    QFETCH(int, terminal);
    QVERIFY(useRowFirmware());
    m_rig->sim.state().units = distinctCounters(0x20);
    const PbxState before = m_rig->sim.state();

    // Each refused write carries the same filler byte; only its length, kind and terminal vary.
    const QByteArray data(length, char(0x5A));
    const QByteArray message = kind == Base ? baseWrite(data)
        : kind == Terminal                  ? terminalWrite(terminal, data)
                                            : chargeWrite(data);
    QByteArray answer;
    QVERIFY(m_rig->exchange(message, &answer));
    QCOMPARE(answer, QByteArray());
    // A refused write gets no answer and appears whole in unrecognised().
    QCOMPARE(m_rig->sim.unrecognised(), Chunks {message});
    const PbxState& after = m_rig->sim.state();
    // units were set before the copy, so a write that changed any counter would show here.
    QCOMPARE(after.writes, before.writes);
    QCOMPARE(after.baseRecord, before.baseRecord);
    QCOMPARE(after.terminalRecords, before.terminalRecords);
    QCOMPARE(after.units, before.units);
}

// The call's units carry terminal 22's counter past a byte boundary.
void TestRecords::callChargesShowInChargeAnswer_data()
{
    addFirmwareRows(&FirmwareCase::chargeWrite);
}

void TestRecords::callChargesShowInChargeAnswer()
{
    QFETCH(int, packets);
    QFETCH(int, lastControl);
    QVERIFY(useRowFirmware());
    const int chargeBlock = payloadSize({packets, lastControl}) - 1;
    m_rig->traffic.setTiming({50, 50, 50, 50});
    m_rig->traffic.setUnitIntervalMs(100);
    // Only the count matters here, not how long the call took.
    m_rig->traffic.setSpeed(10);

    Counters written = distinctCounters(0x30);
    // Low byte 0xFF and high byte 0, so any added unit must change both bytes.
    written[1] = 0x00FF;
    QByteArray answer;
    QVERIFY(m_rig->exchange(chargeWrite(counterBlock(written, chargeBlock)), &answer));
    QCOMPARE(answer, kChargeAck);

    QSignalSpy finished(&m_rig->traffic, &pbxsim::CallTraffic::scriptFinished);
    // playScript must return a nonzero id, and the finished signal's first argument must match it.
    const int id = m_rig->traffic.playScript(QStringLiteral("0 out 22 via 1 dial 0301 pulse talk 0.5"));
    QVERIFY(id != 0);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.last().at(0).toInt(), id);

    QList<ReadMessage> answers;
    QVERIFY(m_rig->ask(kChargeQuery, &answers));
    QCOMPARE(answers.size(), 1);
    const Counters read = countersIn(answers[0].payload.sliced(1));
    // Only counter 1 may grow, and it must equal what traffic reports; every other counter stays
    // as written.
    QVERIFY2(read[1] > written[1], qPrintable(QString::number(read[1])));
    QCOMPARE(read[1], m_rig->traffic.units(1));
    for (int k : {0, 2, 3, 4, 5, 6, 7})
        QCOMPARE(read[k], written[k]);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "test_pbxsim_records.moc"
