#pragma once

#include <QStringView>

namespace tarvo {

// The number the count ASCII digits at text[at, at + count) write, or -1
// when one of them is no digit. For fields of fixed width (dates, times)
// read by hand where the general parsers cost too much; the caller makes
// sure the text is long enough.
inline int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace tarvo
