#pragma once

#include "cla_teg.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvo {

// "Endgeräte": one column per terminal 21..28 with its alias, dialled
// number, paths and current or last call, refreshed twice a second.
// Closing discards it.
class frm_eg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 8;
    using Terminals = std::array<cla_teg, kColumns>;

    // clearOldCalls resets the terminals whose call ended more than a day ago.
    frm_eg(const Terminals& terminals, std::function<void()> clearOldCalls, QWidget* parent = nullptr);

public slots:
    // tim_update's work: every row but the alias, from the model.
    void refresh();
    // tim_clear's work: forgets calls that ended more than a day ago.
    void clearOldCalls();

protected:
    // Escape presses "Schließen" as Enter does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCell(int row, int column);

    const Terminals& m_terminals;
    std::function<void()> m_clearOldCalls;
    QChar m_decimalPoint;
    std::array<std::array<QLabel*, kColumns>, kRows> m_cells{};
    QPushButton* m_cancel = nullptr;
    QTimer* m_update = nullptr;
    QTimer* m_clear = nullptr;
};

} // namespace tarvo
