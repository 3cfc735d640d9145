#pragma once

#include "terminal_grid.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QButtonGroup;

namespace tarvo {

class Prompts;

// "Endgerätekonfiguration": restriction, service, charge pulses and SPA of
// all eight terminals. "OK" takes the grid over into the records, closes,
// and on Yes has all eight records written.
class frm_konfigeg : public QDialog {
    Q_OBJECT
public:
    using Records = std::array<TerminalRecord, kTerminals>;

    frm_konfigeg(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void ok();

    Records& m_konfig_eg;
    Prompts& m_prompts;
    std::function<void()> m_write;
    // Per option frame, one group per terminal: its checked id is the code.
    std::vector<std::array<QButtonGroup*, kTerminals>> m_options;
    // Per check-box row, the boxes of the terminals.
    std::vector<TerminalGridButtons> m_checks;
    bool m_placed = false;
};

} // namespace tarvo
