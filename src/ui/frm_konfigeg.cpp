/*
 * Builds the terminal-configuration dialog as three framed grids with one column per terminal. In
 * the first two frames, the option row chosen in a terminal's column is that terminal's amt or
 * dienst code; the third frame holds gebimp and spa check boxes. Each option column forms a
 * QButtonGroup with the row index as the button id, so fill selects buttons by code and ok reads
 * the code back with checkedId. ok writes the shared records, closes the dialog, and calls the
 * write function only when the user agrees to send.
 */
#include "frm_konfigeg.h"

#include "accessible_text.h"
#include "dialog_buttons.h"
#include "prompts.h"
#include "window_placement.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

namespace tarvo {

namespace {

// The prefix is handed to the grid as the row's name part.
struct RowText {
    const char* caption;
    const char* prefix;
};

// Row i has the code i.
constexpr std::array kAmtRows = {
    RowText{"Keine:", "ak_"}, RowText{"Inland:", "ai_"}, RowText{"Ort:", "ao_"},
    RowText{"Halbamt:", "ah_"}, RowText{"Nichtamt:", "an_"},
};
// Dienst codes run from 0 for Telefon to 5 for Kombid.
constexpr std::array kDienstRows = {
    RowText{"Telefon:", "dt_"}, RowText{"Fax G3:", "df_"}, RowText{"Daten/M:", "dm_"},
    RowText{"Datex J/M:", "dj_"}, RowText{"Anrufb.:", "da_"}, RowText{"Kombid.:", "dk_"},
};

// A frame of option buttons: one choice per terminal, the row's code.
struct OptionFrame {
    const char* title;
    std::span<const RowText> rows;
    std::uint8_t TerminalRecord::*field;
};

// This order sets both the order of the frames and the index i into m_options used by fill and ok.
const std::array kOptionFrames = {
    OptionFrame{"Amtsbeschränkung:", kAmtRows, &TerminalRecord::amt},
    OptionFrame{"Dienstmerkmal:", kDienstRows, &TerminalRecord::dienst},
};

// spoken is the row's accessible text; field is the record's bool that the row's boxes show and
// set.
struct CheckRow {
    RowText text;
    const char* spoken;
    bool TerminalRecord::*field;
};

constexpr const char* kSettingsTitle = "Einstellungen:";
const std::array kCheckRows = {
    CheckRow{{"Geb.Imp.:", "gi_"}, "Gebührenimpulse", &TerminalRecord::gebimp},
    CheckRow{{"SPA:", "spa_"}, "SPA", &TerminalRecord::spa},
};

// The spoken text is the frame title plus the caption, with colons dropped; for example,
// "Amtsbeschränkung Inland".
std::vector<TerminalGridRow> gridRows(const OptionFrame& frame)
{
    const QString title = withoutColon(QString::fromUtf8(frame.title));
    std::vector<TerminalGridRow> rows;
    for (const RowText& row : frame.rows) {
        const QString caption = QString::fromUtf8(row.caption);
        rows.push_back({caption, QString::fromLatin1(row.prefix), title + QLatin1Char(' ') + withoutColon(caption)});
    }
    return rows;
}

std::vector<TerminalGridRow> checkGridRows()
{
    std::vector<TerminalGridRow> rows;
    for (const CheckRow& row : kCheckRows)
        rows.push_back({QString::fromUtf8(row.text.caption), QString::fromLatin1(row.text.prefix),
                        QString::fromUtf8(row.spoken)});
    return rows;
}

// The new group box is the grid's parentWidget, which the constructor uses as the parent for the
// grid's controls.
QGridLayout* frame(QVBoxLayout& layout, const char* title, QWidget& parent)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), &parent);
    layout.addWidget(box);
    return new QGridLayout(box);
}


} // namespace

frm_konfigeg::frm_konfigeg(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_konfig_eg(konfig_eg)
    , m_prompts(prompts)
    , m_write(std::move(write))
{
    setObjectName(QStringLiteral("frm_konfigeg"));
    setWindowTitle(QStringLiteral("Endgerätekonfiguration"));
    auto* layout = new QVBoxLayout(this);

    std::vector<std::vector<TerminalGridRow>> optionRows;
    // allRows gathers the rows of all three frames, so captionWidth measures the widest caption
    // anywhere.
    std::vector<TerminalGridRow> allRows = checkGridRows();
    for (const OptionFrame& f : kOptionFrames) {
        optionRows.push_back(gridRows(f));
        allRows.insert(allRows.end(), optionRows.back().begin(), optionRows.back().end());
    }
    // The same caption width in every frame keeps the terminal columns under each other.
    const int width = captionWidth(*this, allRows);

    for (std::size_t i = 0; i < kOptionFrames.size(); ++i) {
        QGridLayout* grid = frame(*layout, kOptionFrames[i].title, *this);
        const std::vector<TerminalGridButtons> buttons =
            addTerminalRows(*grid, *grid->parentWidget(), TerminalGridControl::Option, optionRows[i], width);
        // m_options gains one entry per frame, in kOptionFrames order.
        auto& groups = m_options.emplace_back();
        for (std::size_t t = 0; t < groups.size(); ++t) {
            // One group per terminal makes the buttons in a column exclusive, while the same row
            // in other columns stays independent; each button's id is its row index.
            groups[t] = new QButtonGroup(this);
            for (std::size_t code = 0; code < buttons.size(); ++code)
                groups[t]->addButton(buttons[code][t], static_cast<int>(code));
        }
    }
    QGridLayout* settings = frame(*layout, kSettingsTitle, *this);
    m_checks = addTerminalRows(*settings, *settings->parentWidget(), TerminalGridControl::Check, checkGridRows(),
                               width);

    // Abbrechen is default and cancel: Enter outside a button and Escape change nothing.
    static const std::array kButtons = {
        DialogButton<frm_konfigeg>{"ok", "OK", &frm_konfigeg::ok, false},
        DialogButton<frm_konfigeg>{"abbruch", "Abbrechen", &frm_konfigeg::reject, true},
    };
    QHBoxLayout* buttons = buttonRow(*this, kButtons, ButtonRowAlignment::Right);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fill();
}

void frm_konfigeg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_konfigeg::fill()
{
    for (std::size_t t = 0; t < m_konfig_eg.size(); ++t) {
        const TerminalRecord& k = m_konfig_eg[t];
        // A code without a row selects none.
        for (std::size_t i = 0; i < kOptionFrames.size(); ++i) {
            // An id with no button returns null; for example, amt code 7 finds none among ids 0 to
            // 4.
            if (QAbstractButton* chosen = m_options[i][t]->button(k.*kOptionFrames[i].field))
                chosen->setChecked(true);
        }
        for (std::size_t r = 0; r < kCheckRows.size(); ++r)
            m_checks[r][t]->setChecked(k.*kCheckRows[r].field);
    }
}

void frm_konfigeg::ok()
{
    for (std::size_t t = 0; t < m_konfig_eg.size(); ++t) {
        TerminalRecord& k = m_konfig_eg[t];
        // With none selected the code stays as it was.
        for (std::size_t i = 0; i < kOptionFrames.size(); ++i) {
            // checkedId gives -1 when no button of the group is checked.
            const int code = m_options[i][t]->checkedId();
            if (code >= 0)
                k.*kOptionFrames[i].field = static_cast<std::uint8_t>(code);
        }
        // The check boxes always overwrite their bools.
        for (std::size_t r = 0; r < kCheckRows.size(); ++r)
            k.*kCheckRows[r].field = m_checks[r][t]->isChecked();
    }
    // Closing discards the window once the event loop gets back to it; what
    // follows must not need it.
    Prompts& prompts = m_prompts;
    const std::function<void()> write = m_write;
    accept();
    // The records have already changed either way; write runs only on Yes and only if it was
    // given.
    if (prompts.ask(QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?"), PromptIcon::Question) && write)
        write();
}

} // namespace tarvo
