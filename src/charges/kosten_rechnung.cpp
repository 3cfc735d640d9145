/*
 * Computes the charges dialog's row amounts and totals from the unit and factor texts, and turns
 * unit texts into counters for the PBX. kosten_summen fills each row with kosten_zeile, then adds
 * the units as 16-bit numbers and the amounts by reading back the row texts; a total that fails
 * keeps the text it had before.
 */
#include "kosten_rechnung.h"

#include "kosten_zahlen.h"

#include <limits>

namespace tarvo {

namespace {

std::optional<std::int16_t> einheiten16(const QString& text)
{
    const auto v = ganzzahl_lesen(text);
    if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

// Added as 16-bit numbers: any partial sum outside the range fails.
std::optional<std::int16_t> einheiten_summe(const KostenTexte& einheiten)
{
    int sum = 0;
    for (const QString& text : einheiten) {
        const auto v = einheiten16(text);
        if (!v)
            return std::nullopt;
        // Checked after every row, not only at the end: 30000 + 30000 fails at the second row even
        // if a later negative row would bring the sum back into range.
        sum += *v;
        if (sum < std::numeric_limits<std::int16_t>::min() || sum > std::numeric_limits<std::int16_t>::max())
            return std::nullopt;
    }
    return static_cast<std::int16_t>(sum);
}

// The shown amounts read back, so the total is what the column adds up to.
std::optional<Currency> betrag_summe(const KostenTexte& betraege, QChar trenner)
{
    std::int64_t sum = 0;
    for (const QString& text : betraege) {
        const auto v = betrag_lesen(text, trenner);
        // An unreadable row text or a sum past the int64 range makes the whole total fail.
        if (!v || __builtin_add_overflow(sum, v->raw(), &sum))
            return std::nullopt;
    }
    return Currency::fromRaw(sum);
}

} // namespace

QString kosten_zeile(const QString& einheiten, const QString& faktor, QChar trenner)
{
    const std::int64_t units = ganzzahl_lesen(einheiten).value_or(0);
    std::int64_t raw = 0;
    // Example: 12 units and a factor of raw 1200 (0.12) give raw 14400, the amount 1.44; an
    // overflowing product shows 0.
    if (__builtin_mul_overflow(units, faktor_lesen(faktor).raw(), &raw))
        raw = 0;
    return betrag_text(Currency::fromRaw(raw), trenner);
}

KostenSummen kosten_summen(const KostenTexte& einheiten, const KostenTexte& faktoren,
                           const QString& e_gesBisher, const QString& s_gesBisher, QChar trenner)
{
    KostenSummen out;
    for (std::size_t k = 0; k < out.betraege.size(); ++k)
        out.betraege[k] = kosten_zeile(einheiten[k], faktoren[k], trenner);
    const auto units = einheiten_summe(einheiten);
    out.e_ges = units ? einheiten_text(*units) : e_gesBisher;
    const auto amount = betrag_summe(out.betraege, trenner);
    out.s_ges = amount ? betrag_text(*amount, trenner) : s_gesBisher;
    return out;
}

EinheitenPruefung einheiten_pruefen(const KostenTexte& einheiten)
{
    EinheitenPruefung out;
    for (std::size_t k = 0; k < einheiten.size(); ++k) {
        const auto v = ganzzahl_lesen(einheiten[k]);
        // Stops at the first bad row and clears the counters read so far, so a refused check never
        // carries partial values.
        if (!v || *v < 0 || *v > kZaehlerMax) {
            out.fehlerZeile = static_cast<int>(k);
            out.zaehler = {};
            return out;
        }
        out.zaehler[k] = static_cast<std::int32_t>(*v);
    }
    return out;
}

QString einheiten_fehlermeldung(int zeile)
{
    // The terminal number is 21 + row: row 0 names terminal 21, row 7 terminal 28.
    return QStringLiteral("Die Einheiten müssen ganze Zahlen von 0 bis %1 sein (Endgerät %2).")
        .arg(kZaehlerMax)
        .arg(21 + zeile);
}

} // namespace tarvo
