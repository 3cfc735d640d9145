#include "tivb_grid.h"

#include "accessible_text.h"

#include <QGridLayout>
#include <QLabel>

namespace tarvo {

namespace {

constexpr int kCellWidth = 90;

// In TivbRow order.
struct GridRow {
    const char* caption;
    const char* prefix;
    Qt::Alignment alignment;
};
const std::array<GridRow, kTivbRows> kRows = {{
    {"Gerät:", "g_", Qt::AlignCenter},
    {"Richtung:", "r_", Qt::AlignLeft | Qt::AlignVCenter},
    {"Wahl:", "w_", Qt::AlignLeft | Qt::AlignVCenter},
    {"Datum:", "d_", Qt::AlignLeft | Qt::AlignVCenter},
    {"Beginn:", "b_", Qt::AlignLeft | Qt::AlignVCenter},
    {"Ende:", "e_", Qt::AlignLeft | Qt::AlignVCenter},
    {"Dauer:", "dau_", Qt::AlignLeft | Qt::AlignVCenter},
}};

// In path order (the paths' nummer).
struct GridColumn {
    const char* caption;
    const char* suffix;
};
const std::array<GridColumn, TivbGrid::kColumns> kGridColumns = {{
    {"Kanal 1", "i0"},
    {"Kanal 2", "i1"},
    {"Kanal 3", "i2"},
    {"Amt 1", "a0"},
    {"Amt 2", "a1"},
}};

} // namespace

TivbGrid::TivbGrid(const Paths& paths, QWidget* parent)
    : QGroupBox(QStringLiteral("Verbindungswege"), parent)
    , m_paths(paths)
{
    auto* grid = new QGridLayout(this);
    for (int c = 0; c < kColumns; ++c) {
        auto* header = new QLabel(QString::fromLatin1(kGridColumns[c].caption), this);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, c + 1);
    }
    for (int r = 0; r < kTivbRows; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kRows[r].caption), this), r + 1, 0);
        for (int c = 0; c < kColumns; ++c) {
            auto* cell = new QLabel(this);
            cell->setObjectName(QString::fromLatin1(kRows[r].prefix) + QString::fromLatin1(kGridColumns[c].suffix));
            cell->setAlignment(kRows[r].alignment);
            cell->setFixedWidth(kCellWidth);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            grid->addWidget(cell, r + 1, c + 1);
            m_cells[c][r] = cell;
        }
    }
    for (int c = 0; c < kColumns; ++c) {
        connect(m_paths[static_cast<std::size_t>(c)], &cla_tivb::textsChanged, this, [this, c] { showColumn(c); });
        showColumn(c);
    }
}

void TivbGrid::showColumn(int column)
{
    const cla_tivb& path = *m_paths[static_cast<std::size_t>(column)];
    const QString pathName = QString::fromLatin1(kGridColumns[column].caption);
    for (int r = 0; r < kTivbRows; ++r)
        showValue(*m_cells[column][r], pathName + QStringLiteral(", ") + withoutColon(QString::fromUtf8(kRows[r].caption)),
                  path.text(static_cast<TivbRow>(r)));
}

} // namespace tarvo
