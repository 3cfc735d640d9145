#include "frm_konfigankl.h"

#include "dialog_buttons.h"
#include "prompts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

constexpr int kFirstTerminal = 21;

// Consecutive rows that set consecutive bits of one field. Row r of a
// group (from `first`) is named prefix + r and shows r + `shownFrom`.
struct ToneGroup {
    const char* caption; // %1: the number shown
    const char* spoken;
    char prefix;
    int first;
    int count;
    int shownFrom;
    std::uint8_t TerminalRecord::*field;
    int firstBit;
    bool ownTerminal; // row r is terminal index r: its box in column r is hidden
};

// Top to bottom. Bits 6 and 7 of ankl_msn_tfe have no row.
const std::array kGroups = {
    ToneGroup{"MSN %1:", "Anklopfen MSN %1", 'm', 0, 8, 0, &TerminalRecord::ankl_msn, 0, false},
    ToneGroup{"MSN %1:", "Anklopfen MSN %1", 'm', 8, 2, 0, &TerminalRecord::ankl_msn_tfe, 0, false},
    ToneGroup{"%1:", "Anklopfen von Endgerät %1", 'e', 0, 8, kFirstTerminal, &TerminalRecord::ankl_eg, 0, true},
    ToneGroup{"TFE %1:", "Anklopfen TFE %1", 't', 0, 4, 1, &TerminalRecord::ankl_msn_tfe, 2, false},
};

struct ToneRow {
    std::uint8_t TerminalRecord::*field;
    std::uint8_t mask;
    int ownTerminal; // -1 for rows that are not a terminal
};

std::vector<ToneRow> toneRows()
{
    std::vector<ToneRow> rows;
    for (const ToneGroup& g : kGroups) {
        for (int i = 0; i < g.count; ++i)
            rows.push_back({g.field, static_cast<std::uint8_t>(1u << (g.firstBit + i)), g.ownTerminal ? g.first + i : -1});
    }
    return rows;
}

std::vector<TerminalGridRow> gridRows()
{
    std::vector<TerminalGridRow> rows;
    for (const ToneGroup& g : kGroups) {
        for (int r = g.first; r < g.first + g.count; ++r) {
            const int shown = r + g.shownFrom;
            rows.push_back({QString::fromLatin1(g.caption).arg(shown),
                            QStringLiteral("%1%2_").arg(QLatin1Char(g.prefix)).arg(r),
                            QString::fromUtf8(g.spoken).arg(shown)});
        }
    }
    return rows;
}


} // namespace

frm_konfigankl::frm_konfigankl(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_konfig_eg(konfig_eg)
    , m_prompts(prompts)
    , m_write(std::move(write))
{
    setObjectName(QStringLiteral("frm_konfigankl"));
    setWindowTitle(QStringLiteral("Anklopftöne"));
    auto* layout = new QVBoxLayout(this);

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    const std::vector<TerminalGridRow> rows = gridRows();
    m_boxes = addTerminalRows(*grid, *frame, TerminalGridControl::Check, rows, captionWidth(*this, rows));
    // A terminal's tone for itself is not offered, but its bit passes through.
    const std::vector<ToneRow> tones = toneRows();
    for (std::size_t r = 0; r < tones.size(); ++r) {
        if (tones[r].ownTerminal >= 0)
            m_boxes[r][static_cast<std::size_t>(tones[r].ownTerminal)]->hide();
    }
    layout->addWidget(frame);

    // Schließen is default and cancel: Enter outside a button and Escape store nothing.
    static const std::array kButtons = {
        DialogButton<frm_konfigankl>{"but_cancel", "Schließen", &frm_konfigankl::reject, true},
        DialogButton<frm_konfigankl>{"but_ok", "OK", &frm_konfigankl::ok, false},
    };
    QHBoxLayout* buttons = buttonRow(*this, kButtons, ButtonRowAlignment::Right);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fill();
}

void frm_konfigankl::fill()
{
    const std::vector<ToneRow> tones = toneRows();
    for (std::size_t t = 0; t < m_konfig_eg.size(); ++t) {
        for (std::size_t r = 0; r < tones.size(); ++r)
            m_boxes[r][t]->setChecked((m_konfig_eg[t].*tones[r].field & tones[r].mask) != 0);
    }
}

void frm_konfigankl::store()
{
    const std::vector<ToneRow> tones = toneRows();
    for (std::size_t t = 0; t < m_konfig_eg.size(); ++t) {
        TerminalRecord& k = m_konfig_eg[t];
        // Bits without a box (6 and 7 of ankl_msn_tfe) end up cleared.
        k.ankl_eg = 0;
        k.ankl_msn = 0;
        k.ankl_msn_tfe = 0;
        for (std::size_t r = 0; r < tones.size(); ++r) {
            if (m_boxes[r][t]->isChecked())
                k.*tones[r].field |= tones[r].mask;
        }
    }
}

void frm_konfigankl::ok()
{
    if (!m_prompts.ask(QStringLiteral("Daten zur Anlage übertragen?"), PromptIcon::Question)) {
        reject();
        return;
    }
    store();
    // Closed before the transfer: its waits run the event loop, and a second
    // "OK" on a window still open would start a second transfer.
    const std::function<void()> write = m_write;
    accept();
    if (write)
        write();
}

} // namespace tarvo
