#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvo::test {

// Phone digits two to a byte, the low nibble first; nibble F fills. Read
// here on their own, so a test does not check the program with its own decoder.
inline QString digits(const quint8* bytes, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        for (int nibble : {bytes[i] & 0x0F, bytes[i] >> 4}) {
            if (nibble != 0x0F)
                out += QString::number(nibble, 16).toUpper();
        }
    }
    return out;
}

} // namespace tarvo::test
