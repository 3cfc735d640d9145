/*
 * Splits a byte stream into messages made of four-byte packets, and frames payloads into packets
 * as the host would send them.
 */
#include "HostFraming.h"

QList<ReadMessage> readMessages(const QByteArray& stream)
{
    QList<ReadMessage> messages;
    ReadMessage current;
    // A trailing fragment shorter than four bytes is dropped. Control 3 continues the message. Any
    // other control ends it: 129..131 carry 1..3 bytes, while 128 and malformed values carry none.
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4) {
        const QByteArray packet = stream.sliced(at, 4);
        const int control = static_cast<quint8>(packet.at(0));
        current.packets.append(packet);
        if (control == 3) {
            current.payload += packet.sliced(1);
            continue;
        }
        const int carried = control > 128 && control <= 131 ? control - 128 : 0;
        current.payload += packet.sliced(1, carried);
        current.unused = packet.sliced(1 + carried);
        current.lastControl = control;
        messages.append(current);
        current = {};
    }
    // The stream ended inside a message, which is still returned, with lastControl 0.
    if (!current.packets.isEmpty())
        messages.append(current);
    return messages;
}

QByteArray hostMessage(const QByteArray& payload, char filler)
{
    QByteArray out;
    qsizetype left = payload.size();
    // A 5-byte payload becomes {3, p0, p1, p2} then {130, p3, p4, filler}. An empty payload yields
    // no bytes at all.
    for (qsizetype at = 0; left > 0; at += 3, left -= 3) {
        if (left > 3) {
            out += char(3) + payload.sliced(at, 3);
        } else {
            out += char(128 + left) + payload.sliced(at, left);
            out += QByteArray(3 - left, filler);
        }
    }
    return out;
}
