/*
 * Builds the two stacked lamp labels of a LampPair and drives which one shows. setState stores the
 * state and then either starts the blink timer, whose ticks flip the stack between the green and
 * red pages, or stops it and shows the fixed colour. showGreen is the only place the visible page
 * changes.
 */
#include "lamp_pair.h"

#include "pixmaps.h"

#include <QLabel>
#include <QStackedLayout>

namespace tarvo {

namespace {
constexpr int kBlinkMs = 300; // the line lamps blink at this pace while a call rings

QLabel* lampLabel(const QString& name, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(lampPixmap(colour));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

LampPair::LampPair(const QString& baseName, QWidget* parent)
    : QWidget(parent)
    , m_green(lampLabel(baseName + QStringLiteral("_g"), lampGreen(), this))
    , m_red(lampLabel(baseName + QStringLiteral("_r"), lampRed(), this))
    , m_stack(new QStackedLayout(this))
    , m_blink(new QTimer(this))
{
    setObjectName(baseName);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The stack hides every page but the current one, so one lamp shows.
    m_stack->addWidget(m_green);
    m_stack->addWidget(m_red);
    m_blink->setInterval(kBlinkMs);
    // Each tick shows green exactly when red is showing, so the lamp alternates from whatever page
    // is current.
    connect(m_blink, &QTimer::timeout, this,
            [this] { showGreen(m_stack->currentWidget() != m_green); });
    // Starts on red, matching the initial m_state.
    showGreen(false);
}

void LampPair::setAccessibleCaption(const QString& what)
{
    m_green->setAccessibleName(what + QStringLiteral(" grün"));
    m_red->setAccessibleName(what + QStringLiteral(" rot"));
}

void LampPair::setState(State state)
{
    m_state = state;
    if (state == State::Blinking) {
        // start() on a running QTimer restarts its interval, so a repeated Blinking request leaves
        // the timer alone and the phase holds.
        if (!m_blink->isActive())
            m_blink->start();
        return;
    }
    m_blink->stop();
    showGreen(state == State::Green);
}

void LampPair::showGreen(bool green)
{
    m_stack->setCurrentWidget(green ? m_green : m_red);
}

} // namespace tarvo
