#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace pbxsim {

// A firmware version as the PBX writes it, X.YZ: 1.97 is major 1, minor 97.
// It decides the length of most records.
struct Firmware
{
    int major = 2;
    int minor = 0;

    friend auto operator<=>(const Firmware&, const Firmware&) = default;

    // Exactly X.YZ, X from 1 to 9.
    static std::optional<Firmware> parse(const QString& text);
    QString toString() const;
};

inline constexpr Firmware kDefaultFirmware {2, 0};

} // namespace pbxsim
