#pragma once

#include "terminal_grid.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

namespace tarvo {

class Prompts;

// "Anklopftöne": for each terminal, the MSNs, other terminals and door
// intercoms it hears a call-waiting tone for. The records change only when
// the user agrees to send them.
class frm_konfigankl : public QDialog {
    Q_OBJECT
public:
    using Records = std::array<TerminalRecord, kTerminals>;

    frm_konfigankl(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent = nullptr);

private:
    void fill();
    void store();
    void ok();

    Records& m_konfig_eg;
    Prompts& m_prompts;
    std::function<void()> m_write;
    // By row, top to bottom, then terminal column.
    std::vector<TerminalGridButtons> m_boxes;
};

} // namespace tarvo
