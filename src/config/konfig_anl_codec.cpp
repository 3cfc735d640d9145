#include "konfig_anl_codec.h"

#include "msn_codec.h"
#include "nachricht.h"
#include "text_routines.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr std::uint8_t kTypSchreiben = 9;

constexpr std::size_t kAnschluss = 0;
constexpr std::size_t kProtokoll = 2;
constexpr std::size_t kTfeEg = 5;
constexpr std::size_t kMsn = 6;
constexpr std::size_t kMsnBytes = 5;
constexpr std::size_t kMohIntern = 56;
constexpr std::size_t kMsnEg = 83;
constexpr std::size_t kMohPort = 93;

// The door intercom's terminal is stored as its number (21..28); small values
// are taken as an index already.
constexpr int kErsteNummer = 21;
constexpr int kMitMohPort = 193;

} // namespace

int anl_firmware(std::uint8_t major, std::uint8_t minor)
{
    return major * 100 + minor;
}

QString firmware_text(int version)
{
    return QString::number(version / 100) + QLatin1Char('.') + zwei_ziffern(static_cast<std::int16_t>(version % 100));
}

std::size_t anl_laenge(int firmware)
{
    if (firmware <= 192)
        return 93;
    if (firmware <= 196)
        return 106;
    return kAnlRohLaenge;
}

KonfigAnl decode_konfig_anl(const AnlRoh& record, int firmware, const KonfigAnl& before)
{
    KonfigAnl k;
    k.anschluss = record[kAnschluss] != 0;
    k.protokoll_dss1 = record[kProtokoll] != 0;
    const int tfe = record[kTfeEg];
    k.tfe_eg = static_cast<std::uint8_t>(tfe >= kErsteNummer ? tfe - kErsteNummer : tfe);
    for (std::size_t j = 0; j < kMsnAnzahl; ++j) {
        const auto first = record.begin() + static_cast<std::ptrdiff_t>(kMsn + kMsnBytes * j);
        k.msn[j] = decode_ziffern(std::span<const std::uint8_t>(first, kMsnBytes), true);
    }
    k.moh_intern = record[kMohIntern] != 0;
    std::copy_n(record.begin() + kMsnEg, kMsnAnzahl, k.msn_eg.begin());
    k.moh_port = firmware >= kMitMohPort ? record[kMohPort] : before.moh_port;
    return k;
}

AnlRoh encode_konfig_anl(const KonfigAnl& fields, const AnlRoh& received)
{
    AnlRoh r = received;
    r[kAnschluss] = fields.anschluss ? 1 : 0;
    r[kProtokoll] = fields.protokoll_dss1 ? 1 : 0;
    r[kTfeEg] = static_cast<std::uint8_t>(fields.tfe_eg + kErsteNummer);
    for (std::size_t j = 0; j < kMsnAnzahl; ++j) {
        const auto bytes = encode_ziffern(fields.msn[j], kMsnBytes);
        std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(kMsn + kMsnBytes * j));
    }
    r[kMohIntern] = fields.moh_intern ? 1 : 0;
    std::copy(fields.msn_eg.begin(), fields.msn_eg.end(), r.begin() + kMsnEg);
    r[kMohPort] = fields.moh_port;
    return r;
}

std::vector<Packet> konfig_anl_schreiben(const AnlRoh& record, int firmware)
{
    std::vector<std::uint8_t> payload{kTypSchreiben};
    payload.insert(payload.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(anl_laenge(firmware)));
    return nachricht_pakete(payload);
}

} // namespace tarvo
