#pragma once

#include <QByteArray>

class HostPort;

namespace pbxsim {
class PbxSimulator;
}

// Collects the PBX's whole answer to a message without waiting on a clock.
// A message type the PBX doesn't use is answered with a marker that can't
// be mistaken for a real answer: everything the host receives before the
// marker is the answer to what was sent before it.
class Fence
{
public:
    // The marker is sent even by a silent PBX.
    Fence(pbxsim::PbxSimulator& sim, HostPort& host);

    // Sends messages (one or more, back to back), then the fence query.
    // False if the marker didn't come or the PBX didn't receive messages
    // intact right before it.
    bool exchange(const QByteArray& messages, QByteArray* answer);

    // As the PBX records it.
    static QByteArray query();

private:
    pbxsim::PbxSimulator& m_sim;
    HostPort& m_host;
};
