#pragma once

#include <QByteArray>
#include <QList>

// The program's side of the packet framing, written for the tests from the
// message layout alone so they don't check the simulator against itself:
// packets of four bytes, control 3 while more follow, 128 + n on the last
// one carrying n payload bytes.

// A message read from the PBX's byte stream.
struct ReadMessage
{
    QList<QByteArray> packets;
    QByteArray payload;
    // Last packet's control; 0 if the stream ended inside the message.
    int lastControl = 0;
    // Bytes of the last packet beyond its payload.
    QByteArray unused;
};

QList<ReadMessage> readMessages(const QByteArray& stream);

// A message the host sends: payload split into packets, the last one's
// unused bytes set to filler.
QByteArray hostMessage(const QByteArray& payload, char filler = char(255));
