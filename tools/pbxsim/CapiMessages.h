#pragma once

#include "pbxsim/Caller.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace pbxsim::capi {

// CAPI 2.0 messages as the simulated ISDN card exchanges them with an
// application: little-endian fields after an 8-byte header whose first
// two bytes are the message's total length.

inline constexpr int kHeaderSize = 8;
inline constexpr int kMaxMessageSize = 2048;
inline constexpr quint16 kApplicationId = 1;
inline constexpr quint8 kController = 1;

enum Command : quint8 {
    Alert = 0x01,
    Connect = 0x02,
    Disconnect = 0x04,
    Listen = 0x05,
    Info = 0x08,
};

enum Subcommand : quint8 {
    Req = 0x80,
    Conf = 0x81,
    Ind = 0x82,
    Resp = 0x83,
};

inline constexpr quint16 kInfoOk = 0;
inline constexpr quint16 kInfoIllegalPlci = 0x2002;
// Normal call clearing, as the exchange reports it.
inline constexpr quint16 kReasonNormalClearing = 0x3490;
// The service of a voice call.
inline constexpr quint16 kCipTelephony = 16;

struct Header
{
    quint16 length = 0;
    quint16 applicationId = 0;
    quint8 command = 0;
    quint8 subcommand = 0;
    quint16 number = 0;
};

// The header at the start of message, which must hold kHeaderSize bytes.
Header readHeader(const QByteArray& message);

// Takes the first whole message off the front of stream. Nothing while it
// is incomplete; sets *broken (and takes nothing) when its length can't be
// a message's, since the stream can't be resynchronised then.
std::optional<QByteArray> takeMessage(QByteArray& stream, bool* broken);

// The 32-bit value after the header (the PLCI or controller), if there.
std::optional<quint32> firstDword(const QByteArray& message);

// The PLCI of the index-th call on controller kController.
quint32 plciForCall(int callNumber);

QByteArray listenConf(quint16 number);
QByteArray alertConf(quint16 number, quint32 plci, quint16 info);
// calledMsn: digits of the number the caller dialled.
QByteArray connectInd(quint16 number, quint32 plci, const QByteArray& calledMsn, const Caller& caller);
QByteArray disconnectInd(quint16 number, quint32 plci, quint16 reason);

} // namespace pbxsim::capi
