#pragma once

#include "base_record_codec.h"
#include "cla_teg.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tarvo {

class BaseConfig;
class Prompts;

// "Anlagenkonfiguration": the base configuration in memory, the MSNs and
// which terminals ring for them. "Ok" takes the values over and, if the user
// agrees, sends them to the PBX; "Abbrechen", Enter and Escape change nothing.
class frm_konfiganl : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTerminals = 8;
    using Terminals = std::array<cla_teg, kTerminals>;

    // teg gives the alias names shown next to the rows.
    frm_konfiganl(BaseConfig& config, const Terminals& teg, Prompts& prompts, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each builds its controls showing the record.
    QWidget* buildMsnFrame(const BaseRecord& record);
    QWidget* buildAssignmentFrame(const BaseRecord& record, const Terminals& teg);
    QLayout* buildSettings(const BaseRecord& record);
    QLayout* buildButtons();
    // Shows what the first MSN the record cannot hold is wrong with.
    bool msnsFit();
    void takeOver(BaseRecord& record) const;
    void ok();

    BaseConfig& m_config;
    Prompts& m_prompts;
    bool m_placed = false;

    std::array<QLineEdit*, kMsnAnzahl> m_msn{};
    std::array<std::array<QCheckBox*, kTerminals>, kMsnAnzahl> m_rings{}; // [MSN][terminal index]
    QRadioButton* m_anlagenanschluss = nullptr;
    QRadioButton* m_dss1 = nullptr;
    QComboBox* m_tfe = nullptr;
    QComboBox* m_moh = nullptr;
};

} // namespace tarvo
