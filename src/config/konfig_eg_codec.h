#pragma once

#include "firmware_staende.h"
#include "packet.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// The longest terminal record any firmware sends or takes.
constexpr std::size_t kEgRohLaenge = std::max(firmware_groesste(&FirmwareStand::eg_antwort_bytes),
                                              firmware_groesste(&FirmwareStand::eg_schreiben_bytes));
using EgRoh = std::array<std::uint8_t, kEgRohLaenge>;

constexpr int kEndgeraete = 8;

// uml_art
constexpr std::uint8_t kUmlAus = 0;
constexpr std::uint8_t kUmlExtern = 1;
constexpr std::uint8_t kUmlIntern = 2;
// uml_modus; 3..10 forward after that many rings
constexpr std::uint8_t kUmlSofort = 1;
constexpr std::uint8_t kUmlBesetzt = 2;

// One terminal's configuration.
struct KonfigEg {
    std::uint8_t amt = 0;          // outside-line rights 0..4
    std::uint8_t dienst = 0;       // service 0..5
    bool gebimp = false;           // charge pulses
    bool spa = false;
    std::uint8_t uml_ziel = 0;     // terminal index of internal forwarding
    QString uml_nummer;            // external forwarding number, up to 20 digits
    QString pin;                   // four characters
    std::uint8_t uml_art = kUmlAus;
    std::uint8_t uml_modus = kUmlSofort;
    std::uint8_t ankl_eg = 0;
    std::uint8_t ankl_msn = 0;
    std::uint8_t ankl_msn_tfe = 0;
    bool operator==(const KonfigEg&) const = default;
};

KonfigEg decode_konfig_eg(const EgRoh& record, int firmware);
EgRoh encode_konfig_eg(const KonfigEg& k);

// The write message (type 7) of terminal t, as long as this firmware takes it.
std::vector<Packet> konfig_eg_schreiben(const EgRoh& record, int t, int firmware);

} // namespace tarvo
