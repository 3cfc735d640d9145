#pragma once

#include "appointment_rows.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tarvo {

class Prompts;
class UpDown;

// "Termine": twenty rows of weekday, time and action, ten at a time, chosen
// with "Blockwahl:". "OK" checks every row and hands them all on.
class frm_termin_sel : public QDialog {
    Q_OBJECT
public:
    using Store = std::function<void(const AppointmentRows&)>;

    // rows: what the dialog opens with; store takes the rows "OK" accepts.
    frm_termin_sel(const AppointmentRows& rows, Prompts& prompts, Store store, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct RowControls {
        QLabel* number = nullptr;
        QComboBox* datum = nullptr;
        QLineEdit* uhrzeit = nullptr;
        QComboBox* aktion = nullptr;
    };

    void switchBlock(int block);
    void showBlock();
    // The shown rows' controls into m_rows.
    void keepShownRows();
    void ok();

    AppointmentRows m_rows;
    Prompts& m_prompts;
    Store m_store;
    int m_block = 0;
    std::array<RowControls, kRowsPerBlock> m_controls;
    QLineEdit* m_select = nullptr;
    UpDown* m_upDown = nullptr;
    bool m_placed = false;
};

} // namespace tarvo
