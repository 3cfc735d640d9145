#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvo {

// The CAPI 2.0 messages the card listener sends and reads. All fields are
// little-endian; every message starts with the same eight-byte header.
namespace capi {

inline constexpr int kHeaderLength = 8;

struct Header {
    std::uint16_t length = 0;
    std::uint16_t applId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t messageNumber = 0;
};

// Commands and subcommands of the messages the listener knows.
enum Command : std::uint8_t {
    kAlert = 0x01,
    kConnect = 0x02,
    kDisconnect = 0x04,
    kListen = 0x05,
    kInfo = 0x08,
};
enum Subcommand : std::uint8_t {
    kReq = 0x80,
    kConf = 0x81,
    kInd = 0x82,
    kResp = 0x83,
};

// The header of a message that is whole: its length at least a header's and
// no more than what arrived. Nothing for anything else.
std::optional<Header> readHeader(std::span<const std::uint8_t> message);

// The first 32-bit parameter after the header (the PLCI, or the
// controller/PLCI/NCCI value); nothing when the message is too short.
std::optional<std::uint32_t> firstDword(std::span<const std::uint8_t> message);

// Every incoming call on controller 1, whatever its service; no INFO_IND.
QByteArray listenReq(std::uint16_t applId);
QByteArray alertReq(std::uint16_t applId, std::uint32_t plci);
QByteArray disconnectResp(std::uint16_t applId, std::uint16_t messageNumber, std::uint32_t plci);
QByteArray infoResp(std::uint16_t applId, std::uint16_t messageNumber, std::uint32_t ncci);

} // namespace capi

// The parameters of the last CONNECT_IND as far as they are kept: the PLCI,
// the CIP value, and the next 100 bytes (called and calling party number
// structs and what follows). Bytes the message did not have are absent.
struct AnrufInfo {
    static constexpr int kKept = 100;

    std::uint32_t plci = 0;
    std::uint16_t cip = 0;
    std::array<std::uint8_t, kKept> bytes{};
    int present = 0; // how many of bytes the message filled

    // P(position), 1-based as the structs count; nothing beyond what is kept.
    std::optional<std::uint8_t> p(int position) const;

    // The parameters of a whole CONNECT_IND; nothing when it is too short to
    // hold its PLCI and CIP value.
    static std::optional<AnrufInfo> fromConnectInd(std::span<const std::uint8_t> message);
};

// What the event list and the call monitor show for the caller: the number's
// digits, "+", "*" and "#" (with the trunk prefix "0" the network leaves
// off), or why there are none.
QString callerText(const AnrufInfo& info);

} // namespace tarvo
