#pragma once

#include <QDateTime>
#include <QList>
#include <array>

namespace tarvo {

// The terminals that ring together, from the first ring with every
// terminal quiet to the last ring's end. The ringing events name no call
// and no line, so the group stands for the call; for each terminal it
// keeps whether an internal caller may have rung it.
class RingGroup {
public:
    static constexpr int kTerminals = 8;

    // Terminal t (index 0..7) begins to ring. firstOfGroup: nothing rang
    // before. fromInside: an internal path carries dialled digits, so an
    // internal caller may be ringing it.
    void ringing(int t, bool firstOfGroup, bool fromInside, const QDateTime& now, qint64 monotonicMs);

    // Ringing stopped everywhere. False when the group had already ended.
    bool end();

    QDateTime begin() const { return m_begin; }
    qint64 beginMs() const { return m_beginMs; }
    // Terminals in the order they began to ring; with fromOutsideOnly
    // without those an internal caller may have rung.
    QList<int> rang(bool fromOutsideOnly) const;

private:
    bool m_open = false;
    QDateTime m_begin;
    qint64 m_beginMs = 0;
    QList<int> m_order;
    std::array<bool, kTerminals> m_maybeInside{};
};

} // namespace tarvo
