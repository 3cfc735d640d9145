/*
 * Stores the lines in a deque and tells views of appends and trims through the row insert and
 * remove signals. append first drops a batch from the front when the model is full, then inserts
 * one row at the end; clear resets the whole model.
 */
#include "line_list_model.h"

#include <algorithm>

namespace tarvo {

namespace {
// A hundredth of the bound goes at once.
constexpr int kDropShare = 100;
} // namespace

// A bound below one becomes one, so append always has room for the new line.
LineListModel::LineListModel(int bound, QObject* parent)
    : QAbstractListModel(parent)
    , m_bound(std::max(1, bound))
{
}

void LineListModel::append(const QString& line)
{
    if (static_cast<int>(m_lines.size()) >= m_bound) {
        // With the default bound of 100000, the 1000 oldest lines go at once; a bound under 200
        // drops a single line.
        const int drop = std::max(1, m_bound / kDropShare);
        beginRemoveRows({}, 0, drop - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + drop);
        endRemoveRows();
    }
    const int row = static_cast<int>(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.push_back(line);
    endInsertRows();
}

void LineListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_lines.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_lines[static_cast<std::size_t>(index.row())];
    return {};
}

} // namespace tarvo
