#pragma once

#include "kosten_protokoll.h"
#include "packet.h"

#include <functional>

namespace tarvo {

class Befehle;
class Link;
class PacketReader;
class Progress;
class Receiver;
struct Timings;

// The charge counters on the wire: reads the PBX's charge answer and writes
// new counters. It knows eight counters; the program copies them into its
// terminals through the handler it sets.
class Gebuehren {
public:
    // firmwareVersion: major * 100 + minor, 0 while no base configuration came.
    Gebuehren(Link& link, Befehle& befehle, Progress& progress, const Timings& timings,
              std::function<int()> firmwareVersion);

    // Called with the eight counters of every complete charge answer.
    void setZaehlerGelesen(std::function<void(const KostenZaehler&)> handler);

    // Makes msg_kosten the receiver's handler of the charge answer.
    void verbinde(Receiver& receiver);

    // The charge answer (type 21): first is its first packet, reader yields
    // the continuation packets. A time-out stores nothing.
    void msg_kosten(const Packet& first, PacketReader& reader);

    // Sends the counters as one message. False, and nothing sent, when a
    // counter lies outside what the PBX holds (0..65535).
    bool schreibe_kosten(const KostenZaehler& zaehler);

private:
    Link& m_link;
    Befehle& m_befehle;
    Progress& m_progress;
    const Timings& m_timings;
    std::function<int()> m_firmwareVersion;
    std::function<void(const KostenZaehler&)> m_zaehlerGelesen;
};

} // namespace tarvo
