#include "pbxsim/PacketAssembler.h"

namespace pbxsim {

bool PacketAssembler::isLastPacketControl(quint8 control)
{
    return control >= kControlLast && control <= kControlLast + kMaxPayloadPerPacket;
}

QList<QByteArray> PacketAssembler::feed(const QByteArray& data)
{
    QList<QByteArray> complete;
    for (char byte : data) {
        m_packet.append(byte);
        if (m_packet.size() < kPacketSize)
            continue;

        m_message.append(m_packet);
        const auto control = static_cast<quint8>(m_packet.at(0));
        m_packet.clear();
        // Any control byte but "more" closes the message: a malformed one
        // must not swallow the packets that follow it. Handlers then see a
        // message they don't recognise.
        if (control != kControlMore) {
            complete.append(m_message);
            m_message.clear();
        }
    }
    return complete;
}

QByteArray PacketAssembler::discardPartialPacket()
{
    QByteArray dropped;
    dropped.swap(m_packet);
    return dropped;
}

void PacketAssembler::reset()
{
    m_packet.clear();
    m_message.clear();
}

} // namespace pbxsim
