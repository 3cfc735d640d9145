#pragma once

// Where a control of a grid stands against the grid's heads, found by its
// place on screen rather than by its name: a control put into the wrong
// column or row keeps its name, and only its place shows the mistake.
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <map>

namespace tarvo::test {

enum class GridAxis {
    Column, // heads on top, the control below its own
    Row,    // captions on the left, the control right of its own
};

// Empty when `control` stands under (beside) the head heads[index], nearer
// to it than to any other of `heads`; else what is wrong. The heads are the
// labels of the control's parent with those texts, the topmost (leftmost)
// one of each text, as rows or columns further on may carry the same text.
inline QString misplacement(const QWidget& control, GridAxis axis, const QStringList& heads, int index)
{
    const bool column = axis == GridAxis::Column;
    const auto across = [column](const QRect& r) { return column ? r.center().x() : r.center().y(); };
    const auto along = [column](const QRect& r) { return column ? r.top() : r.left(); };

    std::map<int, const QLabel*> found; // by index in heads
    for (const QLabel* label : control.parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const int i = static_cast<int>(heads.indexOf(label->text()));
        if (i >= 0 && (!found.count(i) || along(label->geometry()) < along(found[i]->geometry())))
            found[i] = label;
    }
    const QRect at = control.geometry();
    const QLabel* nearest = nullptr;
    for (const auto& entry : found) {
        const QLabel* head = entry.second;
        if (!nearest
            || std::abs(across(head->geometry()) - across(at)) < std::abs(across(nearest->geometry()) - across(at)))
            nearest = head;
    }
    const QString expected = heads.value(index);
    const bool beyondHead =
        nearest && (column ? nearest->geometry().bottom() < at.top() : nearest->geometry().right() < at.left());
    if (nearest && nearest->text() == expected && beyondHead)
        return {};
    return QStringLiteral("%1 at %2,%3 is not %4 \"%5\" but by \"%6\"")
        .arg(control.objectName())
        .arg(at.x())
        .arg(at.y())
        .arg(column ? QStringLiteral("under") : QStringLiteral("beside"), expected,
             nearest ? nearest->text() : QStringLiteral("no head"));
}

} // namespace tarvo::test
