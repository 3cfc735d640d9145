#pragma once

#include <QByteArray>

namespace pbxsim {

class PbxSimulator;

// The program's question for all the counters, which it asks after a call.
bool isChargeQuery(const QByteArray& message);

// The charge counters, the same ones outgoing calls count up: read and
// set by the program in the firmware's block length.
void installChargeHandlers(PbxSimulator& sim);

} // namespace pbxsim
