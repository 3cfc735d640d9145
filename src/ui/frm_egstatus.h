#pragma once

#include "cla_teg.h"

#include <QDialog>
#include <array>

class QLabel;

namespace tarvo {

// "egt-Status": each terminal's status number, refreshed twice a second;
// the first values appear with the first tick.
class frm_egstatus : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTerminals = 8;
    using Terminals = std::array<cla_teg, kTerminals>;

    explicit frm_egstatus(const Terminals& terminals, QWidget* parent = nullptr);

private:
    void refresh();

    const Terminals& m_terminals;
    std::array<QLabel*, kTerminals> m_status{};
};

} // namespace tarvo
