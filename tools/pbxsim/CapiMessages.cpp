/*
 * Builds the CAPI 2.0 messages the card sends and picks apart the ones it receives. Outgoing
 * messages go through Writer, which lays down the header with a zero length, appends little-endian
 * fields and patches the length in done(); incoming bytes are cut into messages by takeMessage()
 * and read with readHeader() and firstDword(), all through le16().
 */
#include "pbxsim/CapiMessages.h"

namespace pbxsim::capi {

namespace {

// Type of number and numbering plan, and presentation, of the calling
// party number.
constexpr quint8 kNationalIsdn = 0x21;
constexpr quint8 kUnknownIsdn = 0x01;
constexpr quint8 kUnknownUnknown = 0x00;
constexpr quint8 kPresentationAllowed = 0x80;
constexpr quint8 kPresentationRestricted = 0xA0;
// Called party number: unknown type, ISDN plan, with the extension bit.
constexpr quint8 kCalledType = 0x81;

// Little-endian: bytes 0x0E 0x00 at offset at give 14. The caller must make sure at + 1 lies
// inside bytes.
quint16 le16(const QByteArray& bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8);
}

// Appends fields in order and fills in the length when done.
class Writer
{
public:
    Writer(quint8 command, quint8 subcommand, quint16 number)
    {
        // Placeholder for the total length, patched by done().
        u16(0);
        u16(kApplicationId);
        u8(command);
        u8(subcommand);
        u16(number);
    }

    Writer& u8(quint8 value)
    {
        m_bytes.append(static_cast<char>(value));
        return *this;
    }
    // Low byte first, so u16(0x3490) appends 0x90 then 0x34.
    Writer& u16(quint16 value) { return u8(static_cast<quint8>(value)).u8(static_cast<quint8>(value >> 8)); }
    Writer& u32(quint32 value) { return u16(static_cast<quint16>(value)).u16(static_cast<quint16>(value >> 16)); }
    Writer& bytes(const QByteArray& value)
    {
        m_bytes.append(value);
        return *this;
    }
    // A CAPI struct: one length byte, then the contents.
    Writer& structure(const QByteArray& contents)
    {
        // The size is cut to one byte, so contents are expected to stay under 256 bytes.
        return u8(static_cast<quint8>(contents.size())).bytes(contents);
    }
    Writer& emptyStructs(int count)
    {
        for (int i = 0; i < count; ++i)
            u8(0);
        return *this;
    }

    QByteArray done()
    {
        // The length counts the whole message, header included: listenConf() is 8 header bytes, 4
        // for the controller and 2 for the info, 14 in all.
        const auto length = static_cast<quint16>(m_bytes.size());
        m_bytes[0] = static_cast<char>(length);
        m_bytes[1] = static_cast<char>(length >> 8);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

QByteArray callingPartyNumber(const Caller& caller)
{
    QByteArray contents;
    switch (caller.kind) {
    case Caller::Kind::Number: {
        contents.append(static_cast<char>(kNationalIsdn));
        contents.append(static_cast<char>(kPresentationAllowed));
        // National numbers travel without the trunk prefix the user dials.
        const QByteArray& digits = caller.number;
        // A number "0301234" goes out as the digits "301234"; one without a leading 0 goes out
        // unchanged.
        contents.append(digits.startsWith('0') ? digits.mid(1) : digits);
        break;
    }
    // Hidden and unknown callers carry only the two type bytes and no digits.
    case Caller::Kind::Hidden:
        contents.append(static_cast<char>(kUnknownIsdn));
        contents.append(static_cast<char>(kPresentationRestricted));
        break;
    case Caller::Kind::Unknown:
        contents.append(static_cast<char>(kUnknownUnknown));
        contents.append(static_cast<char>(kPresentationRestricted));
        break;
    }
    return contents;
}

} // namespace

Header readHeader(const QByteArray& message)
{
    Q_ASSERT(message.size() >= kHeaderSize);
    return Header {le16(message, 0), le16(message, 2), static_cast<quint8>(message[4]),
        static_cast<quint8>(message[5]), le16(message, 6)};
}

std::optional<QByteArray> takeMessage(QByteArray& stream, bool* broken)
{
    *broken = false;
    // Fewer than two bytes can't hold the length yet, so nothing is taken and the stream is not
    // broken.
    if (stream.size() < 2)
        return std::nullopt;
    const quint16 length = le16(stream, 0);
    // A length below the header size or above kMaxMessageSize can't belong to a message; the bytes
    // stay in stream.
    if (length < kHeaderSize || length > kMaxMessageSize) {
        *broken = true;
        return std::nullopt;
    }
    if (stream.size() < length)
        return std::nullopt;
    QByteArray message = stream.left(length);
    stream.remove(0, length);
    return message;
}

std::optional<quint32> firstDword(const QByteArray& message)
{
    if (message.size() < kHeaderSize + 4)
        return std::nullopt;
    // Two little-endian halves, low half first: bytes 01 03 00 00 after the header give
    // 0x00000301.
    return static_cast<quint32>(le16(message, kHeaderSize)) | static_cast<quint32>(le16(message, kHeaderSize + 2)) << 16;
}

quint32 plciForCall(int callNumber)
{
    // Call number in the second byte, controller in the low byte: call 3 gives 0x0301; only the
    // low 8 bits of callNumber count.
    return (static_cast<quint32>(callNumber) & 0xFF) << 8 | kController;
}

QByteArray listenConf(quint16 number)
{
    return Writer(Listen, Conf, number).u32(kController).u16(kInfoOk).done();
}

QByteArray alertConf(quint16 number, quint32 plci, quint16 info)
{
    return Writer(Alert, Conf, number).u32(plci).u16(info).done();
}

QByteArray connectInd(quint16 number, quint32 plci, const QByteArray& calledMsn, const Caller& caller)
{
    // Called party number struct: the type byte, then the MSN digits.
    QByteArray called(1, static_cast<char>(kCalledType));
    called.append(calledMsn);
    // Then the called and calling subaddress, BC, LLC, HLC and additional info, all empty.
    return Writer(Connect, Ind, number)
        .u32(plci)
        .u16(kCipTelephony)
        .structure(called)
        .structure(callingPartyNumber(caller))
        .emptyStructs(6)
        .done();
}

QByteArray disconnectInd(quint16 number, quint32 plci, quint16 reason)
{
    return Writer(Disconnect, Ind, number).u32(plci).u16(reason).done();
}

} // namespace pbxsim::capi
