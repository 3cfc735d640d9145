#pragma once

#include "currency.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

// How the charges dialog reads and shows numbers.
namespace tarvo {

// The separator amounts and factors are shown with: the user's, German
// (",") where the system sets no language.
QChar chargeDecimalSeparator(const QLocale& locale);

// A whole number from text with optional sign and a fraction after "." or
// ","; the fraction rounds ties-to-even ("2,5" -> 2, "3.5" -> 4). Empty when
// the text is no such number or has more digits than the arithmetic holds.
std::optional<std::int64_t> readInteger(const QString& text);

// The dearest tariff per charge unit, either sign; a factor beyond it is a
// typo or a damaged setting, and would only price calls absurdly.
inline constexpr Currency kMaxCostFactor = Currency::fromUnits(1000);
bool isTariffFactor(Currency faktor);

// A cost factor with "." or "," as the point. Text that is no number is 0
// (the rows never reject a typo); a number beyond kMaxCostFactor is empty.
std::optional<Currency> readFactor(const QString& text);

// An amount as the dialog shows it, with the given separator; empty when
// it is not one.
std::optional<Currency> readAmount(const QString& text, QChar trenner);

// Units box: decimal with a blank where the minus would stand (" 130", "-5").
QString unitsText(std::int64_t einheiten);

// Factor box: three decimals ("0,120").
QString factorText(Currency faktor, QChar trenner);

// Amount: "##0.00", at least one integer digit and two decimals.
QString amountText(Currency betrag, QChar trenner);

} // namespace tarvo
