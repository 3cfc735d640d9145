/*
 * Edits the appointment rows block by block. There is one fixed set of label, date box, time field
 * and action box per shown row, refilled from m_rows whenever the block changes. m_rows is the
 * working copy: keepShownRows writes the visible controls back into the current block's rows, so
 * it must run before m_block changes and before the rows are checked. OK checks every row with
 * rowProblem and, at the first problem, brings that row into view and warns; otherwise it accepts
 * and hands all rows to the store function.
 */
#include "frm_termin_sel.h"

#include "dialog_buttons.h"
#include "prompts.h"
#include "up_down.h"
#include "window_placement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// The row's index in m_rows; with ten rows a block, block 1 and shown row 3 give 13.
std::size_t rowIndex(int block, int shownRow)
{
    return static_cast<std::size_t>(block * kRowsPerBlock + shownRow);
}

// Object names follow the shown row ("d0", "u0", "e0" …) because the same controls serve every
// block.
QString numbered(const char* prefix, int row)
{
    return QLatin1String(prefix) + QString::number(row);
}

QComboBox* listBox(const QStringList& entries, QWidget& parent)
{
    auto* box = new QComboBox(&parent);
    box->addItems(entries);
    return box;
}

// findText gives -1 for a text not in the list, and index -1 leaves the box with nothing chosen.
// An unknown stored value therefore shows as empty, and keepShownRows later writes back an empty
// text.
void showEntry(QComboBox& box, const QString& text)
{
    box.setCurrentIndex(box.findText(text));
}

} // namespace

frm_termin_sel::frm_termin_sel(const AppointmentRows& rows, Prompts& prompts, Store store, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_rows(rows)
    , m_prompts(prompts)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("frm_termin_sel"));
    setWindowTitle(QStringLiteral("Termine"));
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    for (int r = 0; r < kRowsPerBlock; ++r) {
        RowControls& c = m_controls[static_cast<std::size_t>(r)];
        c.number = new QLabel(this);
        c.number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c.datum = listBox(datumTexts(), *this);
        c.datum->setObjectName(numbered("d", r));
        c.uhrzeit = new QLineEdit(this);
        c.uhrzeit->setObjectName(numbered("u", r));
        c.uhrzeit->setPlaceholderText(QStringLiteral("Uhrzeit"));
        c.uhrzeit->setToolTip(QStringLiteral("hh:mm oder hh:mm:ss"));
        // Eight characters hold "hh:mm:ss"; the width fits that text plus a small margin.
        c.uhrzeit->setMaxLength(8);
        c.uhrzeit->setFixedWidth(c.uhrzeit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);
        c.aktion = listBox(aktionTexts(), *this);
        c.aktion->setObjectName(numbered("e", r));
        const std::array<QWidget*, 4> cells{c.number, c.datum, c.uhrzeit, c.aktion};
        for (std::size_t column = 0; column < cells.size(); ++column)
            grid->addWidget(cells[column], r, static_cast<int>(column));
    }
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    auto* blockwahl = new QGroupBox(QStringLiteral("Blockwahl:"), this);
    auto* blockRow = new QHBoxLayout(blockwahl);
    m_select = new QLineEdit(blockwahl);
    m_select->setObjectName(QStringLiteral("tbx_select"));
    m_select->setReadOnly(true);
    m_select->setAccessibleName(QStringLiteral("Blockwahl"));
    m_select->setFixedWidth(m_select->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16);
    // The range covers block numbers 0 to kAppointmentBlocks − 1, and its changes drive
    // switchBlock.
    m_upDown = new UpDown(0, kAppointmentBlocks - 1, QStringLiteral("Blockwahl"), blockwahl);
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    // The selector has the field's height and no spacing from it, so the two read as one control.
    m_upDown->setFixedHeight(m_select->sizeHint().height());
    blockRow->addWidget(m_select);
    blockRow->setSpacing(0);
    blockRow->addWidget(m_upDown);
    bottom->addWidget(blockwahl);
    connect(m_upDown, &UpDown::valueChanged, this, &frm_termin_sel::switchBlock);

    static const std::array kButtons = {
        DialogButton<frm_termin_sel>{"but_ok", "OK", &frm_termin_sel::ok, true},
        DialogButton<frm_termin_sel>{"but_cancel", "Abbrechen", &frm_termin_sel::reject, false},
    };
    bottom->addLayout(buttonRow(*this, kButtons, ButtonRowAlignment::Right), 1);
    layout->addLayout(bottom);
    // Locks the dialog to the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Fills in block 0 before the dialog is first shown.
    showBlock();
}

void frm_termin_sel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_termin_sel::switchBlock(int block)
{
    // Must come before m_block changes, or the edits would be written into the new block's rows.
    keepShownRows();
    m_block = block;
    showBlock();
}

void frm_termin_sel::showBlock()
{
    m_select->setText(QString::number(m_block));
    for (int r = 0; r < kRowsPerBlock; ++r) {
        const RowControls& c = m_controls[static_cast<std::size_t>(r)];
        const AppointmentRow& row = m_rows[rowIndex(m_block, r)];
        const int number = shownRowNumber(static_cast<int>(rowIndex(m_block, r)));
        c.number->setText(QStringLiteral("%1:").arg(number));
        c.datum->setAccessibleName(QStringLiteral("Zeile %1 Datum").arg(number));
        c.uhrzeit->setAccessibleName(QStringLiteral("Zeile %1 Uhrzeit").arg(number));
        c.aktion->setAccessibleName(QStringLiteral("Zeile %1 Aktion").arg(number));
        showEntry(*c.datum, row.datum);
        c.uhrzeit->setText(row.uhrzeit);
        showEntry(*c.aktion, row.aktion);
    }
}

void frm_termin_sel::keepShownRows()
{
    for (int r = 0; r < kRowsPerBlock; ++r) {
        const RowControls& c = m_controls[static_cast<std::size_t>(r)];
        m_rows[rowIndex(m_block, r)] = AppointmentRow{c.datum->currentText(), c.uhrzeit->text(), c.aktion->currentText()};
    }
}

void frm_termin_sel::ok()
{
    keepShownRows();
    // All rows are checked, not only the shown block, in order; the check stops at the first
    // problem.
    for (int i = 0; i < kAppointmentRows; ++i) {
        const QString problem = rowProblem(m_rows[static_cast<std::size_t>(i)], i);
        if (problem.isEmpty())
            continue;
        // The row in question stays in view, with the focus on its time.
        m_upDown->setValue(i / kRowsPerBlock);
        // The block is the row index divided by rows per block, and the shown row is the
        // remainder; with ten a block, row 13 gives block 1 and shown row 3.
        m_controls[static_cast<std::size_t>(i % kRowsPerBlock)].uhrzeit->setFocus();
        m_prompts.message(problem, PromptIcon::Warning);
        return;
    }
    // The rows are handed on only after every row has passed; an empty Store is skipped.
    accept();
    if (m_store)
        m_store(m_rows);
}

} // namespace tarvo
