/*
 * Converts between a terminal's raw record and TerminalRecord. The plain fields go through the
 * kFelder table and the shared readFields and writeFields helpers. Call forwarding is spread over
 * byte 2, the number bytes 6 to 15, the length byte 21 and the condition bytes 22 to 24, and it is
 * handled by hand. Encoding for a given firmware starts from the field-only encoding and then
 * restores received bytes for what that firmware cannot express.
 */
#include "terminal_record_codec.h"

#include "msn_codec.h"
#include "message_packets.h"
#include "record_fields.h"

#include <algorithm>
#include <span>

namespace tarvo {

namespace {

constexpr std::uint8_t kWriteType = 7;

// Byte offsets: 2 forwarding target, 4–5 PIN, 6–15 forwarding number, 18 unused, 21 number length,
// 22 busy target, 23 after-rings target, 24 ring count.
constexpr std::size_t kZiel = 2;
constexpr std::size_t kPinBytes = 2;
static_assert(kPinBytes * 2 == kPinDigits);
constexpr std::size_t kNummer = 6;
constexpr std::size_t kNummerBytes = 10;
constexpr std::size_t kUnbenutzt = 18;
constexpr std::size_t kNummerLaenge = 21;
constexpr std::size_t kZielBesetzt = 22;
constexpr std::size_t kZielRufe = 23;
constexpr std::size_t kRufe = 24;
constexpr std::size_t kConditionBytes = kRufe - kZielBesetzt + 1; // bytes 22..24

using EgFeld = Field<TerminalRecord, bool, std::uint8_t, QString>;

// The fields outside call forwarding, which has rules of its own below.
constexpr EgFeld kFelder[] = {
    {0, FieldKind::Byte, &TerminalRecord::amt},
    {1, FieldKind::Byte, &TerminalRecord::dienst},
    {3, FieldKind::Flag, &TerminalRecord::gebimp},
    {4, FieldKind::Pin, &TerminalRecord::pin, kPinBytes},
    {16, FieldKind::Flag, &TerminalRecord::spa, 1, Feature::TerminalSpa},
    {17, FieldKind::Byte, &TerminalRecord::ankl_eg, 1, Feature::TerminalSpa},
    {19, FieldKind::Byte, &TerminalRecord::ankl_msn, 1, Feature::TerminalAnklMsn},
    {20, FieldKind::Byte, &TerminalRecord::ankl_msn_tfe, 1, Feature::TerminalAnklMsn},
};
static_assert(fieldsFit(kFelder, kTerminalRecordBytes));
static_assert(kRufe < kTerminalRecordBytes);

// Byte 2: 1 forwards externally, 21..28 internally to that terminal number.
constexpr std::uint8_t kZielExtern = 1;
// Byte 2 holds internal targets as terminal numbers 21 to 28, so index 0 is 21. Any other value
// besides 1 leaves forwarding off.
constexpr int kFirstNumber = 21;
constexpr std::uint8_t kMinRufe = 3;
constexpr std::uint8_t kMaxRufe = 10;
constexpr int kNummerStellen = static_cast<int>(kNummerBytes * 2);
static_assert(kNummerStellen == kForwardingNumberDigits);

std::span<const std::uint8_t> feld(const TerminalRecordBytes& r, std::size_t at, std::size_t n)
{
    return std::span<const std::uint8_t>(r).subspan(at, n);
}

void umleitung_lesen(const TerminalRecordBytes& r, const FirmwareRange& stand, TerminalRecord& k)
{
    if (r[kZiel] == kZielExtern) {
        k.uml_art = kUmlExtern;
    } else if (r[kZiel] >= kFirstNumber && r[kZiel] < kFirstNumber + kTerminals) {
        k.uml_art = kUmlIntern;
        k.uml_ziel = static_cast<std::uint8_t>(r[kZiel] - kFirstNumber);
    }
    k.uml_nummer = decodeDigits(feld(r, kNummer, kNummerBytes), true);
    if (stand.has(Feature::TerminalForwardingConditions)) {
        // Busy and after-rings forwarding are internal only; after-rings wins.
        if (r[kZielBesetzt] != 0) {
            k.uml_ziel = static_cast<std::uint8_t>(r[kZielBesetzt] - 1);
            k.uml_art = kUmlIntern;
            k.uml_modus = kUmlBesetzt;
        }
        // The condition bytes hold the target index plus 1, so that 0 means no condition. Byte 23
        // = 4 with byte 24 = 5 gives target index 3, forwarding after 5 rings.
        if (r[kZielRufe] != 0) {
            k.uml_ziel = static_cast<std::uint8_t>(r[kZielRufe] - 1);
            k.uml_art = kUmlIntern;
            k.uml_modus = r[kRufe];
        }
    }
}

void umleitung_schreiben(const TerminalRecord& k, TerminalRecordBytes& r)
{
    const auto nummer = r.begin() + kNummer;
    switch (k.uml_art) {
    case kUmlAus:
        // The number bytes are 255 whenever no external number applies, here and for internal
        // forwarding. Byte 2 stays 0 from the zeroed record.
        std::fill_n(nummer, kNummerBytes, 255);
        break;
    case kUmlExtern: {
        r[kZiel] = kZielExtern;
        // Ten bytes hold twenty digits. The length byte below is capped to match, so a 23-digit
        // number is recorded as 20.
        const auto digits = encodeDigits(k.uml_nummer, kNummerBytes);
        std::copy(digits.begin(), digits.end(), nummer);
        // Only the digits that went out count.
        r[kNummerLaenge] = static_cast<std::uint8_t>(std::min<qsizetype>(k.uml_nummer.size(), kNummerStellen));
        break;
    }
    case kUmlIntern:
        r[kZiel] = static_cast<std::uint8_t>(k.uml_ziel + kFirstNumber);
        std::fill_n(nummer, kNummerBytes, 255);
        // Mode 1 (immediate) and any mode outside 2 to 10 set no condition byte. Example: target
        // index 2 after 4 rings writes 23 to byte 2, 3 to byte 23 and 4 to byte 24.
        if (k.uml_modus == kUmlBesetzt) {
            r[kZielBesetzt] = static_cast<std::uint8_t>(k.uml_ziel + 1);
        } else if (k.uml_modus >= kMinRufe && k.uml_modus <= kMaxRufe) {
            r[kZielRufe] = static_cast<std::uint8_t>(k.uml_ziel + 1);
            r[kRufe] = k.uml_modus;
        }
        break;
    default:
        break; // byte 2 and the number stay 0
    }
}

// Bytes [at, at + n) that this firmware does not decode: the received ones
// stand, unless the written record puts something there.
void receivedWhereUnset(const TerminalRecordBytes& received, std::size_t at, std::size_t n, TerminalRecordBytes& r)
{
    const auto written = std::span<std::uint8_t>(r).subspan(at, n);
    // If any written byte in the range is nonzero, the whole range stays as encoded. For example,
    // an after-rings condition set for a firmware without conditions keeps bytes 22 to 24.
    if (std::ranges::all_of(written, [](std::uint8_t b) { return b == 0; }))
        std::ranges::copy(feld(received, at, n), written.begin());
}

} // namespace

TerminalRecord decodeTerminalRecord(const TerminalRecordBytes& r, int firmware)
{
    const FirmwareRange& stand = firmwareRange(firmware);
    TerminalRecord k;
    readFields(kFelder, r, stand, k);
    umleitung_lesen(r, stand, k);
    return k;
}

TerminalRecordBytes encodeTerminalRecord(const TerminalRecord& k)
{
    TerminalRecordBytes r{};
    writeFields(kFelder, k, r);
    // Byte 18 is never decoded and always goes out as 255.
    r[kUnbenutzt] = 255;
    umleitung_schreiben(k, r);
    return r;
}

TerminalRecordBytes encodeTerminalRecord(const TerminalRecord& k, const TerminalRecordBytes& received, int firmware)
{
    const FirmwareRange& stand = firmwareRange(firmware);
    TerminalRecordBytes r = encodeTerminalRecord(k);
    for (const EgFeld& f : kFelder) {
        // A field tied to a feature this firmware lacks gets its received bytes back wherever the
        // encoding left them all 0.
        if (!stand.has(f.needs))
            receivedWhereUnset(received, f.at, fieldBytes(f), r);
    }
    if (!stand.has(Feature::TerminalForwardingConditions))
        receivedWhereUnset(received, kZielBesetzt, kConditionBytes, r);
    return r;
}

std::vector<Packet> terminalRecordPackets(const TerminalRecordBytes& record, int t, int firmware)
{
    const auto laenge = static_cast<std::ptrdiff_t>(firmwareRange(firmware).terminalWriteBytes);
    // The payload is type 7, the terminal index, then only the first terminalWriteBytes bytes of
    // the record. messagePackets splits it into packets.
    std::vector<std::uint8_t> payload{kWriteType, static_cast<std::uint8_t>(t)};
    payload.insert(payload.end(), record.begin(), record.begin() + laenge);
    return messagePackets(payload);
}

} // namespace tarvo
