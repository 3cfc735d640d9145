/*
 * Keeps a scrolled item view on the same rows when its model inserts rows at the top. Two
 * connections share one counter: rowsAboutToBeInserted records the scroll bar value before a
 * top-level insert at row 0, and rowsInserted moves the bar down by the new rows' height. A view
 * at the top, or an insert elsewhere, records zero and is left alone.
 */
#include "keep_rows_in_view.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <memory>

namespace tarvo {

void keepRowsInViewOnInsertAtTop(QAbstractItemView& view)
{
    QAbstractItemModel* model = view.model();
    // Held by both lambdas, so the value outlives this call and carries from one signal to the
    // next.
    auto scrolledTo = std::make_shared<int>(0);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &view,
                     [&view, scrolledTo](const QModelIndex& parent, int first) {
                         *scrolledTo = parent.isValid() || first != 0 ? 0 : view.verticalScrollBar()->value();
                     });
    // Connected after the view's own handlers, so it runs after them.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &view,
                     [&view, scrolledTo](const QModelIndex& parent, int first, int last) {
                         // Zero also stands for a view at the very top, so there the new rows stay
                         // in sight.
                         if (parent.isValid() || first != 0 || *scrolledTo <= 0)
                             return;
                         int step = 1;
                         if (view.verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
                             const auto* table = qobject_cast<QTableView*>(&view);
                             step = table ? table->verticalHeader()->defaultSectionSize() : view.sizeHintForRow(0);
                         }
                         // Per pixel, three rows of 20 pixels move the bar by 60; per item the
                         // step is 1, so three rows move it by 3.
                         const int moved = (last - first + 1) * step;
                         QScrollBar* bar = view.verticalScrollBar();
                         // The view sets its range later; the value must not be cut to the old one.
                         bar->setMaximum(bar->maximum() + moved);
                         bar->setValue(*scrolledTo + moved);
                     });
}

} // namespace tarvo
