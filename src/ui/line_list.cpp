#include "line_list.h"

#include <QTimer>

namespace tarvo {

LineList::LineList(QWidget* parent, int bound)
    : QListView(parent)
    , m_lines(new LineListModel(bound, this))
{
    setModel(m_lines);
    // Every line is one row of the same font: the view need not measure them.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void LineList::append(const QString& line)
{
    m_lines->append(line);
    // A burst of lines scrolls once, when the event loop next runs.
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        scrollToBottom();
    });
}

void LineList::clear()
{
    m_lines->clear();
}

} // namespace tarvo
