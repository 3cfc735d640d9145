#pragma once

#include "packet.h"

#include <QObject>

namespace tarvo {

class Befehle;
class PacketReader;
class Prompts;
struct Timings;

// Day or night service of the PBX, and what its dialog does.
class DayNight : public QObject {
    Q_OBJECT
public:
    DayNight(Befehle& befehle, Prompts& prompts, const Timings& timings, QObject* parent = nullptr);

    // Answer type 204 with 8, 7; its continuation says which service is on.
    void msg_tagnacht(const Packet& first, PacketReader& more);

    // The dialog opens: asks the PBX and shows what came back by then.
    bool open();
    // The dialog closes with `choice`: a change goes to the PBX once the user agrees.
    void apply(bool choice);
    // Switches without asking (an appointment the user set up beforehand),
    // whatever `nacht` says: it may be out of step with the PBX.
    void switchTo(bool night);

    bool nacht = false;

private:
    Befehle& m_befehle;
    Prompts& m_prompts;
    const Timings& m_timings;
};

} // namespace tarvo
