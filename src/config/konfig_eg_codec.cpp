/*
 * Converts one terminal's record between bytes and KonfigEg, and the fields present depend on the
 * firmware. Above 192 the SPA and announcement bytes are added, above 193 the MSN announcement
 * bytes, and above 196 busy and after-rings forwarding. Encoding always builds a full record from
 * zeros. konfig_eg_schreiben cuts it to the firmware's write length and prefixes type 7 and the
 * terminal.
 */
#include "konfig_eg_codec.h"

#include "msn_codec.h"
#include "nachricht.h"
#include "text_routines.h"

#include <algorithm>
#include <span>

namespace tarvo {

namespace {

constexpr std::uint8_t kTypSchreiben = 7;

constexpr std::size_t kAmt = 0;
constexpr std::size_t kDienst = 1;
constexpr std::size_t kZiel = 2;
constexpr std::size_t kGebimp = 3;
constexpr std::size_t kPin = 4;
constexpr std::size_t kPinBytes = 2;
constexpr std::size_t kNummer = 6;
constexpr std::size_t kNummerBytes = 10;
constexpr std::size_t kSpa = 16;
constexpr std::size_t kAnklEg = 17;
constexpr std::size_t kUnbenutzt = 18;
constexpr std::size_t kAnklMsn = 19;
constexpr std::size_t kAnklMsnTfe = 20;
constexpr std::size_t kNummerLaenge = 21;
constexpr std::size_t kZielBesetzt = 22;
constexpr std::size_t kZielRufe = 23;
constexpr std::size_t kRufe = 24;

// Byte 2: 1 forwards externally, 21..28 internally to that terminal number.
constexpr std::uint8_t kZielExtern = 1;
constexpr int kErsteNummer = 21;
constexpr std::uint8_t kMinRufe = 3;
constexpr std::uint8_t kMaxRufe = 10;
constexpr int kNummerStellen = static_cast<int>(kNummerBytes * 2);

std::span<const std::uint8_t> feld(const EgRoh& r, std::size_t at, std::size_t n)
{
    return std::span<const std::uint8_t>(r).subspan(at, n);
}

} // namespace

std::size_t eg_empfang_laenge(int firmware)
{
    // 193, 195 and 196 send 22 bytes, through the number-length byte 21. Firmware 194 and anything
    // above 196 send the full record.
    if (firmware <= 192)
        return 16;
    if (firmware == 193 || firmware == 195 || firmware == 196)
        return 22;
    return kEgRohLaenge;
}

KonfigEg decode_konfig_eg(const EgRoh& r, int firmware)
{
    KonfigEg k;
    k.amt = r[kAmt];
    k.dienst = r[kDienst];
    if (r[kZiel] == kZielExtern) {
        k.uml_art = kUmlExtern;
    } else if (r[kZiel] >= kErsteNummer && r[kZiel] < kErsteNummer + kEndgeraete) {
        k.uml_art = kUmlIntern;
        k.uml_ziel = static_cast<std::uint8_t>(r[kZiel] - kErsteNummer);
    }
    k.gebimp = r[kGebimp] != 0;
    // A PIN keeps its F fillers, so it always shows four places.
    k.pin = decode_ziffern(feld(r, kPin, kPinBytes), false);
    // The fillers are dropped. The number-length byte 21 is not read here.
    k.uml_nummer = decode_ziffern(feld(r, kNummer, kNummerBytes), true);
    if (firmware > 192) {
        k.spa = r[kSpa] != 0;
        k.ankl_eg = r[kAnklEg];
    }
    if (firmware > 193) {
        k.ankl_msn = r[kAnklMsn];
        k.ankl_msn_tfe = r[kAnklMsnTfe];
    }
    if (firmware > 196) {
        // Busy and after-rings forwarding are internal only; after-rings wins.
        if (r[kZielBesetzt] != 0) {
            // These bytes hold the index plus one, so 0 means none: a 3 gives uml_ziel 2.
            k.uml_ziel = static_cast<std::uint8_t>(r[kZielBesetzt] - 1);
            k.uml_art = kUmlIntern;
            k.uml_modus = kUmlBesetzt;
        }
        if (r[kZielRufe] != 0) {
            k.uml_ziel = static_cast<std::uint8_t>(r[kZielRufe] - 1);
            k.uml_art = kUmlIntern;
            // The ring count byte becomes the mode directly (3..10 rings).
            k.uml_modus = r[kRufe];
        }
    }
    return k;
}

EgRoh encode_konfig_eg(const KonfigEg& k)
{
    // Starting from zeros leaves every byte not set below, such as unused forwarding targets, at
    // 0.
    EgRoh r{};
    r[kAmt] = k.amt;
    r[kDienst] = k.dienst;
    r[kGebimp] = k.gebimp ? 1 : 0;
    // Second character first: the first digit goes into the low nibble.
    r[kPin] = static_cast<std::uint8_t>(hex_wert(teil_text(k.pin, 2, 1) + teil_text(k.pin, 1, 1)));
    // For pin "1234" the two bytes are 0x21 and 0x43.
    r[kPin + 1] = static_cast<std::uint8_t>(hex_wert(teil_text(k.pin, 4, 1) + teil_text(k.pin, 3, 1)));
    r[kSpa] = k.spa ? 1 : 0;
    r[kAnklEg] = k.ankl_eg;
    r[kUnbenutzt] = 255;
    r[kAnklMsn] = k.ankl_msn;
    r[kAnklMsnTfe] = k.ankl_msn_tfe;
    const auto nummer = r.begin() + kNummer;
    switch (k.uml_art) {
    case kUmlAus:
        // No forwarding: the number is all 0xFF fillers, and byte 2 stays 0.
        std::fill_n(nummer, kNummerBytes, 255);
        break;
    case kUmlExtern: {
        r[kZiel] = kZielExtern;
        // A 12-digit number fills six bytes, the last four bytes are F-padded, and the length byte
        // becomes 12.
        const auto digits = encode_ziffern(k.uml_nummer, kNummerBytes);
        std::copy(digits.begin(), digits.end(), nummer);
        // Only the digits that went out count.
        r[kNummerLaenge] = static_cast<std::uint8_t>(std::min<qsizetype>(k.uml_nummer.size(), kNummerStellen));
        break;
    }
    case kUmlIntern:
        // Index 4 goes out as terminal number 25.
        r[kZiel] = static_cast<std::uint8_t>(k.uml_ziel + kErsteNummer);
        std::fill_n(nummer, kNummerBytes, 255);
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
    return r;
}

std::vector<Packet> konfig_eg_schreiben(const EgRoh& record, int t, int firmware)
{
    std::size_t length = kEgRohLaenge;
    // Write lengths differ from receive lengths: 193 takes 20 bytes here but sends 22.
    if (firmware <= 192)
        length = 16;
    else if (firmware == 193)
        length = 20;
    // The terminal index t is narrowed to one byte after the type.
    std::vector<std::uint8_t> payload{kTypSchreiben, static_cast<std::uint8_t>(t)};
    payload.insert(payload.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
    return nachricht_pakete(payload);
}

} // namespace tarvo
