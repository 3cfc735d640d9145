#pragma once

#include "terminal_record_codec.h"

#include <QDialog>
#include <array>
#include <functional>

namespace tarvo {

class Prompts;
class UmlFrame;

// "Rufumleitungen": call forwarding and PIN of the eight terminals. OK takes
// the edits into the records and, when the user agrees, has them written;
// Abbrechen, Enter and Escape close without storing.
class frm_konfiguml : public QDialog {
    Q_OBJECT
public:
    using Records = std::array<TerminalRecord, kTerminals>;

    // write sends all eight records to the PBX (the program's schreibe_konf_eg).
    frm_konfiguml(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();

    Records& m_konfig_eg;
    Prompts& m_prompts;
    std::function<void()> m_write;
    std::array<UmlFrame*, kTerminals> m_frames{};
    bool m_placed = false;
};

} // namespace tarvo
