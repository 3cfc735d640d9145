#pragma once

#include "currency.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvo {

// One analogue terminal (21 to 28) followed through its calls.
class cla_teg {
public:
    std::uint8_t nr = 0; // index 0..7, terminal number nr + 21
    int status = 0;      // 0 idle, 1 call running, 2 call ended
    QString alias;
    QString wahl;
    bool dir = false;
    bool ivb0 = false, ivb1 = false, ivb2 = false;
    bool amt0 = false, amt1 = false;
    bool ruf = false;
    bool schleife = false;
    bool fton = false, iton = false, tfe = false;
    std::int16_t kosten = 0;
    std::int16_t kostensav = 0;
    Currency kfaktor;
    std::optional<QDateTime> beginn;  // empty before the first call and after reset
    std::optional<qint64> dauer;      // seconds; empty while a call runs

    void Init() { status = 0; }
};

} // namespace tarvo
