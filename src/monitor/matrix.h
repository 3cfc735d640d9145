#pragma once

#include <array>

namespace tarvo {

// Mirror of the PBX's switching matrix: which terminal is switched to which
// column (0, 1 lines; 2..4 internal paths; 5 FTon, 6 ITon, 7 door intercom).
class Matrix {
public:
    static constexpr int kColumns = 8;
    static constexpr int kTerminals = 8;

    void set(int column, int terminal, bool on) { m_cells[column][terminal] = on; }
    bool at(int column, int terminal) const { return m_cells[column][terminal]; }

    // 0 or 1 for the exchange line the terminal holds (line 1 wins), else 2.
    int amt_of_eg(int terminal) const
    {
        if (at(1, terminal))
            return 1;
        return at(0, terminal) ? 0 : 2;
    }

    // 0..2 for the internal path the terminal holds (the highest wins), else 4.
    int ivb_of_eg(int terminal) const
    {
        for (int p = 2; p >= 0; --p)
            if (at(p + 2, terminal))
                return p;
        return 4;
    }

    // The terminal on matrix column p + 2 (the highest index wins), else 8.
    int eg_of_ivb(int p) const
    {
        for (int t = kTerminals - 1; t >= 0; --t)
            if (at(p + 2, t))
                return t;
        return 8;
    }

private:
    std::array<std::array<bool, kTerminals>, kColumns> m_cells{};
};

} // namespace tarvo
