#pragma once

#include "charge_codec.h"
#include "packet.h"

#include <functional>

namespace tarvo {

class Befehle;
class Link;
class PacketReader;
class Progress;
class Prompts;
class Receiver;
struct Timings;

// The charge counters on the wire: reads the PBX's charge answer and writes
// new counters. It knows eight counters; the program copies them into its
// terminals through the handler it sets.
class Charges {
public:
    // firmwareVersion: major * 100 + minor, 0 while no base configuration came.
    Charges(Link& link, Befehle& befehle, Progress& progress, Prompts& prompts, const Timings& timings,
              std::function<int()> firmwareVersion);

    // Called with the eight counters of every complete charge answer.
    void setOnCountersRead(std::function<void(const UnitCounters&)> handler);

    // Makes msg_kosten the receiver's handler of the charge answer.
    void attach(Receiver& receiver);

    // The charge answer (type 21): first is its first packet, reader yields
    // the continuation packets. A time-out stores nothing.
    void msg_kosten(const Packet& first, PacketReader& reader);

    // Sends the counters as one message. False, and nothing sent, when a
    // counter lies outside what the PBX holds (0..65535), or when the
    // firmware, which decides the message's form, stays unknown.
    bool schreibe_kosten(const UnitCounters& zaehler);

private:
    Link& m_link;
    Befehle& m_befehle;
    Progress& m_progress;
    Prompts& m_prompts;
    const Timings& m_timings;
    std::function<int()> m_firmwareVersion;
    std::function<void(const UnitCounters&)> m_onCountersRead;
};

} // namespace tarvo
