/*
 * Fills the Auswertung tables. The setUp functions fix the columns and the read-only behaviour
 * once. The show functions turn query results into rows of Cells, and show() puts those into the
 * table and sizes the columns that do not stretch.
 */
#include "report_tables.h"

#include "money_text.h"
#include "report_texts.h"

#include <QHeaderView>
#include <QTableWidget>

namespace tarvo {

namespace {

// One table cell's text, with number choosing right alignment.
struct Cell {
    QString text;
    bool number; // right-aligned
};

// The free width goes to the stretching column (a name); -1 leaves it
// empty, so that figures stay beside their headings.
void setUp(QTableWidget& table, const QStringList& headings, int stretchingColumn)
{
    table.setColumnCount(static_cast<int>(headings.size()));
    table.setHorizontalHeaderLabels(headings);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setAlternatingRowColors(true);
    table.verticalHeader()->setVisible(false);
    // Without this the last column would take the free width, which the stretching column gets
    // instead.
    table.horizontalHeader()->setStretchLastSection(false);
    if (stretchingColumn >= 0)
        table.horizontalHeader()->setSectionResizeMode(stretchingColumn, QHeaderView::Stretch);
}

void show(QTableWidget& table, const QList<QList<Cell>>& rows)
{
    // The row count follows the new data, so rows left over from an earlier, longer result are
    // removed.
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c].text);
            item->setTextAlignment(Qt::AlignVCenter | (rows[r][c].number ? Qt::AlignRight : Qt::AlignLeft));
            // The table takes over each item.
            table.setItem(r, c, item);
        }
    }
    // The stretching column is skipped because it takes the free width; every other column fits
    // its contents plus 16 pixels.
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.horizontalHeader()->sectionResizeMode(c) != QHeaderView::Stretch)
        {
            table.resizeColumnToContents(c);
            table.setColumnWidth(c, table.columnWidth(c) + 16);
        }
}

} // namespace

void setUpMonthTable(QTableWidget& table)
{
    setUp(table, {QStringLiteral("Monat"), QStringLiteral("Endgerät"), QStringLiteral("Anrufe"),
                  QStringLiteral("Kosten")},
          -1);
}

void showMonthRows(QTableWidget& table, const QList<TerminalMonth>& rows, const QLocale& locale)
{
    QList<QList<Cell>> cells;
    for (const TerminalMonth& row : rows)
        cells.append({{shortMonthText(row.year, row.month), false},
                      {QString::number(row.terminal), true},
                      {locale.toString(row.calls), true},
                      {moneyText(row.cost, locale), true}});
    show(table, cells);
}

void setUpNumberTable(QTableWidget& table)
{
    // Column 1, the name, takes the free width.
    setUp(table, {QStringLiteral("Rufnummer"), QStringLiteral("Name"), QStringLiteral("Anrufe")}, 1);
}

void showFrequentNumbers(QTableWidget& table, const QList<NumberCount>& numbers, const NumberDirectory* directory,
                         const QLocale& locale)
{
    QList<QList<Cell>> cells;
    for (const NumberCount& n : numbers) {
        // The directory may be null; numberShown then gives the text for a number without a name.
        const NumberShown shown = numberShown(n.number, directory);
        cells.append({{shown.number, false}, {shown.name, false}, {locale.toString(n.calls), true}});
    }
    show(table, cells);
}

} // namespace tarvo
