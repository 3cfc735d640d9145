#pragma once

#include "cla_tivb.h"

#include <QGroupBox>
#include <array>

class QLabel;

namespace tarvo {

// The "Verbindungswege" frame: one column per connection path, one row per
// text of the path, following the path's changes.
class TivbGrid : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    // In the order I0, I1, I2, A0, A1 (their nummer).
    using Paths = std::array<const cla_tivb*, kColumns>;

    explicit TivbGrid(const Paths& paths, QWidget* parent = nullptr);

private:
    void showColumn(int column);

    Paths m_paths;
    std::array<std::array<QLabel*, kTivbRows>, kColumns> m_cells{};
};

} // namespace tarvo
