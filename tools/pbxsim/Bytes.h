#pragma once

#include <QByteArray>

#include <initializer_list>

namespace pbxsim {

// Protocol bytes are documented as decimal values; this lets code and tests
// write them the same way instead of as escaped chars.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (int v : values)
        out.append(static_cast<char>(static_cast<quint8>(v)));
    return out;
}

inline quint8 byteAt(const QByteArray& data, qsizetype index)
{
    return static_cast<quint8>(data.at(index));
}

} // namespace pbxsim
