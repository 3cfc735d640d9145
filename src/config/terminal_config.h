#pragma once

#include "terminal_record_codec.h"
#include "packet.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <array>
#include <bitset>

namespace tarvo {

class BaseConfig;
class Befehle;
class Clock;
class Link;
class PacketReader;
class Progress;
class Prompts;
struct Timings;

// The eight terminals' configuration: reading their answers and writing them back.
class TerminalConfig : public QObject {
    Q_OBJECT
public:
    TerminalConfig(Link& link, Befehle& befehle, BaseConfig& baseConfig, const Clock& clock,
                     Prompts& prompts, Progress& progress, const Timings& timings,
                     QObject* parent = nullptr);

    // Answer type 22: one terminal's record; its length depends on the firmware.
    void msg_konfig_eg(const Packet& first, PacketReader& more);
    // Answer type 24: the PBX took a record. Nothing to do.
    void msg_konfig_ack(const Packet& first, PacketReader& more);

    void schreibe_konf_eg();

    std::array<TerminalRecord, kTerminals> konfig_eg;
    // Each terminal's record as last received, zero beyond its length.
    std::array<TerminalRecordBytes, kTerminals> eg_roh{};
    QDateTime zeit_konf_eg;       // null = never received
    bool lastTerminalReceived = false; // terminal 28's record: the read is complete

signals:
    // The last terminal's record arrived.
    void terminalConfigReceived();

private:
    void receiveProgress(int t);
    bool allReceived() const { return m_received.all(); }

    Link& m_link;
    Befehle& m_befehle;
    BaseConfig& m_baseConfig;
    const Clock& m_clock;
    Prompts& m_prompts;
    Progress& m_progress;
    const Timings& m_timings;
    std::bitset<kTerminals> m_received;
    int m_lastAnswers = 0;    // answers of the last terminal so far
    bool m_firmwareErrorShown = false;
    QTimer m_progressEnd;
};

} // namespace tarvo
