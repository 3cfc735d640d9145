#pragma once

#include <QDialog>
#include <array>

class QLabel;

namespace tarvo {

class Programm;

// "egt-Status": each terminal's status number, refreshed twice a second;
// the first values appear with the first tick.
class FrmEgStatus : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTerminals = 8;

    explicit FrmEgStatus(Programm& programm, QWidget* parent = nullptr);

private:
    void refresh();

    Programm& m_programm;
    std::array<QLabel*, kTerminals> m_status{};
};

} // namespace tarvo
