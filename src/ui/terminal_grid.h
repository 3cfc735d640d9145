#pragma once

#include "terminal_record_codec.h"

#include <QString>
#include <array>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QWidget;

namespace tarvo {

// One row of a grid that has a column per terminal (21 to 28).
struct TerminalGridRow {
    QString caption; // left of the row: "Inland:"
    QString prefix;  // a control's objectName is prefix + column index: "ai_" gives ai_0 .. ai_7
    QString spoken;  // what a screen reader says before ", Endgerät 24"
};

enum class TerminalGridControl { Option, Check };

using TerminalGridButtons = std::array<QAbstractButton*, kTerminals>;

// Fills an empty `grid`: the column heads "21:" to "28:" on top, then the
// rows, each with its caption and one control per terminal. Controls
// take the focus row by row, as the grid reads. Returns the controls by row,
// then column.
std::vector<TerminalGridButtons> addTerminalRows(QGridLayout& grid, QWidget& parent, TerminalGridControl kind,
                                                 const std::vector<TerminalGridRow>& rows, int captionColumnWidth);

// The widest of `captions` in `widget`'s font, so frames under each other
// can give their caption column the same width and their columns line up.
int captionWidth(const QWidget& widget, const std::vector<TerminalGridRow>& rows);

} // namespace tarvo
