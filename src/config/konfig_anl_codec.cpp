/*
 * Encodes and decodes the base configuration record with a table of fields. Decoding starts from a
 * previous KonfigAnl, and encoding starts from the received bytes, so unknown bytes go back
 * unchanged. The write message carries type 9 and as many record bytes as this firmware takes.
 */
#include "konfig_anl_codec.h"

#include "nachricht.h"
#include "record_felder.h"
#include "text_routines.h"

namespace tarvo {

namespace {

constexpr std::uint8_t kTypSchreiben = 9;
constexpr std::size_t kMsnBytes = 5;

using AnlFeld = Feld<KonfigAnl, bool, std::uint8_t, std::array<QString, kMsnAnzahl>,
                     std::array<std::uint8_t, kMsnAnzahl>>;

// Every field of the record; the bytes between are carried unchanged.
constexpr AnlFeld kFelder[] = {
    {0, FeldArt::Flag, &KonfigAnl::anschluss},
    {2, FeldArt::Flag, &KonfigAnl::protokoll_dss1},
    {5, FeldArt::Endgeraet, &KonfigAnl::tfe_eg},
    {6, FeldArt::Ziffern, &KonfigAnl::msn, kMsnBytes},
    {56, FeldArt::Flag, &KonfigAnl::moh_intern},
    {83, FeldArt::Byte, &KonfigAnl::msn_eg},
    {93, FeldArt::Byte, &KonfigAnl::moh_port, 1, Merkmal::MohPort},
};
// Fails to compile if a field passes the record's end. The ten MSNs fill 6..55 and the ten msn_eg
// bytes fill 83..92, so the last field is the single byte at 93.
static_assert(felder_passen(kFelder, kAnlRohLaenge));

} // namespace

int anl_firmware(std::uint8_t major, std::uint8_t minor)
{
    return major * 100 + minor;
}

QString firmware_text(int version)
{
    // 192 gives "1" and "92"; 105 gives "1.05" because of the two-digit padding.
    return QString::number(version / 100) + QLatin1Char('.') + zwei_ziffern(static_cast<std::int16_t>(version % 100));
}

KonfigAnl decode_konfig_anl(const AnlRoh& record, int firmware, const KonfigAnl& before)
{
    KonfigAnl k = before;
    // Fields whose feature this firmware does not have, such as the music-on-hold port, are left
    // as in `before`.
    felder_lesen(kFelder, record, firmware_stand(firmware), k);
    return k;
}

AnlRoh encode_konfig_anl(const KonfigAnl& fields, const AnlRoh& received)
{
    AnlRoh r = received;
    felder_schreiben(kFelder, fields, r);
    return r;
}

std::vector<Packet> konfig_anl_schreiben(const AnlRoh& record, int firmware)
{
    const auto laenge = static_cast<std::ptrdiff_t>(firmware_stand(firmware).anl_bytes);
    std::vector<std::uint8_t> payload{kTypSchreiben};
    // Only the first anl_bytes of this firmware are sent. The record array is as long as the
    // longest firmware needs.
    payload.insert(payload.end(), record.begin(), record.begin() + laenge);
    return nachricht_pakete(payload);
}

} // namespace tarvo
