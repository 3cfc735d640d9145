/*
 * Converts the base configuration record through a field table. Decoding lays the table's fields
 * over an earlier BaseRecord, and encoding lays them over the bytes last received.
 * baseRecordPackets prefixes write type 9 and cuts the record to this firmware's length before it
 * is split into packets.
 */
#include "base_record_codec.h"

#include "message_packets.h"
#include "record_fields.h"
#include "text_routines.h"

namespace tarvo {

namespace {

constexpr std::uint8_t kWriteType = 9;
constexpr std::size_t kMsnBytes = 5;

using AnlFeld = Field<BaseRecord, bool, std::uint8_t, std::array<QString, kMsnAnzahl>,
                     std::array<std::uint8_t, kMsnAnzahl>>;

// Every field of the record; the bytes between are carried unchanged.
constexpr AnlFeld kFelder[] = {
    {0, FieldKind::Flag, &BaseRecord::anschluss},
    {2, FieldKind::Flag, &BaseRecord::protokoll_dss1},
    {5, FieldKind::Endgeraet, &BaseRecord::tfe_eg},
    {6, FieldKind::Ziffern, &BaseRecord::msn, kMsnBytes},
    {56, FieldKind::Flag, &BaseRecord::moh_intern},
    {83, FieldKind::Byte, &BaseRecord::msn_eg},
    {93, FieldKind::Byte, &BaseRecord::moh_port, 1, Feature::MohPort},
};
// Checked at compile time. msn takes 10 × 5 bytes (6..55), msn_eg takes 10 bytes (83..92), and
// moh_port at 93 must still lie inside kBaseRecordBytes.
static_assert(fieldsFit(kFelder, kBaseRecordBytes));

} // namespace

int firmwareOf(std::uint8_t major, std::uint8_t minor)
{
    return major * 100 + minor;
}

QString firmware_text(int version)
{
    // The minor part is padded to two digits, so 192 gives "1.92" and 105 gives "1.05".
    return QString::number(version / 100) + QLatin1Char('.') + zwei_ziffern(static_cast<std::int16_t>(version % 100));
}

BaseRecord decodeBaseRecord(const BaseRecordBytes& record, int firmware, const BaseRecord& before)
{
    BaseRecord k = before;
    // A field needing a feature this firmware lacks, such as moh_port, is skipped and keeps its
    // value from before.
    readFields(kFelder, record, firmwareRange(firmware), k);
    return k;
}

BaseRecordBytes encodeBaseRecord(const BaseRecord& fields, const BaseRecordBytes& received)
{
    BaseRecordBytes r = received;
    writeFields(kFelder, fields, r);
    return r;
}

std::vector<Packet> baseRecordPackets(const BaseRecordBytes& record, int firmware)
{
    const auto laenge = static_cast<std::ptrdiff_t>(firmwareRange(firmware).baseRecordBytes);
    std::vector<std::uint8_t> payload{kWriteType};
    // The array is sized for the longest firmware, so only this firmware's prefix goes out and the
    // tail is left off.
    payload.insert(payload.end(), record.begin(), record.begin() + laenge);
    return messagePackets(payload);
}

} // namespace tarvo
