/*
 * Builds a vertical pair of arrow buttons that step an integer, held in m_value, between fixed
 * bounds. Both clicks go through setValue, which clamps the value, updates which arrows are
 * enabled and emits valueChanged only on an actual change.
 */
#include "up_down.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tarvo {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget& parent)
{
    auto* button = new QToolButton(&parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::NoFocus); // the buddy has the focus; arrow keys belong to it
    // Two halves beside the buddy, as tall together as it is.
    button->setMinimumSize(16, 6);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

} // namespace

UpDown::UpDown(int minimum, int maximum, const QString& what, QWidget* parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_value(minimum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = arrowButton(Qt::UpArrow, what + QStringLiteral(" höher"), *this);
    m_down = arrowButton(Qt::DownArrow, what + QStringLiteral(" niedriger"), *this);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { setValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setValue(m_value - 1); });
    // Starts at the minimum without emitting, so the down arrow begins disabled.
    updateButtons();
}

void UpDown::setValue(int value)
{
    value = std::clamp(value, m_minimum, m_maximum);
    // A value that clamps to the current one emits nothing, for example a setValue above the
    // maximum when the value is already there.
    if (value == m_value)
        return;
    m_value = value;
    updateButtons();
    emit valueChanged(m_value);
}

void UpDown::updateButtons()
{
    // With range 0..9 and value 9, only the down arrow is enabled.
    m_up->setEnabled(m_value < m_maximum);
    m_down->setEnabled(m_value > m_minimum);
}

} // namespace tarvo
