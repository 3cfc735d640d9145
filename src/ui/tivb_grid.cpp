#include "tivb_grid.h"

#include "accessible_text.h"
#include "content_width.h"
#include "path_captions.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

namespace tarvo {

namespace {

// In TivbRow order (captions in kTivbRowCaptions). `widest` is what the
// row must have room for, with "0" standing for the widest digit.
struct GridRow {
    const char* prefix;
    Qt::Alignment alignment;
    const char* widest;
};
const std::array<GridRow, kTivbRows> kRows = {{
    {"g_", Qt::AlignCenter, "00"},
    {"r_", Qt::AlignLeft | Qt::AlignVCenter, "Out"},
    {"w_", Qt::AlignLeft | Qt::AlignVCenter, nullptr}, // the longest number
    {"d_", Qt::AlignLeft | Qt::AlignVCenter, "00.00.0000"},
    {"b_", Qt::AlignLeft | Qt::AlignVCenter, "00:00:00"},
    {"e_", Qt::AlignLeft | Qt::AlignVCenter, "00:00:00"},
    {"dau_", Qt::AlignLeft | Qt::AlignVCenter, "00:00:00"},
}};

// In path order (captions in kPathCaptions).
const std::array<const char*, TivbGrid::kColumns> kColumnSuffixes = {"i0", "i1", "i2", "a0", "a1"};

} // namespace

TivbGrid::TivbGrid(const Paths& paths, QWidget* parent)
    : QGroupBox(QStringLiteral("Verbindungswege"), parent)
    , m_paths(paths)
{
    auto* grid = new QGridLayout(this);
    for (int c = 0; c < kColumns; ++c) {
        auto* header = new QLabel(QString::fromLatin1(kPathCaptions[c]), this);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c + 1);
    }
    for (int r = 0; r < kTivbRows; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kTivbRowCaptions[r]), this), r + 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new QLabel(this);
            cell->setObjectName(QString::fromLatin1(kRows[r].prefix) + QString::fromLatin1(kColumnSuffixes[c]));
            cell->setAlignment(kRows[r].alignment);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            grid->addWidget(cell, r + 1, c + 1);
            m_cells[c][r] = cell;
        }
    }
    // Every cell as wide as the widest text of any row, so the columns stay
    // even; measured on a cell of the row, since its alignment counts.
    int cellWidth = 0;
    for (int r = 0; r < kTivbRows; ++r) {
        const QLabel& cell = *m_cells[0][r];
        const QString widest = kRows[r].widest
            ? widestDigitsLike(cell.fontMetrics(), QString::fromLatin1(kRows[r].widest))
            : widestDigits(cell.fontMetrics(), kLongestNumber);
        cellWidth = std::max(cellWidth, labelWidthFor(cell, {widest}));
    }
    for (const auto& column : m_cells)
        for (QLabel* cell : column)
            cell->setFixedWidth(cellWidth);
    for (int c = 0; c < kColumns; ++c) {
        connect(m_paths[static_cast<std::size_t>(c)], &cla_tivb::textsChanged, this, [this, c] { showColumn(c); });
        showColumn(c);
    }
}

void TivbGrid::showColumn(int column)
{
    const cla_tivb& path = *m_paths[static_cast<std::size_t>(column)];
    const QString pathName = QString::fromLatin1(kPathCaptions[column]);
    for (int r = 0; r < kTivbRows; ++r)
        showValue(*m_cells[column][r], pathName + QStringLiteral(", ") + withoutColon(QString::fromUtf8(kTivbRowCaptions[r])),
                  path.text(static_cast<TivbRow>(r)));
}

} // namespace tarvo
