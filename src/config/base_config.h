#pragma once

#include "base_record_codec.h"
#include "packet.h"

#include <QDateTime>
#include <QObject>

namespace tarvo {

class Befehle;
class Clock;
class Link;
class PacketReader;
class Progress;
class Prompts;
struct Timings;

// The PBX's base configuration: the last record received, its fields, and
// writing them back.
class BaseConfig : public QObject {
    Q_OBJECT
public:
    BaseConfig(Link& link, Befehle& befehle, const Clock& clock, Prompts& prompts,
                  Progress& progress, const Timings& timings, QObject* parent = nullptr);

    // Major * 100 + minor; 0 until a base configuration has arrived.
    int firmware_version() const { return m_firmware; }
    // "1.92"; empty until a base configuration has arrived.
    QString firmware_text() const;

    // Answer type 23.
    void msg_konfig_anl(const Packet& first, PacketReader& more);

    // While the firmware is unknown, asks for the base configuration and waits
    // briefly for it. True when one has ever been received.
    bool readIfFirmwareUnknown();

    void schreibe_konf_anlage();

    BaseRecord konfig_anl;
    BaseRecordBytes anl_roh{};             // the last record as received, zero beyond its length
    QDateTime zeit_konf_anlage;   // null = never received

signals:
    // The main window lights its lamp and enables the entries whose
    // features this firmware has.
    void baseConfigReceived(int firmwareVersion);

private:
    Link& m_link;
    Befehle& m_befehle;
    const Clock& m_clock;
    Prompts& m_prompts;
    Progress& m_progress;
    const Timings& m_timings;
    int m_firmware = 0;
};

} // namespace tarvo
