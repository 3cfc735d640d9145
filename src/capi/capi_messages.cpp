/*
 * Builds the outgoing CAPI messages with Writer and reads incoming ones. readHeader first checks
 * that a message is whole. firstDword and AnrufInfo::fromConnectInd then read parameters only
 * within the header's length, which never exceeds what arrived. callerText turns the kept
 * CONNECT_IND bytes into the caller's text by walking the length-prefixed structs.
 */
#include "capi_messages.h"

#include <QtEndian>

#include <algorithm>

namespace tarvo {

namespace capi {

namespace {

// Builds a message field by field; the header's length is filled in last.
class Writer {
public:
    Writer(std::uint16_t applId, std::uint8_t command, std::uint8_t subcommand, std::uint16_t messageNumber)
    {
        // A placeholder for the length, which finish overwrites.
        word(0);
        word(applId);
        byte(command);
        byte(subcommand);
        word(messageNumber);
    }
    Writer& byte(std::uint8_t value)
    {
        m_bytes.append(static_cast<char>(value));
        return *this;
    }
    Writer& word(std::uint16_t value)
    {
        // Low byte first: word(0x1234) appends 0x34, then 0x12.
        return byte(static_cast<std::uint8_t>(value)).byte(static_cast<std::uint8_t>(value >> 8));
    }
    Writer& dword(std::uint32_t value)
    {
        return word(static_cast<std::uint16_t>(value)).word(static_cast<std::uint16_t>(value >> 16));
    }
    QByteArray finish()
    {
        // The total size, header included, goes into the first two bytes; for example, a header
        // plus one dword gives 12.
        qToLittleEndian(static_cast<std::uint16_t>(m_bytes.size()), m_bytes.data());
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}

} // namespace

std::optional<Header> readHeader(std::span<const std::uint8_t> message)
{
    // Too short even for the length field, so nothing is read.
    if (message.size() < kHeaderLength)
        return std::nullopt;
    Header header;
    header.length = word(message, 0);
    // For example, 20 bytes arrived but the header says 24: nothing, so no later read passes the
    // arrived bytes.
    if (header.length < kHeaderLength || header.length > message.size())
        return std::nullopt;
    header.applId = word(message, 2);
    header.command = message[4];
    header.subcommand = message[5];
    header.messageNumber = word(message, 6);
    return header;
}

std::optional<std::uint32_t> firstDword(std::span<const std::uint8_t> message)
{
    const auto header = readHeader(message);
    // At least 12 bytes, the header plus four.
    if (!header || header->length < kHeaderLength + 4)
        return std::nullopt;
    return qFromLittleEndian<std::uint32_t>(message.data() + kHeaderLength);
}

QByteArray listenReq(std::uint16_t applId)
{
    constexpr std::uint32_t kController = 1;
    constexpr std::uint32_t kNoInfo = 0;
    constexpr std::uint32_t kEveryService = 1;
    // Message number 1, with 16 bytes of dwords and two empty bytes: 26 bytes in all.
    return Writer(applId, kListen, kReq, 1)
        .dword(kController)
        .dword(kNoInfo)
        .dword(kEveryService)
        .dword(0) // CIP mask 2
        .byte(0) // calling party number
        .byte(0) // calling party subaddress
        .finish();
}

QByteArray alertReq(std::uint16_t applId, std::uint32_t plci)
{
    // The empty additional info struct and four bytes of nothing after it.
    return Writer(applId, kAlert, kReq, 0).dword(plci).dword(0).byte(0).finish();
}

QByteArray disconnectResp(std::uint16_t applId, std::uint16_t messageNumber, std::uint32_t plci)
{
    // The response carries the indication's message number so the card can pair the two; 12 bytes
    // long.
    return Writer(applId, kDisconnect, kResp, messageNumber).dword(plci).finish();
}

QByteArray infoResp(std::uint16_t applId, std::uint16_t messageNumber, std::uint32_t ncci)
{
    return Writer(applId, kInfo, kResp, messageNumber).dword(ncci).finish();
}

} // namespace capi

namespace {

// Four bytes of PLCI, then two of CIP value.
constexpr int kPlciAndCip = 6;

bool isNumberCharacter(std::uint8_t c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#';
}

} // namespace

std::optional<std::uint8_t> AnrufInfo::p(int position) const
{
    // Position 1 is bytes[0]; 0, negative positions and anything past `present` give nothing.
    if (position < 1 || position > present)
        return std::nullopt;
    return bytes[static_cast<std::size_t>(position - 1)];
}

std::optional<AnrufInfo> AnrufInfo::fromConnectInd(std::span<const std::uint8_t> message)
{
    const auto header = capi::readHeader(message);
    if (!header || header->length < capi::kHeaderLength + kPlciAndCip)
        return std::nullopt;
    // Bounded by the header's length rather than the arrived size, so trailing bytes beyond the
    // message are ignored.
    const auto parameters = message.subspan(capi::kHeaderLength, header->length - capi::kHeaderLength);
    AnrufInfo info;
    info.plci = qFromLittleEndian<std::uint32_t>(parameters.data());
    info.cip = qFromLittleEndian<std::uint16_t>(parameters.data() + 4);
    const auto rest = parameters.subspan(kPlciAndCip);
    // For example, a length of 60 leaves 52 parameter bytes, 46 of them kept; a length of 200
    // leaves 186, cut to 100.
    info.present = static_cast<int>(std::min<std::size_t>(rest.size(), kKept));
    std::copy_n(rest.begin(), info.present, info.bytes.begin());
    return info;
}

QString callerText(const AnrufInfo& info)
{
    // Absent positions read as 0: a calling party struct beyond the kept
    // bytes is as good as none.
    const auto at = [&info](int position) { return info.p(position).value_or(0); };
    // l1 is the length of the first struct; its length byte sits at position l1 + 2 of the second
    // struct. For example, l1 = 3 reads l2 at position 5.
    const int l1 = at(1);
    const int l2 = at(l1 + 2);
    QString text;
    // This case includes a second struct outside the kept bytes, which reads as 0.
    if (l2 == 0) {
        text = QStringLiteral("Error");
    } else if (l2 >= 3) {
        // The digits follow the length, type and presentation bytes. With l1 = 3 and l2 = 5,
        // positions 8 to 10 are taken: three characters.
        for (int position = l1 + 5; position < l1 + 3 + l2; ++position) {
            // A number holds nothing else; any other byte (control
            // characters, C1 codes that Unicode readers take for line ends)
            // would reach the event list, standard output and the call log.
            if (const auto digit = info.p(position); digit && isNumberCharacter(*digit))
                text += QChar::fromLatin1(static_cast<char>(*digit));
        }
    } else {
        // With only one or two bytes in the struct, the type and presentation bytes alone choose
        // the text; other presentation values leave it empty.
        const int type = at(l1 + 3);
        const int presentation = at(l1 + 4);
        if ((presentation & 0x60) == 0x20) {
            if ((type & 0x0F) == 1)
                text = QStringLiteral("ISDN Hidden");
            else if (type == 0)
                text = QStringLiteral("Unbekannt");
            else
                text = QStringLiteral("HideCode  %1").arg(type);
        }
    }
    // For example, "301234" becomes "0301234"; text starting with "0", "+", "*" or "#", or with
    // letters, stays as it is.
    if (!text.isEmpty() && text.front() >= u'1' && text.front() <= u'9')
        text.prepend(u'0');
    return text;
}

} // namespace tarvo
