#pragma once

#include "firmware_ranges.h"
#include "packet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

// The longest base configuration record any firmware sends.
constexpr std::size_t kBaseRecordBytes = largestInAnyRange(&FirmwareRange::baseRecordBytes);
using BaseRecordBytes = std::array<std::uint8_t, kBaseRecordBytes>;

constexpr int kMsnAnzahl = 10;

// The base configuration fields the program shows and edits.
struct BaseRecord {
    bool anschluss = false;        // point-to-point connection
    bool protokoll_dss1 = false;
    std::uint8_t tfe_eg = 0;       // terminal index of the door intercom
    std::array<QString, kMsnAnzahl> msn;
    bool moh_intern = false;       // internal music on hold
    std::uint8_t moh_port = 0;     // 0 none, 1..8 terminal 21..28
    std::array<std::uint8_t, kMsnAnzahl> msn_eg{}; // bit k: terminal 21 + k rings
    bool operator==(const BaseRecord&) const = default;
};

// Major * 100 + minor from record bytes 3 and 4.
int firmwareOf(std::uint8_t major, std::uint8_t minor);
// "1.92" for 192.
QString firmware_text(int version);

// The fields of a record; those this firmware does not have keep their value from before.
BaseRecord decodeBaseRecord(const BaseRecordBytes& record, int firmware, const BaseRecord& before);

// The record to write: the received one with the fields laid over, so bytes
// the program does not know go back as the PBX sent them.
BaseRecordBytes encodeBaseRecord(const BaseRecord& fields, const BaseRecordBytes& received);

// The write message (type 9) for the record's length under this firmware.
std::vector<Packet> baseRecordPackets(const BaseRecordBytes& record, int firmware);

} // namespace tarvo
