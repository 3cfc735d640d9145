#pragma once

#include "pbxsim/Firmware.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace pbxsim {

inline constexpr int kTerminalCount = 8;

// The longest of each record any firmware has; older firmware uses only
// the start of it.
inline constexpr int kBaseRecordSize = 116;
inline constexpr int kTerminalRecordSize = 25;

using BaseRecord = std::array<quint8, kBaseRecordSize>;
using TerminalRecord = std::array<quint8, kTerminalRecordSize>;
using TerminalRecords = std::array<TerminalRecord, kTerminalCount>;

// Where the base record keeps what the simulator itself needs to know.
namespace base {
inline constexpr int kFirmwareMajor = 3;
inline constexpr int kFirmwareMinor = 4;
inline constexpr int kMsnFirst = 6;
inline constexpr int kMsnBytes = 5;
inline constexpr int kMsnCount = 10;
} // namespace base

Firmware firmwareOf(const BaseRecord& record);
void setFirmwareOf(BaseRecord& record, Firmware firmware);

// Digits two a byte, low nibble first, unused nibbles F: how the PBX keeps
// phone numbers and PINs. Digits beyond size * 2 are dropped.
void putDigits(quint8* out, int size, const QString& digits);

// A configured PBX as it might come from a customer, not factory blank:
// MSNs, ringing, forwarding and PINs set and different per terminal, so a
// program that mixes up fields or terminals shows. Bytes whose meaning
// isn't known hold a pattern that is nowhere 0 or 255, so a program that
// doesn't carry them through unchanged is caught.
BaseRecord defaultBaseRecord(Firmware firmware = kDefaultFirmware);
TerminalRecords defaultTerminalRecords();

} // namespace pbxsim
