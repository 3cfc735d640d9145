/*
 * Registers the handler for the day/night message type: one exact query, which is answered with
 * the current mode, and a set command that updates state().night and counts the write.
 */
#include "pbxsim/DayNightHandlers.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/Framing.h"
#include "pbxsim/PbxSimulator.h"

namespace pbxsim {

namespace {

constexpr quint8 kTypeDayNight = 204;
constexpr quint8 kDayNightWord = 7;
constexpr quint8 kSubSet = 5;
constexpr quint8 kSubQuery = 6;
constexpr quint8 kSubAnswer = 8;

} // namespace

void installDayNightHandlers(PbxSimulator& sim)
{
    sim.addHandler(kTypeDayNight, [&sim](const QByteArray& m) {
        // The query is two packets: control 3 (more follows), then a last packet with control 129,
        // the byte 255 and zero padding.
        if (m == bytes({3, kTypeDayNight, kSubQuery, kDayNightWord, 129, 255, 0, 0})) {
            const int mode = sim.state().night ? 1 : 0;
            // The framed answer carries 1 for night and 0 for day.
            sim.answer(framePayload(bytes({kTypeDayNight, kSubAnswer, kDayNightWord, mode})));
            return true;
        }
        // Any mode byte is taken; only 1 means night.
        if (m.size() == 8 && m.first(4) == bytes({3, kTypeDayNight, kSubSet, kDayNightWord}) && byteAt(m, 4) == 130
            && m.sliced(6) == bytes({255, 0})) {
            sim.state().night = byteAt(m, 5) == 1;
            ++sim.state().writes.dayNight;
            return true;
        }
        return false;
    });
}

} // namespace pbxsim
