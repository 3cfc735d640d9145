/*
 * Registers the handlers for the readiness query and the service commands, which switch diagnostic
 * mode and set the LED in PbxState.
 */
#include "pbxsim/CoreHandlers.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PbxSimulator.h"

namespace pbxsim {

namespace {

constexpr quint8 kTypeReadiness = 2;
constexpr quint8 kTypeService = 221;

bool isReadinessQuery(const QByteArray& m)
{
    // Two spellings of the readiness query are accepted; both get the same fixed one-packet
    // answer.
    return m == bytes({129, 2, 255, 255}) || m == bytes({131, 2, 2, 0});
}

} // namespace

void installCoreHandlers(PbxSimulator& sim)
{
    sim.addHandler(kTypeReadiness, [&sim](const QByteArray& m) {
        if (!isReadinessQuery(m))
            return false;
        sim.answer(bytes({129, 18, 0, 0}));
        return true;
    });

    // Service commands are compared as whole eight-byte messages. Unknown ones return false, so
    // they are recorded as unrecognised.
    sim.addHandler(kTypeService, [&sim](const QByteArray& m) {
        if (m == bytes({3, 221, 0, 105, 131, 90, 150, 165})) {
            sim.setDiagnosticMode(true);
            return true;
        }
        if (m == bytes({3, 221, 1, 0, 131, 0, 0, 0})) {
            sim.setDiagnosticMode(false);
            return true;
        }
        // The LED on and off commands differ only in byte 6 (1 or 0), and that byte becomes the
        // new LED state.
        for (bool on : {false, true}) {
            if (m == bytes({3, 221, 7, 1, 131, 0, on ? 1 : 0, 0})) {
                sim.state().led = on;
                return true;
            }
        }
        return false;
    });
}

} // namespace pbxsim
