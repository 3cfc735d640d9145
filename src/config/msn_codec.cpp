/*
 * Converts between the PBX's packed digit bytes and text. Decoding writes each byte as two hex
 * characters with the nibbles swapped. encodeDigits reverses this and pads with F, while encodePin
 * leaves missing digits as 0.
 */
#include "msn_codec.h"

#include "text_routines.h"

namespace tarvo {

QString decodeDigits(std::span<const std::uint8_t> bytes, bool removeFiller)
{
    QString digits;
    for (std::uint8_t b : bytes) {
        // zwei_zeichen keeps a leading zero, so 0x21 becomes "21" and then digits "12", and 0x0F
        // becomes "0F" and then "F0".
        const QString hex = zwei_zeichen(QString::number(b, 16).toUpper());
        digits += teil_text(hex, 2, 1) + teil_text(hex, 1, 1);
    }
    if (removeFiller) {
        // Every F is removed wherever it stands, not only at the end. The search restarts after
        // each deletion.
        for (int at = digits.indexOf(QLatin1Char('F')); at >= 0; at = digits.indexOf(QLatin1Char('F')))
            digits = zeichen_loeschen(digits, at + 1, 1);
    }
    return digits;
}

std::vector<std::uint8_t> encodeDigits(const QString& digits, std::size_t byteCount)
{
    const int places = static_cast<int>(byteCount * 2);
    // For "123" in two bytes this gives "123F", so the bytes are 0x21 and 0xF3. Digits beyond 2 ×
    // byteCount are cut off first.
    const QString padded = digits.left(places).leftJustified(places, QLatin1Char('F'));
    std::vector<std::uint8_t> bytes(byteCount);
    for (std::size_t i = 0; i < byteCount; ++i) {
        const int first = static_cast<int>(i * 2) + 1;
        const int low = hex_wert(teil_text(padded, first, 1));
        const int high = hex_wert(teil_text(padded, first + 1, 1));
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::vector<std::uint8_t> encodePin(const QString& digits, std::size_t byteCount)
{
    std::vector<std::uint8_t> bytes(byteCount);
    for (std::size_t i = 0; i < byteCount; ++i) {
        // The second digit of the pair first, so the first lands in the low nibble.
        const int first = static_cast<int>(i * 2) + 1;
        // Past the end teil_text gives an empty string and hex_wert gives 0, so "12" in two bytes
        // is 0x21, 0x00.
        bytes[i] = static_cast<std::uint8_t>(hex_wert(teil_text(digits, first + 1, 1) + teil_text(digits, first, 1)));
    }
    return bytes;
}

} // namespace tarvo
