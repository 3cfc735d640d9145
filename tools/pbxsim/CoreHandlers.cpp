#include "pbxsim/CoreHandlers.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PacketAssembler.h"
#include "pbxsim/PbxSimulator.h"

namespace pbxsim {

namespace {

constexpr quint8 kTypeReadiness = 2;
constexpr quint8 kTypeService = 221;
constexpr quint8 kTypeDayNight = 204;

bool isReadinessQuery(const QByteArray& m)
{
    return m == bytes({129, 2, 255, 255}) || m == bytes({131, 2, 2, 0});
}

// Multi-packet writes: any content, but at least two packets and a proper
// last packet, or the host's framing is wrong.
bool isMultiPacketWrite(const QByteArray& m)
{
    return m.size() >= 2 * kPacketSize && byteAt(m, 0) == kControlMore
        && PacketAssembler::isLastPacketControl(byteAt(m, m.size() - kPacketSize));
}

// Commands this stage recognises but does not act on yet.
struct RecordOnly
{
    quint8 type;
    bool (*matches)(const QByteArray&);
};

const RecordOnly kRecordOnly[] = {
    {6, [](const QByteArray& m) { return m == bytes({129, 6, 0, 0}); }}, // charge query
    {12, [](const QByteArray& m) { return m == bytes({129, 12, 0, 0}); }}, // EEPROM write
    {10, [](const QByteArray& m) { return m == bytes({129, 10, 255, 255}); }}, // base configuration query
    {8, [](const QByteArray& m) { return m == bytes({129, 8, 255, 255}); }}, // terminal configuration query
    {kTypeDayNight, [](const QByteArray& m) { return m == bytes({3, 204, 6, 7, 129, 255, 0, 0}); }}, // day/night query
    {kTypeDayNight,
     [](const QByteArray& m) { // set day/night, any mode byte
         return m.size() == 8 && m.first(4) == bytes({3, 204, 5, 7}) && byteAt(m, 4) == 130
             && m.sliced(6) == bytes({255, 0});
     }},
    {5, isMultiPacketWrite},
    {7, isMultiPacketWrite},
    {9, isMultiPacketWrite},
};

} // namespace

void installCoreHandlers(PbxSimulator& sim)
{
    sim.addHandler(kTypeReadiness, [&sim](const QByteArray& m) {
        if (!isReadinessQuery(m))
            return false;
        sim.answer(bytes({129, 18, 0, 0}));
        return true;
    });

    sim.addHandler(kTypeService, [&sim](const QByteArray& m) {
        if (m == bytes({3, 221, 0, 105, 131, 90, 150, 165})) {
            sim.setDiagnosticMode(true);
            return true;
        }
        if (m == bytes({3, 221, 1, 0, 131, 0, 0, 0})) {
            sim.setDiagnosticMode(false);
            return true;
        }
        for (bool on : {false, true}) {
            if (m == bytes({3, 221, 7, 1, 131, 0, on ? 1 : 0, 0})) {
                sim.state().led = on;
                return true;
            }
        }
        return false;
    });

    for (const RecordOnly& command : kRecordOnly)
        sim.addHandler(command.type, command.matches);
}

} // namespace pbxsim
