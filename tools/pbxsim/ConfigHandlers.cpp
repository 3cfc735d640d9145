/*
 * Registers the handlers for the configuration message types: queries that answer with the base
 * record or all terminal records, writes that copy incoming bytes into PbxState, and the EEPROM
 * store command. Every record length comes from recordLengths() for the firmware currently in the
 * base record, so a changed firmware changes what is sent and what is accepted. Accepted writes
 * and EEPROM stores are counted in state().writes. A handler returns false for any message that is
 * not byte for byte the form it expects, which leaves the message unrecognised.
 */
#include "pbxsim/ConfigHandlers.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/Framing.h"
#include "pbxsim/PbxSimulator.h"
#include "pbxsim/RecordLengths.h"

#include <algorithm>

namespace pbxsim {

namespace {

constexpr quint8 kTypeTerminalWrite = 7;
constexpr quint8 kTypeTerminalQuery = 8;
constexpr quint8 kTypeBaseWrite = 9;
constexpr quint8 kTypeBaseQuery = 10;
constexpr quint8 kTypeEeprom = 12;
constexpr quint8 kTypeTerminalAnswer = 22;
constexpr quint8 kTypeBaseAnswer = 23;
constexpr quint8 kTypeTerminalAck = 24;

// The first length bytes of a record as a QByteArray; length must not exceed N, because the bytes
// are read straight out of the array.
template <std::size_t N>
QByteArray prefix(const std::array<quint8, N>& record, int length)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), length);
}

void answerBase(PbxSimulator& sim)
{
    // No framing is done here: framePayload splits type byte plus record into packets of three
    // payload bytes.
    const int length = recordLengths(sim.firmware()).base;
    sim.answer(framePayload(bytes({kTypeBaseAnswer}) + prefix(sim.state().baseRecord, length)));
}

void answerTerminals(PbxSimulator& sim)
{
    const int length = recordLengths(sim.firmware()).terminalAnswer;
    // One message per terminal, each carrying its index right after the type byte, in index order.
    for (int t = 0; t < kTerminalCount; ++t) {
        sim.answer(framePayload(bytes({kTypeTerminalAnswer, t}) + prefix(sim.state().terminalRecords[t], length)));
    }
}

bool writeBase(PbxSimulator& sim, const QByteArray& message)
{
    const std::optional<QByteArray> payload = messagePayload(message);
    const int length = recordLengths(sim.firmware()).base;
    // The payload is the type byte followed by exactly one record, so record byte i is payload
    // byte 1 + i; any other size is declined.
    if (!payload || payload->size() != 1 + length)
        return false;
    BaseRecord& record = sim.state().baseRecord;
    for (int i = 0; i < length; ++i) {
        // The firmware is the PBX's own; no program can change it.
        if (i != base::kFirmwareMajor && i != base::kFirmwareMinor)
            record[i] = byteAt(*payload, 1 + i);
    }
    // A base write sends no answer, unlike a terminal write, which is acknowledged.
    ++sim.state().writes.base;
    return true;
}

bool writeTerminal(PbxSimulator& sim, const QByteArray& message)
{
    const std::optional<QByteArray> payload = messagePayload(message);
    const int length = recordLengths(sim.firmware()).terminalWrite;
    // Payload layout: type byte, terminal index, then the record data, so it needs 2 + length
    // bytes.
    if (!payload || payload->size() != 2 + length)
        return false;
    const quint8 terminal = byteAt(*payload, 1);
    if (terminal >= kTerminalCount)
        return false;
    const QByteArray data = payload->sliced(2);
    // Only the first terminalWrite-length bytes of the stored record are overwritten; any bytes
    // after them keep their old values.
    std::copy(data.begin(), data.end(), sim.state().terminalRecords[terminal].begin());
    ++sim.state().writes.terminal;
    sim.answer(framePayload(bytes({kTypeTerminalAck, terminal})));
    return true;
}

} // namespace

void installConfigHandlers(PbxSimulator& sim)
{
    sim.addHandler(kTypeBaseQuery, [&sim](const QByteArray& m) {
        // A query is one packet: control 129 (kControlLast + 1 payload byte), the type, and two
        // 255 padding bytes. Any other padding is declined.
        if (m != bytes({129, kTypeBaseQuery, 255, 255}))
            return false;
        answerBase(sim);
        return true;
    });
    sim.addHandler(kTypeTerminalQuery, [&sim](const QByteArray& m) {
        if (m != bytes({129, kTypeTerminalQuery, 255, 255}))
            return false;
        answerTerminals(sim);
        return true;
    });
    sim.addHandler(kTypeBaseWrite, [&sim](const QByteArray& m) { return writeBase(sim, m); });
    sim.addHandler(kTypeTerminalWrite, [&sim](const QByteArray& m) { return writeTerminal(sim, m); });
    sim.addHandler(kTypeEeprom, [&sim](const QByteArray& m) {
        // Unlike the queries, this command must be padded with 0. It is only counted; nothing is
        // stored and no answer is sent.
        if (m != bytes({129, kTypeEeprom, 0, 0}))
            return false;
        ++sim.state().writes.eeprom;
        return true;
    });
}

} // namespace pbxsim
