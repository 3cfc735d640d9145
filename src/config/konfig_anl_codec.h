#pragma once

#include "firmware_staende.h"
#include "packet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// The longest base configuration record any firmware sends.
constexpr std::size_t kAnlRohLaenge = firmware_groesste(&FirmwareStand::anl_bytes);
using AnlRoh = std::array<std::uint8_t, kAnlRohLaenge>;

constexpr int kMsnAnzahl = 10;

// The base configuration fields the program shows and edits.
struct KonfigAnl {
    bool anschluss = false;        // point-to-point connection
    bool protokoll_dss1 = false;
    std::uint8_t tfe_eg = 0;       // terminal index of the door intercom
    std::array<QString, kMsnAnzahl> msn;
    bool moh_intern = false;       // internal music on hold
    std::uint8_t moh_port = 0;     // 0 none, 1..8 terminal 21..28
    std::array<std::uint8_t, kMsnAnzahl> msn_eg{}; // bit k: terminal 21 + k rings
    bool operator==(const KonfigAnl&) const = default;
};

// Major * 100 + minor from record bytes 3 and 4.
int anl_firmware(std::uint8_t major, std::uint8_t minor);
// "1.92" for 192.
QString firmware_text(int version);

// The fields of a record; those this firmware does not have keep their value from before.
KonfigAnl decode_konfig_anl(const AnlRoh& record, int firmware, const KonfigAnl& before);

// The record to write: the received one with the fields laid over, so bytes
// the program does not know go back as the PBX sent them.
AnlRoh encode_konfig_anl(const KonfigAnl& fields, const AnlRoh& received);

// The write message (type 9) for the record's length under this firmware.
std::vector<Packet> konfig_anl_schreiben(const AnlRoh& record, int firmware);

} // namespace tarvo
