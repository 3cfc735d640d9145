/*
 * Answers the program's charge query with the counter block and takes its charge writes into
 * PbxState, each in the block length the firmware's record lengths give.
 */
#include "pbxsim/ChargeHandlers.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/Framing.h"
#include "pbxsim/PbxSimulator.h"
#include "pbxsim/RecordLengths.h"

namespace pbxsim {

namespace {

constexpr quint8 kTypeChargeWrite = 5;
constexpr quint8 kTypeChargeQuery = 6;
constexpr quint8 kTypeChargeAck = 17;
constexpr quint8 kTypeChargeAnswer = 21;

// Counter k low byte first at 2k; what follows the counters is zero.
QByteArray counterBlock(const PbxState& state, int length)
{
    // Zero-filled to the requested length; counter k sits at offsets 2k and 2k+1, so 300 units
    // become 0x2C 0x01.
    QByteArray block(length, '\0');
    for (int k = 0; k < kTerminalCount; ++k) {
        block[2 * k] = static_cast<char>(state.units[k] & 0xFF);
        block[2 * k + 1] = static_cast<char>(state.units[k] >> 8);
    }
    return block;
}

bool writeCounters(PbxSimulator& sim, const QByteArray& message)
{
    const std::optional<QByteArray> payload = messagePayload(message);
    // The payload is the type byte plus the counter block; any other size makes the handler return
    // false and nothing changes.
    if (!payload || payload->size() != 1 + recordLengths(sim.firmware()).chargeWrite)
        return false;
    for (int k = 0; k < kTerminalCount; ++k)
        sim.state().units[k] = static_cast<quint16>(byteAt(*payload, 1 + 2 * k) | byteAt(*payload, 2 + 2 * k) << 8);
    ++sim.state().writes.charges;
    sim.answer(framePayload(bytes({kTypeChargeAck})));
    return true;
}

} // namespace

bool isChargeQuery(const QByteArray& message)
{
    // Only this exact four-byte message matches; any other message of the query type makes the
    // handler return false.
    return message == bytes({129, kTypeChargeQuery, 0, 0});
}

void installChargeHandlers(PbxSimulator& sim)
{
    sim.addHandler(kTypeChargeQuery, [&sim](const QByteArray& m) {
        if (!isChargeQuery(m))
            return false;
        const int length = recordLengths(sim.firmware()).chargeAnswer;
        sim.answer(framePayload(bytes({kTypeChargeAnswer}) + counterBlock(sim.state(), length)));
        return true;
    });
    sim.addHandler(kTypeChargeWrite, [&sim](const QByteArray& m) { return writeCounters(sim, m); });
}

} // namespace pbxsim
