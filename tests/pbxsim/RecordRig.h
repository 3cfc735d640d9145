#pragma once

#include "Fence.h"
#include "HostFraming.h"
#include "HostPort.h"

#include "pbxsim/CallTraffic.h"
#include "pbxsim/PbxSimulator.h"

#include <QTemporaryDir>

// A simulator with call traffic and the host's end of its cable, for tests
// that ask the PBX and read its whole answers.
struct RecordRig
{
    // Opens everything; check ok before use.
    RecordRig();

    bool ok = false;
    QTemporaryDir dir;
    pbxsim::PbxSimulator sim;
    pbxsim::CallTraffic traffic {sim};
    HostPort host;
    Fence fence {sim, host};

    // Sends messages and collects every byte answered to them.
    bool exchange(const QByteArray& messages, QByteArray* answer) { return fence.exchange(messages, answer); }
    // The same, read as messages.
    bool ask(const QByteArray& query, QList<ReadMessage>* answers);
};
