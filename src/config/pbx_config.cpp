/*
 * Builds the three configuration parts and sends the receiver's four answer types to them. Every
 * handler captures this, so the destructor replaces each one with an empty handler.
 */
#include "pbx_config.h"

#include "receiver.h"

namespace tarvo {

PbxConfig::PbxConfig(Link& link, Befehle& befehle, Receiver& receiver, const Clock& clock,
                     Prompts& prompts, Progress& progress, const Timings& timings, QObject* parent)
    : QObject(parent)
    , baseConfig(link, befehle, clock, prompts, progress, timings)
    , terminalConfig(link, befehle, baseConfig, clock, prompts, progress, timings)
    , dayNight(befehle, prompts, timings)
    , m_receiver(receiver)
{
    // Each handler passes the first packet, and the reader for its continuations, to the part that
    // owns that answer.
    m_receiver.setHandler(Answer::BaseRecord, [this](const Packet& p, PacketReader& r) { baseConfig.msg_konfig_anl(p, r); });
    m_receiver.setHandler(Answer::TerminalRecord, [this](const Packet& p, PacketReader& r) { terminalConfig.msg_konfig_eg(p, r); });
    m_receiver.setHandler(Answer::ConfigAck, [this](const Packet& p, PacketReader& r) { terminalConfig.msg_konfig_ack(p, r); });
    m_receiver.setHandler(Answer::DayNight, [this](const Packet& p, PacketReader& r) { dayNight.msg_tagnacht(p, r); });
}

// Clears the same four answers the constructor set. A handler left in place would reach into
// destroyed members.
PbxConfig::~PbxConfig()
{
    // The receiver may outlive this object.
    for (Answer a : {Answer::BaseRecord, Answer::TerminalRecord, Answer::ConfigAck, Answer::DayNight})
        m_receiver.setHandler(a, Receiver::AnswerHandler());
}

} // namespace tarvo
