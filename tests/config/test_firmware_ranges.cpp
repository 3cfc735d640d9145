// Every firmware row against the record codecs: the fields a firmware reads
// lie within what it is written and what it answers, so a record written
// under a firmware comes back from it as it went out.
#include "firmware_ranges.h"
#include "base_record_codec.h"
#include "record_numbers.h"
#include "terminal_record_codec.h"

#include <QTest>
#include <algorithm>

using namespace tarvo;

namespace {

// A message's payload: of each packet as many bytes as its control byte says.
std::vector<std::uint8_t> payload(const std::vector<Packet>& packets)
{
    std::vector<std::uint8_t> out;
    for (const Packet& p : packets) {
        const std::size_t n = p[0] > 128 ? p[0] - 128u : 3u;
        out.insert(out.end(), p.begin() + 1, p.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

// A record as the PBX sends it back: the first `n` bytes of what it was
// written, nothing beyond.
template <typename Roh>
Roh zurueck(const std::vector<std::uint8_t>& written, std::size_t skip, std::size_t n)
{
    Roh out{};
    std::copy_n(written.begin() + static_cast<std::ptrdiff_t>(skip), n, out.begin());
    return out;
}

// Every field set, so each byte a firmware might read holds something.
TerminalRecord terminal(std::uint8_t art, std::uint8_t modus)
{
    TerminalRecord k;
    k.amt = 2;
    k.dienst = 3;
    k.gebimp = true;
    k.spa = true;
    k.pin = QStringLiteral("1234");
    k.uml_art = art;
    k.uml_ziel = 4;
    k.uml_nummer = art == kUmlExtern ? QStringLiteral("0301234") : QString();
    k.uml_modus = modus;
    k.ankl_eg = 0x81;
    k.ankl_msn = 0x42;
    k.ankl_msn_tfe = 0x24;
    return k;
}

// A base record written under `firmware` and read back from it.
BaseRecord baseRoundTrip(const BaseRecord& fields, int firmware)
{
    const BaseRecordBytes record = encodeBaseRecord(fields, BaseRecordBytes{});
    const auto written = payload(baseRecordPackets(record, firmware));
    const auto back = zurueck<BaseRecordBytes>(written, 1, firmwareRange(firmware).baseRecordBytes);
    return decodeBaseRecord(back, firmware, BaseRecord{});
}

// A terminal record written under `firmware` and read back from it.
TerminalRecord terminalRoundTrip(const TerminalRecord& fields, int firmware)
{
    const FirmwareRange& stand = firmwareRange(firmware);
    const auto written = payload(terminalRecordPackets(encodeTerminalRecord(fields), 0, firmware));
    return decodeTerminalRecord(
        zurueck<TerminalRecordBytes>(written, 2, std::min(stand.terminalWriteBytes, stand.terminalAnswerBytes)),
        firmware);
}

} // namespace

Q_DECLARE_METATYPE(tarvo::TerminalRecord)

class TestFirmwareStaende : public QObject {
    Q_OBJECT

private slots:
    void baseRecordComesBack_data()
    {
        QTest::addColumn<int>("firmware");
        for (const FirmwareRange& s : kFirmwareRanges)
            QTest::newRow(qPrintable(QStringLiteral("from %1").arg(s.from))) << s.from;
    }

    void baseRecordComesBack()
    {
        QFETCH(int, firmware);
        const FirmwareRange& stand = firmwareRange(firmware);
        BaseRecordBytes record;
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(i + 1);
        BaseRecord before;
        before.moh_port = 200;

        const auto written = payload(baseRecordPackets(record, firmware));
        QCOMPARE(written.size(), 1 + stand.baseRecordBytes);
        QCOMPARE(int(written[0]), 9);
        const BaseRecordBytes back = zurueck<BaseRecordBytes>(written, 1, stand.baseRecordBytes);
        QCOMPARE(decodeBaseRecord(back, firmware, before), decodeBaseRecord(record, firmware, before));
    }

    void terminalRecordComesBack_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<TerminalRecord>("fields");
        const struct {
            const char* name;
            TerminalRecord fields;
        } forwardings[] = {
            {"external", terminal(kUmlExtern, kUmlSofort)},
            {"on busy", terminal(kUmlIntern, kUmlBesetzt)},
            {"after 5 rings", terminal(kUmlIntern, 5)},
        };
        for (const FirmwareRange& s : kFirmwareRanges) {
            for (const auto& f : forwardings)
                QTest::newRow(qPrintable(QStringLiteral("from %1, %2").arg(s.from).arg(QLatin1String(f.name))))
                    << s.from << f.fields;
        }
    }

    void terminalRecordComesBack()
    {
        QFETCH(int, firmware);
        QFETCH(TerminalRecord, fields);
        const FirmwareRange& stand = firmwareRange(firmware);
        const TerminalRecordBytes record = encodeTerminalRecord(fields);

        const auto written = payload(terminalRecordPackets(record, 3, firmware));
        QCOMPARE(written.size(), 2 + stand.terminalWriteBytes);
        QCOMPARE(int(written[0]), 7);
        QCOMPARE(int(written[1]), 3);
        const TerminalRecordBytes back = zurueck<TerminalRecordBytes>(written, 2, std::min(stand.terminalWriteBytes, stand.terminalAnswerBytes));
        QCOMPARE(decodeTerminalRecord(back, firmware), decodeTerminalRecord(record, firmware));
    }

    // The check a dialog makes before it takes a number over accepts exactly
    // the characters that come back from the PBX as typed (a letter's case
    // aside: the PBX keeps the digit), under every firmware: MSNs (the last
    // one too), call forwarding numbers and PINs.
    void numberCheckAcceptsWhatComesBack_data()
    {
        QTest::addColumn<int>("firmware");
        for (const FirmwareRange& s : kFirmwareRanges)
            QTest::newRow(qPrintable(QStringLiteral("from %1").arg(s.from))) << s.from;
    }

    void numberCheckAcceptsWhatComesBack()
    {
        QFETCH(int, firmware);
        for (char16_t u = 0x20; u < 0x7F; ++u) {
            const QChar c(u);
            // Between digits, so a character that vanishes shows.
            const QString number = QStringLiteral("1") + c + QStringLiteral("2");
            const QString pin = QStringLiteral("1") + c + QStringLiteral("23");

            BaseRecord base;
            base.msn.fill(number);
            const BaseRecord baseBack = baseRoundTrip(base, firmware);
            TerminalRecord terminal;
            terminal.uml_art = kUmlExtern;
            terminal.uml_nummer = number;
            terminal.pin = pin;
            const TerminalRecord terminalBack = terminalRoundTrip(terminal, firmware);

            const struct {
                const char* field;
                QString typed;
                QString back;
                DigitField digits;
            } fields[] = {
                {"MSN 0", number, baseBack.msn.front(), DigitField::Number},
                {"MSN 9", number, baseBack.msn.back(), DigitField::Number},
                {"forwarding number", number, terminalBack.uml_nummer, DigitField::Number},
                {"PIN", pin, terminalBack.pin, DigitField::Pin},
            };
            for (const auto& f : fields) {
                const bool accepted = numberProblem(QStringLiteral("x"), f.typed, 10, f.digits).isEmpty();
                const bool comesBack = f.back == f.typed.toUpper();
                QVERIFY2(accepted == comesBack, qPrintable(QStringLiteral("%1 \"%2\" comes back as \"%3\", %4")
                                                               .arg(QLatin1String(f.field), f.typed, f.back,
                                                                    accepted ? QStringLiteral("accepted")
                                                                             : QStringLiteral("refused"))));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFirmwareStaende)
#include "test_firmware_ranges.moc"
