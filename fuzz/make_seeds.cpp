// Writes the seed corpus: valid messages of every type, every diagnostic
// event and every firmware range, made with the program's own encoders and
// protocol tables. Run it again after adding a message type, an event or a
// firmware range:  build-fuzz/fuzz/fuzz_make_seeds fuzz/corpus
#include "base_record_codec.h"
#include "charge_codec.h"
#include "decoder_choice.h"
#include "diag_events.h"
#include "message_packets.h"
#include "message_types.h"
#include "terminal_record_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <vector>

using namespace tarvo;
using tarvo::fuzz::Decoder;

namespace {

// The payload is split into packets the way the program sends a message, so each seed is a message
// the receiver can reassemble.
QByteArray framed(const std::vector<std::uint8_t>& payload)
{
    QByteArray out;
    for (const Packet& p : messagePackets(payload))
        out += toByteArray(p);
    return out;
}

QByteArray onePacket(std::uint8_t type, std::uint8_t b2 = 0, std::uint8_t b3 = 0)
{
    // A lone packet holds the fixed first byte, the message type and two data bytes.
    return toByteArray(Packet{129, type, b2, b3});
}

// A base record of this firmware, with a few fields set.
BaseRecordBytes baseRecordOf(int firmware)
{
    // The firmware goes into bytes 3 and 4 as hundreds and remainder, so 192 becomes 1 and 92. The
    // fields below are then encoded on top of these bytes.
    BaseRecordBytes raw{};
    raw[3] = static_cast<std::uint8_t>(firmware / 100);
    raw[4] = static_cast<std::uint8_t>(firmware % 100);
    BaseRecord fields;
    fields.protokoll_dss1 = true;
    fields.tfe_eg = 3;
    fields.msn[0] = QStringLiteral("1234567");
    fields.msn[1] = QStringLiteral("89");
    fields.moh_port = 2;
    fields.msn_eg = {1, 2, 4, 8, 16, 32, 64, 128, 255, 0};
    return encodeBaseRecord(fields, raw);
}

// Terminal t's record, forwarding in a different way for each terminal.
TerminalRecordBytes terminalRecordOf(int t)
{
    // Each field follows t, so the terminals differ. For t = 2 the PIN is 1222, uml_art is
    // kUmlIntern and uml_modus is kUmlBesetzt; t = 3 gets kUmlIntern with mode 5; every other
    // terminal gets kUmlSofort.
    TerminalRecord k;
    k.amt = static_cast<std::uint8_t>(t % 5);
    k.dienst = static_cast<std::uint8_t>(t % 6);
    k.gebimp = t % 2 == 0;
    k.spa = t % 3 == 0;
    k.pin = QStringLiteral("%1").arg(1000 + t * 111);
    k.ankl_eg = static_cast<std::uint8_t>(t);
    k.ankl_msn = static_cast<std::uint8_t>(t + 1);
    const std::uint8_t ways[] = {kUmlAus, kUmlExtern, kUmlIntern, kUmlIntern};
    k.uml_art = ways[t % 4];
    k.uml_nummer = QStringLiteral("0301234%1").arg(t);
    k.uml_ziel = static_cast<std::uint8_t>((t + 1) % kTerminals);
    k.uml_modus = t == 2 ? kUmlBesetzt : t == 3 ? 5 : kUmlSofort;
    return encodeTerminalRecord(k);
}

std::vector<std::uint8_t> withHead(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> data,
                                   std::size_t length)
{
    // The head bytes come first, then the first length bytes of data; length must not exceed
    // data's size.
    std::vector<std::uint8_t> out(head);
    out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

ChargeBytes chargeBytes()
{
    // These are boundary values for 16-bit counters, each stored low byte first, so 256 becomes
    // 0x00, 0x01 and 65535 becomes 0xff, 0xff.
    const UnitCounters counters{0, 1, 255, 256, 1000, 65535, 42, 7};
    ChargeBytes d{};
    for (std::size_t k = 0; k < counters.size(); ++k) {
        d[2 * k] = static_cast<std::uint8_t>(counters[k] & 0xff);
        d[2 * k + 1] = static_cast<std::uint8_t>(counters[k] >> 8);
    }
    return d;
}

std::vector<std::uint8_t> chargeAnswer(std::size_t length)
{
    const ChargeBytes d = chargeBytes();
    // The answer is type 21 and the counter bytes, then resized to the range's answer length. A
    // longer answer is padded with zeros, and a shorter one cuts the counters off.
    std::vector<std::uint8_t> payload{21};
    payload.insert(payload.end(), d.begin(), d.end());
    payload.resize(1 + length, 0);
    return payload;
}

bool write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    // A failed open or a short write is reported with the file's path and returns false, which
    // makes the run fail; the caller still writes the remaining seeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// Receiver seeds: two bytes that seed how the stream arrives, then the stream.
bool writeReceiverSeeds(const QDir& dir)
{
    bool ok = true;
    std::uint8_t arrival = 0;
    // Each seed takes the next arrival number as its two seed bytes, the second multiplied by 37
    // and cut to eight bits, so seed 7 starts 7, 3. Writing the write call before the && keeps one
    // failure from skipping the later seeds.
    const auto seed = [&](const QString& name, const QByteArray& stream) {
        QByteArray input;
        input += static_cast<char>(arrival);
        input += static_cast<char>(arrival * 37);
        ok = write(dir, name, input + stream) && ok;
        ++arrival;
    };

    for (const MessageType& row : kMessageTypes) {
        // Only one-packet types get a lone-packet seed; the type 204 answer follows as a framed
        // message.
        if (row.kind != MessageKind::OnePacket)
            continue;
        seed(QStringLiteral("message_%1").arg(row.type), onePacket(row.type, 2, 0));
    }
    seed(QStringLiteral("message_204_day_night_answer"), framed({204, 8, 7, 1}));
    seed(QStringLiteral("message_unknown"), onePacket(99));

    for (const DiagEventRow& row : kDiagEvents) {
        // There is one diagnostic message per event code in the table, each followed by the same
        // four bytes.
        const auto code = static_cast<std::uint8_t>(row.code);
        seed(QStringLiteral("diag_%1").arg(code), framed({221, code, 1, 3, 1, 0}));
    }
    // A whole outgoing call: line seized, digits dialled, line released.
    seed(QStringLiteral("diag_call"), framed({221, 4, 1, 0, 1, 0}) + framed({221, 2, 0, 1, 1, 0})
                                          + framed({221, 5, 1, 0, 3, 0}) + framed({221, 6, 0, 0, 7, 0})
                                          + framed({221, 2, 0, 1, 0, 0}) + framed({221, 4, 1, 0, 0, 0}));

    // Each firmware range gets one stream: the base record answer (type 23), every terminal's
    // answer (type 22 with its index) and the charge answer, each cut to that range's answer
    // length. Range and firmware come from the same choice the decoder fuzzer makes.
    for (std::uint8_t r = 0; r < fuzz::kRangeCount; ++r) {
        const fuzz::DecoderChoice choice = fuzz::decoderChoice(fuzz::decoderChoiceByte(Decoder::BaseRecord, r));
        const int firmware = choice.firmware();
        const BaseRecordBytes base = baseRecordOf(firmware);
        QByteArray stream = framed(withHead({23}, base, choice.range.baseRecordBytes));
        for (int t = 0; t < kTerminals; ++t)
            stream += framed(withHead({22, static_cast<std::uint8_t>(t)}, terminalRecordOf(t),
                                      choice.range.terminalAnswerBytes));
        stream += framed(chargeAnswer(choice.range.chargeAnswerBytes));
        // Range 0 is named after 192, because firmware() maps a range starting at 0 to that
        // number.
        seed(QStringLiteral("records_fw%1").arg(firmware), stream);
    }
    return ok;
}

// Decoder seeds: the byte that picks decoder and firmware, then a record.
bool writeDecoderSeeds(const QDir& dir)
{
    bool ok = true;
    const ChargeBytes charges = chargeBytes();
    // Each range gets three inputs, each led by the choice byte that makes fuzz_decoders pick that
    // decoder on that range.
    for (std::uint8_t r = 0; r < fuzz::kRangeCount; ++r) {
        const auto choose = [r](Decoder d) { return fuzz::decoderChoiceByte(d, r); };
        const fuzz::DecoderChoice choice = fuzz::decoderChoice(choose(Decoder::BaseRecord));
        const int firmware = choice.firmware();
        const BaseRecordBytes base = baseRecordOf(firmware);
        // One terminal's record serves every range: terminal 3, with kUmlIntern forwarding in mode
        // 5.
        const TerminalRecordBytes terminal = terminalRecordOf(3);
        const auto seed = [&](const char* kind, Decoder d, std::span<const std::uint8_t> record, std::size_t n) {
            const std::vector<std::uint8_t> bytes = withHead({choose(d)}, record, n);
            ok = write(dir, QStringLiteral("%1_fw%2").arg(QLatin1String(kind)).arg(firmware),
                       QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())))
                && ok;
        };
        seed("base", Decoder::BaseRecord, base, choice.range.baseRecordBytes);
        seed("terminal", Decoder::TerminalRecord, terminal, choice.range.terminalAnswerBytes);
        // The charge seed carries all counter bytes whatever the range's answer length, and
        // fuzz_decoders clips them to that length itself.
        seed("charges", Decoder::ChargeAnswer, charges, charges.size());
    }
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    // The exit code is 2 for wrong usage, 1 when a directory or file cannot be made, and 0
    // otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"receiver", "decoders"}) {
        if (!root.mkpath(QLatin1String(sub))) {
            std::fprintf(stderr, "cannot create %s/%s\n", argv[1], sub);
            return 1;
        }
    }
    // Because of the &&, the decoder seeds are not written once any receiver seed has failed.
    const bool ok = writeReceiverSeeds(QDir(root.filePath(QStringLiteral("receiver"))))
        && writeDecoderSeeds(QDir(root.filePath(QStringLiteral("decoders"))));
    return ok ? 0 : 1;
}
