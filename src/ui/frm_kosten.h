#pragma once

#include "cla_teg.h"
#include "charge_codec.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace tarvo {

class Prompts;

// "Gebührenzähler": units and cost factor per terminal with the amounts
// and totals. OK may store the factors and send the units to the PBX;
// Abbrechen stores nothing.
class frm_kosten : public QDialog {
    Q_OBJECT
public:
    using Writer = std::function<void(std::array<int, kCounterCount>)>;

    // writer sends the counters to the PBX (the program's schreibe_kosten).
    frm_kosten(std::array<cla_teg, kCounterCount>& teg, Prompts& prompts, Writer writer, QWidget* parent = nullptr);

    // Stores the settings at once, so saved factors survive a crash.
    void setSave(std::function<void()> save) { m_save = std::move(save); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void recalc();
    void reset();
    void ok();

    std::array<cla_teg, kCounterCount>& m_teg;
    Prompts& m_prompts;
    Writer m_writer;
    std::function<void()> m_save;
    QChar m_separator;
    bool m_placed = false;

    std::array<QLabel*, kCounterCount> m_alias{};
    std::array<QLineEdit*, kCounterCount> m_units{};
    std::array<QLineEdit*, kCounterCount> m_factor{};
    std::array<QLabel*, kCounterCount> m_total{};
    QLabel* m_eGes = nullptr;
    QLabel* m_sGes = nullptr;
};

} // namespace tarvo
