#include "pbx_config.h"

#include "receiver.h"

namespace tarvo {

PbxConfig::PbxConfig(Link& link, Befehle& befehle, Receiver& receiver, const Clock& clock,
                     Prompts& prompts, Progress& progress, const Timings& timings, QObject* parent)
    : QObject(parent)
    , anlage(link, befehle, clock, prompts, progress, timings)
    , endgeraete(link, befehle, anlage, clock, prompts, progress, timings)
    , tagnacht(befehle, prompts, timings)
    , m_receiver(receiver)
{
    m_receiver.setHandler(Answer::KonfigAnl, [this](const Packet& p, PacketReader& r) { anlage.msg_konfig_anl(p, r); });
    m_receiver.setHandler(Answer::KonfigEg, [this](const Packet& p, PacketReader& r) { endgeraete.msg_konfig_eg(p, r); });
    m_receiver.setHandler(Answer::KonfigAck, [this](const Packet& p, PacketReader& r) { endgeraete.msg_konfig_ack(p, r); });
    m_receiver.setHandler(Answer::TagNacht, [this](const Packet& p, PacketReader& r) { tagnacht.msg_tagnacht(p, r); });
}

PbxConfig::~PbxConfig()
{
    // The receiver may outlive this object.
    for (Answer a : {Answer::KonfigAnl, Answer::KonfigEg, Answer::KonfigAck, Answer::TagNacht})
        m_receiver.setHandler(a, Receiver::AnswerHandler());
}

} // namespace tarvo
