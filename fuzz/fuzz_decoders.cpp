// The record and charge decoders on arbitrary bytes, for every firmware
// range, each checked against its encoder: what the program writes after a
// read must frame correctly and read back the same. The framing is checked
// by the simulator's reading of the protocol, not ours.
#include "base_record_codec.h"
#include "charge_codec.h"
#include "decoder_choice.h"
#include "terminal_record_codec.h"

#include "pbxsim/Framing.h"
#include "pbxsim/PacketAssembler.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

using namespace tarvo;
using tarvo::fuzz::Decoder;

namespace {

// Aborting instead of returning makes the fuzzer keep the input as a crash, and the text on stderr
// names the check it broke.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_decoders: %s\n", what);
    std::abort();
}

// The record as the handler stores it: the answer's bytes, zero beyond.
template <std::size_t N>
std::array<std::uint8_t, N> recordFrom(std::span<const std::uint8_t> bytes, std::size_t answerLength)
{
    // The record is the handler's buffer: only the first answerLength input bytes count, clipped
    // to N, and the rest stays zero. With 10 input bytes, an answer length of 6 and N of 64, bytes
    // 0 to 5 are copied and bytes 6 to 63 stay zero.
    std::array<std::uint8_t, N> record{};
    const std::size_t n = std::min({bytes.size(), answerLength, N});
    std::copy_n(bytes.begin(), n, record.begin());
    return record;
}

// The payload of one written message as the PBX reads it.
QByteArray payloadOf(const std::vector<Packet>& packets)
{
    // The packets are joined into the bytes that go on the line, then reassembled by the
    // simulator. Anything but exactly one message, with no half-read packet or message left over,
    // counts as a broken write.
    QByteArray wire;
    for (const Packet& p : packets)
        wire += toByteArray(p);
    pbxsim::PacketAssembler assembler;
    const QList<QByteArray> messages = assembler.feed(wire);
    if (messages.size() != 1 || assembler.hasPartialPacket() || assembler.hasPartialMessage())
        fail("a write is not exactly one message");
    const std::optional<QByteArray> payload = pbxsim::messagePayload(messages.front());
    if (!payload)
        fail("a write is framed wrongly");
    return *payload;
}

// The payload a write should carry is the type byte, then any head bytes, then the first length
// bytes of the record. A terminal write for terminal 3 therefore starts with 7, 3.
template <std::size_t N>
QByteArray expectedPayload(std::uint8_t type, std::initializer_list<std::uint8_t> head,
                           const std::array<std::uint8_t, N>& record, std::size_t length)
{
    QByteArray out(1, static_cast<char>(type));
    for (std::uint8_t b : head)
        out += static_cast<char>(b);
    out += QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(length));
    return out;
}

void baseRecord(std::span<const std::uint8_t> bytes, int firmware, const FirmwareRange& range)
{
    const auto received = recordFrom<kBaseRecordBytes>(bytes, range.baseRecordBytes);
    const BaseRecord fields = decodeBaseRecord(received, firmware, BaseRecord{});
    // The encoder gets the received bytes as well as the fields, and what it writes must decode to
    // the same fields under the same firmware.
    const BaseRecordBytes written = encodeBaseRecord(fields, received);
    if (decodeBaseRecord(written, firmware, BaseRecord{}) != fields)
        fail("base record: an unchanged write reads back differently");
    // On the wire the record goes as type 9, followed by exactly the range's base record length.
    if (payloadOf(baseRecordPackets(written, firmware)) != expectedPayload(9, {}, written, range.baseRecordBytes))
        fail("base record: the write does not carry the record");
}

void terminalRecord(std::span<const std::uint8_t> bytes, int firmware, const FirmwareRange& range)
{
    const auto received = recordFrom<kTerminalRecordBytes>(bytes, range.terminalAnswerBytes);
    // Once written by the program, a record reads back as it was written.
    const TerminalRecord once = decodeTerminalRecord(encodeTerminalRecord(decodeTerminalRecord(received, firmware)),
                                                     firmware);
    const TerminalRecordBytes written = encodeTerminalRecord(once);
    if (decodeTerminalRecord(written, firmware) != once)
        fail("terminal record: the program's own write reads back differently");
    // The terminal index comes from the input's last byte, so mutations reach every terminal; an
    // empty input uses terminal 0.
    const int t = bytes.empty() ? 0 : bytes.back() % kTerminals;
    // The write length is the range's terminalWriteBytes, which need not equal the answer length
    // read above.
    if (payloadOf(terminalRecordPackets(written, t, firmware))
        != expectedPayload(7, {static_cast<std::uint8_t>(t)}, written, range.terminalWriteBytes))
        fail("terminal record: the write does not carry the record");
}

void chargeAnswer(std::span<const std::uint8_t> bytes, const FirmwareRange& range)
{
    const auto d = recordFrom<std::tuple_size_v<ChargeBytes>>(bytes, range.chargeAnswerBytes);
    const UnitCounters counters = countersFromBytes(d);
    // Counters read from any bytes must stay within 16 bits, or the write could not carry them.
    if (!countersValid(counters))
        fail("charges: a counter read does not fit the PBX's 16 bits");
    const QByteArray payload = payloadOf(chargePackets(counters, range.chargeWriteBytes));
    // The payload must be type 5 plus exactly chargeWriteBytes. The bytes after the type must
    // decode to the same counters, and any bytes past the counters must be zero.
    if (payload.size() != static_cast<qsizetype>(1 + range.chargeWriteBytes) || payload[0] != 5)
        fail("charges: the write has the wrong type or length");
    ChargeBytes back{};
    std::copy_n(payload.begin() + 1, back.size(), back.begin());
    if (countersFromBytes(back) != counters)
        fail("charges: the write does not carry the counters read");
    if (std::any_of(payload.begin() + 1 + static_cast<qsizetype>(back.size()), payload.end(),
                    [](char c) { return c != 0; }))
        fail("charges: the write's padding is not zero");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no choice byte, so it is skipped.
    if (size < 1)
        return 0;
    // The first byte picks the decoder and the firmware range, and the rest is the record. With R
    // ranges, byte R picks the terminal record decoder on range 0, since R / R % 3 is 1 and R % R
    // is 0.
    const fuzz::DecoderChoice choice = fuzz::decoderChoice(data[0]);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    switch (choice.decoder) {
    case Decoder::BaseRecord:
        baseRecord(bytes, choice.firmware(), choice.range);
        break;
    case Decoder::TerminalRecord:
        terminalRecord(bytes, choice.firmware(), choice.range);
        break;
    case Decoder::ChargeAnswer:
        // The charge check uses only the range's lengths, never a firmware number.
        chargeAnswer(bytes, choice.range);
        break;
    }
    return 0;
}
