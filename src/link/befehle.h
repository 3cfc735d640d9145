#pragma once

#include <functional>

namespace tarvo {

class Link;
struct Timings;

// Every command the program sends to the PBX. None waits for or checks an
// answer; answers come back through the receiver.
class Befehle {
public:
    // firmwareVersion tells whether a base configuration has arrived yet.
    Befehle(Link& link, const Timings& timings, std::function<int()> firmwareVersion);

    void frage_bereitschaft(bool alt);
    void diag_modus(bool ein);
    // The last message of a session: diagnostic mode off, then the port
    // closes (after a message half on the wire) and `closed` runs.
    void diagnosticModeOffAndClose(std::function<void()> closed);
    void led(bool ein);
    void lies_kosten();
    void schreibe_eeprom();
    void lies_konf_anlage();
    void lies_konf_eg();
    void lies_tagnacht();
    void setze_tagnacht(bool nacht);

private:
    Link& m_link;
    const Timings& m_timings;
    std::function<int()> m_firmwareVersion;
};

} // namespace tarvo
