/*
 * Fills the charge dialog's amount column and totals from its text fields. Each row's amount is
 * units times factor, and unreadable input counts as 0. The unit total is added as 16-bit numbers
 * and the amount total from the formatted amounts; either total keeps its previous text when it
 * cannot be formed. checkUnits and checkFactors validate the rows before they are used and stop at
 * the first bad row.
 */
#include "cost_calculation.h"

#include "charge_numbers.h"

#include <limits>

namespace tarvo {

namespace {

std::optional<std::int16_t> einheiten16(const QString& text)
{
    const auto v = readInteger(text);
    // Accepts -32768..32767 after rounding, so "40000" is empty.
    if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

// Added as 16-bit numbers: any partial sum outside the range fails.
std::optional<std::int16_t> einheiten_summe(const ChargeTexts& einheiten)
{
    int sum = 0;
    for (const QString& text : einheiten) {
        const auto v = einheiten16(text);
        if (!v)
            return std::nullopt;
        sum += *v;
        // The check comes after each step: 30000 then 5000 fails at 35000 even if a later -10000
        // would bring the sum back into range.
        if (sum < std::numeric_limits<std::int16_t>::min() || sum > std::numeric_limits<std::int16_t>::max())
            return std::nullopt;
    }
    return static_cast<std::int16_t>(sum);
}

// The shown amounts read back, so the total is what the column adds up to.
std::optional<Currency> betrag_summe(const ChargeTexts& betraege, QChar trenner)
{
    std::optional<Currency> sum = Currency();
    for (const QString& text : betraege) {
        const auto v = readAmount(text, trenner);
        if (!v)
            return std::nullopt;
        // An overflowing sum ends the total as empty.
        sum = Currency::checkedSum(*sum, *v);
        if (!sum)
            return std::nullopt;
    }
    return sum;
}

} // namespace

QString kosten_zeile(const QString& einheiten, const QString& faktor, QChar trenner)
{
    // Units that cannot be read count as 0, as does a factor that is no number or beyond the
    // limit, and so does an overflowing product, so the row shows 0 in that case.
    const std::int64_t units = readInteger(einheiten).value_or(0);
    const Currency factor = readFactor(faktor).value_or(Currency());
    return amountText(Currency::checkedProduct(factor, units).value_or(Currency()), trenner);
}

CostTotals kosten_summen(const ChargeTexts& einheiten, const ChargeTexts& faktoren,
                           const QString& e_gesBisher, const QString& s_gesBisher, QChar trenner)
{
    CostTotals out;
    for (std::size_t k = 0; k < out.betraege.size(); ++k)
        out.betraege[k] = kosten_zeile(einheiten[k], faktoren[k], trenner);
    const auto units = einheiten_summe(einheiten);
    // If the sum cannot be formed, the box keeps the text it already shows.
    out.e_ges = units ? unitsText(*units) : e_gesBisher;
    const auto amount = betrag_summe(out.betraege, trenner);
    out.s_ges = amount ? amountText(*amount, trenner) : s_gesBisher;
    return out;
}

UnitCheck checkUnits(const ChargeTexts& einheiten)
{
    UnitCheck out;
    for (std::size_t k = 0; k < einheiten.size(); ++k) {
        const auto v = readInteger(einheiten[k]);
        // Empty text, negative numbers and numbers above 65535 all fail; "12,6" passes as 13.
        if (!v || *v < 0 || *v > kCounterMax) {
            out.fehlerZeile = static_cast<int>(k);
            // Cleared so the caller never gets a partial set of counters.
            out.zaehler = {};
            return out;
        }
        out.zaehler[k] = static_cast<std::int32_t>(*v);
    }
    return out;
}

QString unitErrorMessage(int zeile)
{
    // Row 0 is terminal 21.
    return QStringLiteral("Die Einheiten müssen ganze Zahlen von 0 bis %1 sein (Endgerät %2).")
        .arg(kCounterMax)
        .arg(21 + zeile);
}

FactorCheck checkFactors(const ChargeTexts& faktoren)
{
    FactorCheck out;
    for (std::size_t k = 0; k < faktoren.size(); ++k) {
        const std::optional<Currency> factor = readFactor(faktoren[k]);
        // Text that is no number passes as 0; only factors beyond kMaxCostFactor and numbers
        // Currency::parse refuses fail here.
        if (!factor) {
            out.badRow = static_cast<int>(k);
            out.factors = {};
            return out;
        }
        out.factors[k] = *factor;
    }
    return out;
}

QString factorErrorMessage(int row)
{
    return QStringLiteral("Die Kostenfaktoren müssen zwischen -%1 und %1 je Einheit liegen (Endgerät %2).")
        .arg(kMaxCostFactor.toStoreText())
        .arg(21 + row);
}

} // namespace tarvo
