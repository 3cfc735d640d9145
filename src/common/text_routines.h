#pragma once

#include <QString>
#include <cstdint>

// Small text helpers shared by the grid, the dialogs and the record codecs.
namespace tarvo {

// Trimmed text read as hexadecimal from the left; characters other than
// 0-9, A-F keep their place but add nothing ("1-" gives 16, "-1" gives 1).
std::int16_t hex_wert(const QString& text);

// Decimal with a leading "0" for 9 and below: 7 -> "07", 12 -> "12".
QString zwei_ziffern(std::int16_t value);

// Trimmed text padded to two characters with a leading "0" ("A" -> "0A", "" -> "0").
QString zwei_zeichen(const QString& text);

// Text without `count` characters from position `start` (1-based).
QString zeichen_loeschen(const QString& text, int start, int count);

// Up to `length` characters from position `start` (1-based); empty beyond the end.
QString teil_text(const QString& text, int start, int length);

} // namespace tarvo
