#pragma once

#include "firmware_ranges.h"
#include "packet.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// The longest terminal record any firmware sends or takes.
constexpr std::size_t kTerminalRecordBytes = std::max(largestInAnyRange(&FirmwareRange::terminalAnswerBytes),
                                              largestInAnyRange(&FirmwareRange::terminalWriteBytes));
using TerminalRecordBytes = std::array<std::uint8_t, kTerminalRecordBytes>;

constexpr int kTerminals = 8;

// uml_art
constexpr std::uint8_t kUmlAus = 0;
constexpr std::uint8_t kUmlExtern = 1;
constexpr std::uint8_t kUmlIntern = 2;
// uml_modus; 3..10 forward after that many rings
constexpr std::uint8_t kUmlSofort = 1;
constexpr std::uint8_t kUmlBesetzt = 2;

// The characters a record holds of its numbers, two per byte.
constexpr int kForwardingNumberDigits = 20;
constexpr int kPinDigits = 4;

// One terminal's configuration.
struct TerminalRecord {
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
    bool operator==(const TerminalRecord&) const = default;
};

TerminalRecord decodeTerminalRecord(const TerminalRecordBytes& record, int firmware);
// The record as the fields make it; every byte no field sets is 0, byte 18 255.
TerminalRecordBytes encodeTerminalRecord(const TerminalRecord& k);
// The record to write back to a PBX of this firmware: as above, but the
// bytes this firmware sends and the program does not decode go back as
// `received`, unless the record now sets them (a forwarding condition
// chosen for a firmware that cannot report one). Otherwise a write would
// clear what the program can neither show nor change.
TerminalRecordBytes encodeTerminalRecord(const TerminalRecord& k, const TerminalRecordBytes& received, int firmware);

// The write message (type 7) of terminal t, as long as this firmware takes it.
std::vector<Packet> terminalRecordPackets(const TerminalRecordBytes& record, int t, int firmware);

} // namespace tarvo
