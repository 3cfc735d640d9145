// The record codecs: bytes to fields and back, with literal bytes.
#include "fake_serial_device.h"
#include "base_record_codec.h"
#include "terminal_record_codec.h"
#include "msn_codec.h"

#include <QTest>

using namespace tarvo;
using tarvo::test::bytes;

// Registers TerminalRecord so it can serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(tarvo::TerminalRecord)

namespace {

// Turns a byte literal into the vector type the digit codecs take and return, so the two can be
// compared.
std::vector<std::uint8_t> vec(const QByteArray& b)
{
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// The record starts zeroed, so a shorter input (a truncated received record) leaves its tail at
// zero.
TerminalRecordBytes egRoh(const QByteArray& b)
{
    TerminalRecordBytes r{};
    std::copy(b.begin(), b.end(), r.begin());
    return r;
}

// Builds the expected field values in the argument order used by the rows below.
TerminalRecord eg(std::uint8_t amt, std::uint8_t dienst, bool gebimp, bool spa, std::uint8_t ziel,
            const QString& nummer, const QString& pin, std::uint8_t art, std::uint8_t modus,
            std::uint8_t anklEg, std::uint8_t anklMsn, std::uint8_t anklMsnTfe)
{
    TerminalRecord k;
    k.amt = amt;
    k.dienst = dienst;
    k.gebimp = gebimp;
    k.spa = spa;
    k.uml_ziel = ziel;
    k.uml_nummer = nummer;
    k.pin = pin;
    k.uml_art = art;
    k.uml_modus = modus;
    k.ankl_eg = anklEg;
    k.ankl_msn = anklMsn;
    k.ankl_msn_tfe = anklMsnTfe;
    return k;
}

// Terminal records as sent. Offsets: 0 amt, 1 dienst, 2 target, 3 charge
// pulses, 4-5 PIN, 6-15 number, 16 spa, 17 ankl_eg, 18 unused, 19-20 ankl_msn
// and its door intercom, 21 number length, 22 busy target, 23-24 after-rings.
const QByteArray kExtern = bytes({2, 3, 1, 1, 0x21, 0x43, 0x10, 0x32, 0x54, 0xF6, 255, 255, 255, 255,
                                  255, 255, 1, 9, 255, 4, 5, 7, 0, 0, 0});
// Byte 2 = 23 is terminal index 2 (23 - 21). Bytes 23 and 24 = 3 and 5 read as index + 1 and five
// rings, hence kind 2, mode 5. PIN bytes 0x05 0x87 read low nibble first as "5078".
const QByteArray kNachRufen = bytes({0, 0, 23, 0, 0x05, 0x87, 255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 0, 0, 255, 0, 0, 0, 0, 3, 5});
// Byte 2 = 26 and busy byte 22 = 6 both point to index 5 (26 - 21, 6 - 1), and this decodes as
// mode 2.
const QByteArray kBesetzt = bytes({1, 0, 26, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 0, 0, 255, 0, 0, 0, 6, 0, 0});
// Internal forwarding at the ends: at once to the first and to the last
// terminal, after the fewest rings to the first, after the most to the
// last, on busy to the first.
const QByteArray kSofortErstes = bytes({0, 0, 21, 0, 0x21, 0x43, 255, 255, 255, 255, 255, 255, 255, 255,
                                        255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0});
// 28 - 21 = 7, the last terminal index.
const QByteArray kSofortLetztes = bytes({0, 0, 28, 0, 0x21, 0x43, 255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0});
// Byte 23 = 1 names index 0 (1 - 1), and byte 24 gives the 3 rings that become the mode.
const QByteArray kNachDreiRufen = bytes({0, 0, 21, 0, 0x21, 0x43, 255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 0, 0, 255, 0, 0, 0, 0, 1, 3});
// Byte 23 = 8 names index 7, and 10 rings become mode 10.
const QByteArray kNachZehnRufen = bytes({0, 0, 28, 0, 0x21, 0x43, 255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 0, 0, 255, 0, 0, 0, 0, 8, 10});
// Busy byte 22 = 1 names index 0, decoded as mode 2.
const QByteArray kBesetztErstes = bytes({0, 0, 21, 0, 0x21, 0x43, 255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 0, 0, 255, 0, 0, 0, 1, 0, 0});
// Byte 2 = 0 means no forwarding, decoded as kind 0 with mode 1.
const QByteArray kAus = bytes({4, 5, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0});

} // namespace

class TestConfigCodecs : public QObject {
    Q_OBJECT

private slots:
    // Digits are packed two per byte, low nibble first, with 0xF as filler. With removeFiller set
    // the fillers are dropped; without it they appear as 'F'. Nibbles 10 to 14 become the letters
    // A to E.
    void digitsFromBytes_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("removeFiller");
        QTest::addColumn<QString>("digits");
        QTest::newRow("MSN") << bytes({0x21, 0x43, 0xF5, 0xFF, 0xFF}) << true << "12345";
        QTest::newRow("byte below 16") << bytes({0x05}) << true << "50";
        QTest::newRow("nibbles 10 to 14") << bytes({0xBA, 0xDC, 0xFE}) << true << "ABCDE";
        QTest::newRow("empty MSN") << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) << true << "";
        QTest::newRow("PIN keeps its fillers") << bytes({0x21, 0xF3}) << false << "123F";
        QTest::newRow("PIN byte below 16") << bytes({0x05, 0x87}) << false << "5078";
    }

    void digitsFromBytes()
    {
        QFETCH(QByteArray, wire);
        QFETCH(bool, removeFiller);
        QFETCH(QString, digits);
        const auto v = vec(wire);
        QCOMPARE(decodeDigits(v, removeFiller), digits);
    }

    // Encoding packs the digits low nibble first and pads with 0xF up to the given width. Digits
    // past the width are dropped: twelve digits into five bytes keep the first ten.
    void digitsToBytes_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("MSN") << "12345" << bytes({0x21, 0x43, 0xF5, 0xFF, 0xFF});
        QTest::newRow("empty MSN") << "" << bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        QTest::newRow("too long: the rest is dropped") << "123456789012" << bytes({0x21, 0x43, 0x65, 0x87, 0x09});
        QTest::newRow("letters") << "ABCDE" << bytes({0xBA, 0xDC, 0xFE, 0xFF, 0xFF});
        QTest::newRow("forwarding number") << "0123456"
                                           << bytes({0x10, 0x32, 0x54, 0xF6, 255, 255, 255, 255, 255, 255});
    }

    void digitsToBytes()
    {
        QFETCH(QString, digits);
        QFETCH(QByteArray, wire);
        // The width passed to encodeDigits is the length of the expected bytes.
        QCOMPARE(encodeDigits(digits, std::size_t(wire.size())), vec(wire));
    }

    // The version is in hundredths: 192 gives "1.92", and 105 keeps its zero as "1.05".
    void firmwareText_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.92") << 192 << "1.92";
        QTest::newRow("2.00") << 200 << "2.00";
        QTest::newRow("1.05") << 105 << "1.05";
    }

    void firmwareText()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        QCOMPARE(firmware_text(version), text);
    }

    // Filling with 0x77 makes any field read from an unset byte show up. MSNs take five bytes each
    // from offset 6, so MSN 9 starts at 51. The MSN terminals run from 83 to 92, and byte 93 holds
    // the music-on-hold port.
    void baseRecordFields()
    {
        BaseRecordBytes r;
        r.fill(0x77);
        r[0] = 2;
        r[2] = 0;
        r[3] = 2;
        r[4] = 0;
        r[5] = 24;
        const std::uint8_t msn0[] = {0x21, 0x43, 0xF5, 0xFF, 0xFF};
        const std::uint8_t msn9[] = {0x90, 0xFF, 0xFF, 0xFF, 0xFF};
        std::copy(std::begin(msn0), std::end(msn0), r.begin() + 6);
        std::copy(std::begin(msn9), std::end(msn9), r.begin() + 51);
        r[56] = 0;
        r[83] = 0x81;
        r[92] = 0x02;
        r[93] = 8;

        // The third argument supplies the starting field values. Fields this firmware's record
        // lacks keep those values.
        const BaseRecord k = decodeBaseRecord(r, 200, BaseRecord{});
        QVERIFY(k.anschluss);
        QVERIFY(!k.protokoll_dss1);
        // Wire 24 becomes index 3 (24 - 21).
        QCOMPARE(k.tfe_eg, std::uint8_t(3));
        QCOMPARE(k.msn[0], QStringLiteral("12345"));
        // An MSN of all 0x77 bytes has no filler nibbles, so all ten digits come through.
        QCOMPARE(k.msn[1], QStringLiteral("7777777777"));
        QCOMPARE(k.msn[9], QStringLiteral("09"));
        QVERIFY(!k.moh_intern);
        QCOMPARE(k.msn_eg[0], std::uint8_t(0x81));
        QCOMPARE(k.msn_eg[1], std::uint8_t(0x77));
        QCOMPARE(k.msn_eg[9], std::uint8_t(0x02));
        QCOMPARE(k.moh_port, std::uint8_t(8));

        // Before 1.93 the record has no music-on-hold port: it stays as it was.
        BaseRecord before;
        before.moh_port = 5;
        // The port byte is read from 1.93 on; at 1.92 the given value 5 survives.
        QCOMPARE(decodeBaseRecord(r, 192, before).moh_port, std::uint8_t(5));
        QCOMPARE(decodeBaseRecord(r, 193, before).moh_port, std::uint8_t(8));
    }

    // Edited fields land on their bytes; every other byte goes back as received.
    void baseRecordWrittenOverReceived()
    {
        // Setting each byte to its own index makes any byte that is moved or wrongly changed
        // visible.
        BaseRecordBytes r;
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>(i);
        r[0] = 7;
        r[5] = 22;
        std::fill(r.begin() + 6, r.begin() + 56, 0xFF);
        const std::uint8_t msn0[] = {0x21, 0x43, 0xF5, 0xFF, 0xFF};
        std::copy(std::begin(msn0), std::end(msn0), r.begin() + 6);
        // The decoded record is edited, and only the bytes of the edited fields may differ from r.
        BaseRecord k = decodeBaseRecord(r, 200, BaseRecord{});
        k.protokoll_dss1 = false;
        k.tfe_eg = 0;
        k.msn[3] = QStringLiteral("0891");
        k.moh_intern = false;
        k.msn_eg[2] = 0xF0;
        k.moh_port = 0;

        BaseRecordBytes expected = r;
        // Byte 0, received as 7, goes back as 1.
        expected[0] = 1;
        expected[2] = 0;
        // Index 0 is written as 21 + 0.
        expected[5] = 21;
        const std::uint8_t msn3[] = {0x80, 0x19, 0xFF, 0xFF, 0xFF};
        // MSN 3 starts at 6 + 3×5 = 21. "0891" packs low nibble first as 0x80 0x19 and is padded
        // with 0xFF.
        std::copy(std::begin(msn3), std::end(msn3), expected.begin() + 21);
        expected[56] = 0;
        // MSN terminal 2 sits at 83 + 2 = 85.
        expected[85] = 0xF0;
        expected[93] = 0;
        QCOMPARE(encodeBaseRecord(k, r), expected);
    }

    // Wire values from 21 up are read as 21 + index. Smaller values are taken as the index itself,
    // so they come back shifted: 5 reads as 5 and is written as 26.
    void doorIntercomTerminal_data()
    {
        QTest::addColumn<int>("wire");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("wireBack");
        QTest::newRow("terminal 23") << 23 << 2 << 23;
        QTest::newRow("terminal 21") << 21 << 0 << 21;
        QTest::newRow("5 taken as an index") << 5 << 5 << 26;
        QTest::newRow("0 taken as an index") << 0 << 0 << 21;
    }

    void doorIntercomTerminal()
    {
        QFETCH(int, wire);
        QFETCH(int, index);
        QFETCH(int, wireBack);
        BaseRecordBytes r{};
        r[5] = static_cast<std::uint8_t>(wire);
        const BaseRecord k = decodeBaseRecord(r, 200, BaseRecord{});
        QCOMPARE(int(k.tfe_eg), index);
        QCOMPARE(int(encodeBaseRecord(k, r)[5]), wireBack);
    }

    // writesBack is false where decoding drops information, so encoding the fields cannot
    // reproduce the bytes.
    void terminalRecord_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<TerminalRecord>("fields");
        QTest::addColumn<bool>("writesBack");
        QTest::newRow("external forwarding")
            << kExtern << 200 << eg(2, 3, true, true, 0, "0123456", "1234", 1, 1, 9, 4, 5) << true;
        QTest::newRow("internal after 5 rings, 2.00")
            << kNachRufen << 200 << eg(0, 0, false, false, 2, "", "5078", 2, 5, 0, 0, 0) << true;
        QTest::newRow("internal on busy, 2.00")
            << kBesetzt << 200 << eg(1, 0, false, false, 5, "", "0000", 2, 2, 0, 0, 0) << true;
        QTest::newRow("internal to 21 at once, 2.00")
            << kSofortErstes << 200 << eg(0, 0, false, false, 0, "", "1234", 2, 1, 0, 0, 0) << true;
        QTest::newRow("internal to 28 at once, 2.00")
            << kSofortLetztes << 200 << eg(0, 0, false, false, 7, "", "1234", 2, 1, 0, 0, 0) << true;
        QTest::newRow("internal to 21 after 3 rings, 2.00")
            << kNachDreiRufen << 200 << eg(0, 0, false, false, 0, "", "1234", 2, 3, 0, 0, 0) << true;
        QTest::newRow("internal to 28 after 10 rings, 2.00")
            << kNachZehnRufen << 200 << eg(0, 0, false, false, 7, "", "1234", 2, 10, 0, 0, 0) << true;
        QTest::newRow("internal to 21 on busy, 2.00")
            << kBesetztErstes << 200 << eg(0, 0, false, false, 0, "", "1234", 2, 2, 0, 0, 0) << true;
        QTest::newRow("no forwarding")
            << kAus << 200 << eg(4, 5, false, false, 0, "", "0000", 0, 1, 0, 0, 0) << true;
        // 29 lies past terminal 28 and decodes as no forwarding.
        QByteArray noTerminal = kAus;
        noTerminal[2] = 29;
        QTest::newRow("byte 2 beyond terminal 28")
            << noTerminal << 200 << eg(4, 5, false, false, 0, "", "0000", 0, 1, 0, 0, 0) << false;
        // Firmware 1.96 ignores bytes 23 and 24, so the mode falls back to 1.
        QTest::newRow("after-rings bytes unknown to 1.96")
            << kNachRufen << 196 << eg(0, 0, false, false, 2, "", "5078", 2, 1, 0, 0, 0) << false;
        // Below 1.94 the ankl_msn bytes are not decoded and stay 0.
        QTest::newRow("ankl_msn unknown to 1.93")
            << kExtern << 193 << eg(2, 3, true, true, 0, "0123456", "1234", 1, 1, 9, 0, 0) << false;
        // At 1.92 neither spa nor ankl_eg is read.
        QTest::newRow("spa unknown to 1.92")
            << kExtern << 192 << eg(2, 3, true, false, 0, "0123456", "1234", 1, 1, 0, 0, 0) << false;
    }

    // Without received bytes to start from, encoding must rebuild the record from the fields
    // alone.
    void terminalRecord()
    {
        QFETCH(QByteArray, wire);
        QFETCH(int, firmware);
        QFETCH(TerminalRecord, fields);
        QFETCH(bool, writesBack);
        QCOMPARE(decodeTerminalRecord(egRoh(wire), firmware), fields);
        if (writesBack)
            QCOMPARE(encodeTerminalRecord(fields), egRoh(wire));
    }

    // Rows for encoding without received bytes, with the exact bytes expected.
    void terminalWritten_data()
    {
        QTest::addColumn<TerminalRecord>("fields");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("short PIN")
            << eg(0, 0, false, false, 0, "", "12", 0, 1, 0, 0, 0)
            << bytes({0, 0, 0, 0, 0x21, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                      0, 0, 255, 0, 0, 0, 0, 0, 0});
        QTest::newRow("number beyond 20 digits")
            << eg(0, 0, false, false, 0, "1234567890123456789012", "", 1, 1, 0, 0, 0)
            << bytes({0, 0, 1, 0, 0, 0, 0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x43, 0x65, 0x87, 0x09,
                      0, 0, 255, 0, 0, 20, 0, 0, 0});
        QTest::newRow("unknown forwarding kind")
            << eg(1, 1, true, false, 3, "123", "9999", 3, 1, 0, 0, 0)
            << bytes({1, 1, 0, 1, 0x99, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      0, 0, 255, 0, 0, 0, 0, 0, 0});
    }

    void terminalWritten()
    {
        QFETCH(TerminalRecord, fields);
        QFETCH(QByteArray, wire);
        QCOMPARE(encodeTerminalRecord(fields), egRoh(wire));
    }

    // What the firmware sends but the program does not decode goes back as
    // it came, unless the record now sets it.
    void terminalWrittenBack_data()
    {
        // Encoding starts from the received bytes and the firmware version, which together decide
        // which bytes may be overwritten.
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<TerminalRecord>("fields");
        QTest::addColumn<QByteArray>("wire");
        const TerminalRecord aus = eg(4, 5, false, false, 0, "", "0000", 0, 1, 0, 0, 0);
        const TerminalRecord nachRufen = eg(4, 5, false, false, 2, "", "0000", 2, 5, 0, 0, 0);
        // Forwarding off in byte 2, yet on busy to 27 and after 5 rings to 23.
        const QByteArray bedingungen = bytes({4, 5, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255,
                                              255, 255, 0, 0, 255, 0, 0, 0, 7, 3, 5});
        // Only 22 bytes are received, and the rest reads as zero. Bytes 19 and 20 are unknown to
        // 1.93, so they go back as received even though the record has zeros there.
        QTest::newRow("ankl_msn kept by 1.93")
            << 193 << kExtern.left(22) << eg(2, 3, true, true, 0, "0123456", "1234", 1, 1, 9, 0, 0) << kExtern;
        // At 1.94 the conditions in bytes 22 to 24 are not read, so switched-off forwarding leaves
        // them as they came.
        QTest::newRow("conditions kept by 1.94") << 194 << bedingungen << aus << bedingungen;
        // Choosing after-rings to index 2 sets byte 2 to 23 and clears the busy byte 22, while
        // bytes 23 and 24 stay.
        QTest::newRow("condition chosen for 1.94")
            << 194 << bedingungen << nachRufen
            << bytes({4, 5, 23, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0,
                      0, 3, 5});
        // From 2.00 the conditions are part of the record, so forwarding off clears bytes 22 to
        // 24.
        QTest::newRow("conditions switched off by 2.00") << 200 << bedingungen << aus << kAus;
        // Byte 18 is written as 255 and byte 21 as the number's length, whatever was received in
        // those bytes.
        QByteArray nummerLaenge = kExtern;
        nummerLaenge[18] = 0;
        nummerLaenge[21] = 9;
        QTest::newRow("bytes 18 and 21 by the rule")
            << 194 << nummerLaenge << eg(2, 3, true, true, 0, "0123456", "1234", 1, 1, 9, 4, 5) << kExtern;
    }

    void terminalWrittenBack()
    {
        QFETCH(int, firmware);
        QFETCH(QByteArray, received);
        QFETCH(TerminalRecord, fields);
        QFETCH(QByteArray, wire);
        // The three-argument form merges the fields into the received bytes.
        QCOMPARE(encodeTerminalRecord(fields, egRoh(received), firmware), egRoh(wire));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestConfigCodecs)
#include "test_config_codecs.moc"
