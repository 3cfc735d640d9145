#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tarvo {

// Money as a 64-bit count of ten-thousandths, so sums and products of
// charge units and cost factors are exact to four decimal places.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency fromUnits(std::int64_t whole) { return Currency(whole * 10000); }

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

    friend constexpr Currency operator+(Currency a, Currency b) { return Currency(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return Currency(a.m_raw - b.m_raw); }
    friend constexpr Currency operator*(Currency a, std::int64_t n) { return Currency(a.m_raw * n); }
    friend constexpr Currency operator*(std::int64_t n, Currency a) { return Currency(a.m_raw * n); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};

} // namespace tarvo
