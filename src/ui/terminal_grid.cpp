/*
 * Lays out grids with a caption column and one column per terminal, filled with radio buttons or
 * check boxes. addTerminalRows puts the terminal heads in row 0 and each TerminalGridRow below,
 * and returns the controls so the caller can read and set them. captionWidth measures captions so
 * that several such grids can share one caption column width.
 */
#include "terminal_grid.h"

#include "abbreviation_tips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace tarvo {

namespace {

// Column index t stands for terminal kFirstTerminal + t, so index 0 is terminal 21.
constexpr int kFirstTerminal = 21;
// Wide enough for the head "28:" and a box, narrow enough for 1280 pixels.
constexpr int kColumnWidth = 44;

QAbstractButton* makeControl(TerminalGridControl kind, QWidget& parent)
{
    if (kind == TerminalGridControl::Option)
        return new QRadioButton(&parent);
    return new QCheckBox(&parent);
}

} // namespace

std::vector<TerminalGridButtons> addTerminalRows(QGridLayout& grid, QWidget& parent, TerminalGridControl kind,
                                                 const std::vector<TerminalGridRow>& rows, int captionColumnWidth)
{
    constexpr int head = 0;
    // A shared minimum width for the caption column lets grids stacked under each other line up.
    grid.setColumnMinimumWidth(0, captionColumnWidth);
    for (int t = 0; t < kTerminals; ++t) {
        grid.setColumnMinimumWidth(t + 1, kColumnWidth);
        grid.addWidget(new QLabel(QStringLiteral("%1:").arg(kFirstTerminal + t), &parent), head, t + 1,
                       Qt::AlignCenter);
    }
    std::vector<TerminalGridButtons> controls;
    controls.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TerminalGridRow& row = rows[r];
        // Row r of the input goes into grid row r + 1, below the heads.
        const int at = head + 1 + static_cast<int>(r);
        // The tip over the caption and over every control of its row.
        const QString tip = abbreviationTip(row.caption);
        auto* caption = new QLabel(row.caption, &parent);
        caption->setToolTip(tip);
        grid.addWidget(caption, at, 0);
        TerminalGridButtons& line = controls.emplace_back();
        for (int t = 0; t < kTerminals; ++t) {
            QAbstractButton* control = makeControl(kind, parent);
            // The object name uses the column index but the spoken name uses the terminal number:
            // with prefix "ai_" and t = 3 this gives ai_3 and ", Endgerät 24".
            control->setObjectName(row.prefix + QString::number(t));
            control->setAccessibleName(QStringLiteral("%1, Endgerät %2").arg(row.spoken).arg(kFirstTerminal + t));
            control->setToolTip(tip);
            grid.addWidget(control, at, t + 1, Qt::AlignCenter);
            // line is filled by column index, in the same order as the heads.
            line[static_cast<std::size_t>(t)] = control;
        }
    }
    return controls;
}

int captionWidth(const QWidget& widget, const std::vector<TerminalGridRow>& rows)
{
    // With no rows the width is 0.
    int widest = 0;
    for (const TerminalGridRow& row : rows)
        widest = std::max(widest, widget.fontMetrics().horizontalAdvance(row.caption));
    return widest;
}

} // namespace tarvo
