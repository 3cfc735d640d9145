#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace tarvo {

// Money as a 64-bit count of ten-thousandths, so sums and products of
// charge units and cost factors are exact to four decimal places.
// The arithmetic never wraps: the operators saturate at +/- max(), so an
// absurd amount stays absurd instead of turning small or negative; callers
// that would rather refuse use checkedSum and checkedProduct.
class Currency {
public:
    constexpr Currency() = default;
    // Kept symmetric (no int64 minimum) so every amount can be negated.
    static constexpr Currency max() { return Currency(kMaxRaw); }
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        return Currency(tenThousandths < -kMaxRaw ? -kMaxRaw : tenThousandths);
    }
    static constexpr Currency fromUnits(std::int64_t whole) { return Currency(10000) * whole; }

    constexpr std::int64_t raw() const { return m_raw; }

    // Reads the longest leading decimal number ("." as the point), rounding
    // to four places; a text without one is 0, as the settings store expects.
    static Currency fromLenientText(const QString& text);

    // Strict parse for user input: digits with "." or "," as the point.
    static std::optional<Currency> parse(const QString& text);

    // ".12", "1.5", "-3", "0": no leading zero before the point, no trailing zeros.
    QString toStoreText() const;

    // Fixed decimals with the given separator, e.g. "0.36" or "12,00";
    // minIntegerDigits gives the leading zeros of formats like "#00.00".
    QString format(int decimals, QChar separator, int minIntegerDigits = 1) const;

    // Empty when the exact result is beyond +/- max().
    static constexpr std::optional<Currency> checkedSum(Currency a, Currency b)
    {
        std::int64_t raw = 0;
        if (__builtin_add_overflow(a.m_raw, b.m_raw, &raw) || raw < -kMaxRaw)
            return std::nullopt;
        return Currency(raw);
    }
    static constexpr std::optional<Currency> checkedProduct(Currency a, std::int64_t n)
    {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(a.m_raw, n, &raw) || raw < -kMaxRaw)
            return std::nullopt;
        return Currency(raw);
    }

    friend constexpr Currency operator+(Currency a, Currency b)
    {
        return checkedSum(a, b).value_or(saturated(a.m_raw > 0));
    }
    friend constexpr Currency operator-(Currency a, Currency b) { return a + Currency(-b.m_raw); }
    friend constexpr Currency operator*(Currency a, std::int64_t n)
    {
        return checkedProduct(a, n).value_or(saturated((a.m_raw < 0) == (n < 0)));
    }
    friend constexpr Currency operator*(std::int64_t n, Currency a) { return a * n; }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    static constexpr std::int64_t kMaxRaw = std::numeric_limits<std::int64_t>::max();
    static constexpr Currency saturated(bool positive) { return Currency(positive ? kMaxRaw : -kMaxRaw); }
    constexpr explicit Currency(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};

} // namespace tarvo
