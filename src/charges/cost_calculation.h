#pragma once

#include "currency.h"
#include "charge_codec.h"

#include <QChar>
#include <QString>
#include <array>

// The rules of the charges dialog: amounts, totals and what OK may send.
namespace tarvo {

using ChargeTexts = std::array<QString, kCounterCount>;

// Units times factor as the amount column shows it; a text that cannot be
// read counts as 0, and so do a factor beyond a tariff's range and an
// amount too large to compute.
QString kosten_zeile(const QString& einheiten, const QString& faktor, QChar trenner);

struct CostTotals {
    ChargeTexts betraege; // one amount per row
    QString e_ges;        // total units
    QString s_ges;        // total amount
};

// Every row's amount and the two totals. The units total is 16-bit, as the
// column has always added up: a text outside that range or a sum leaving it
// keeps the previous total (likewise an amount total that cannot be read).
CostTotals kosten_summen(const ChargeTexts& einheiten, const ChargeTexts& faktoren,
                           const QString& e_gesBisher, const QString& s_gesBisher, QChar trenner);

// The counters the units texts stand for, or the first row the PBX cannot
// hold (not a number, negative, or above 65535).
struct UnitCheck {
    UnitCounters zaehler{};
    int fehlerZeile = -1; // 0..7; -1 when all rows are fine
    bool gueltig() const { return fehlerZeile < 0; }
};
UnitCheck checkUnits(const ChargeTexts& einheiten);

// The warning for a row that checkUnits refused.
QString unitErrorMessage(int zeile);

// The factors the factor texts stand for (text that is no number is 0), or
// the first row whose number is beyond kMaxCostFactor.
struct FactorCheck {
    std::array<Currency, kCounterCount> factors{};
    int badRow = -1; // 0..7; -1 when all rows are fine
    bool valid() const { return badRow < 0; }
};
FactorCheck checkFactors(const ChargeTexts& faktoren);

// The warning for a row that checkFactors refused.
QString factorErrorMessage(int row);

} // namespace tarvo
