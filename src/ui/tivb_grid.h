#pragma once

#include "cla_tivb.h"

#include <QGroupBox>
#include <array>

class QLabel;

namespace tarvo {

class Programm;

// The "Verbindungswege" frame: one column per connection path, one row per
// text of the path, following the path's changes.
class TivbGrid : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;

    explicit TivbGrid(Programm& programm, QWidget* parent = nullptr);

private:
    void showColumn(int column);

    Programm& m_programm;
    std::array<std::array<QLabel*, kTivbRows>, kColumns> m_cells{};
};

} // namespace tarvo
