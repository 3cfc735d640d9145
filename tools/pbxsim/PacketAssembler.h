#pragma once

#include <QByteArray>
#include <QList>

namespace pbxsim {

inline constexpr qsizetype kPacketSize = 4;
// Control byte of a packet that is followed by another of the same message.
inline constexpr quint8 kControlMore = 3;
// Control byte of a message's last packet is kControlLast + payload length.
inline constexpr quint8 kControlLast = 128;
inline constexpr int kMaxPayloadPerPacket = kPacketSize - 1;

// Cuts the byte stream from the host into 4-byte packets and groups them
// into messages. Pure byte logic, no I/O, so reads may split packets and
// messages anywhere.
class PacketAssembler
{
public:
    // Returns the messages completed by these bytes, oldest first. Each
    // message is the concatenation of its packets, control bytes included.
    QList<QByteArray> feed(const QByteArray& data);

    bool hasPartialPacket() const { return !m_packet.isEmpty(); }
    bool hasPartialMessage() const { return !m_message.isEmpty(); }

    // Drops an incomplete packet so the framing can recover after stray
    // bytes; returns what was dropped.
    QByteArray discardPartialPacket();
    void reset();

    static bool isLastPacketControl(quint8 control);

private:
    QByteArray m_packet;
    QByteArray m_message;
};

} // namespace pbxsim
