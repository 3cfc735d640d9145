#pragma once

#include "line_list_model.h"

#include <QListView>

namespace tarvo {

// A read-only list of text lines over a LineListModel: the debug windows'
// and the service window's lists. It follows the newest line.
class LineList : public QListView {
    Q_OBJECT
public:
    explicit LineList(QWidget* parent = nullptr, int bound = LineListModel::kDefaultBound);

    void append(const QString& line);
    void clear();
    LineListModel& lines() { return *m_lines; }
    const LineListModel& lines() const { return *m_lines; }

private:
    LineListModel* m_lines; // a child of the view
    bool m_scrollPending = false;
};

} // namespace tarvo
