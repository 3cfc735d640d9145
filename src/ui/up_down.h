#pragma once

#include <QWidget>

class QToolButton;

namespace tarvo {

// An up-down control: two arrow buttons that step a number within a range,
// shown by a text box beside it (its buddy), which the owner keeps.
class UpDown : public QWidget {
    Q_OBJECT
public:
    // `what` names the buttons for a screen reader ("<what> höher", "<what> niedriger").
    UpDown(int minimum, int maximum, const QString& what, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Clamped to the range; valueChanged follows a change.
    void setValue(int value);

signals:
    void valueChanged(int value);

private:
    void updateButtons();

    const int m_minimum;
    const int m_maximum;
    int m_value;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace tarvo
