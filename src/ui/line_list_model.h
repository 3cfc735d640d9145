#pragma once

#include <QAbstractListModel>
#include <QString>
#include <deque>

namespace tarvo {

// Lines of text for a list that may run for days: appending is cheap, and
// beyond the bound the oldest lines go, a small batch at a time so the view
// is not told of a removal for every line.
class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultBound = 100000;

    explicit LineListModel(int bound = kDefaultBound, QObject* parent = nullptr);

    int bound() const { return m_bound; }
    void append(const QString& line);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_bound;
    std::deque<QString> m_lines;
};

} // namespace tarvo
