/*
 * Declares a Progress that keeps its own maximum and value, so value() and maximum() still answer
 * when no window is open.
 */
#pragma once

#include "frm_warten.h"
#include "progress.h"

#include <QPointer>

class QWidget;

namespace tarvo {


// Shows long transfers in the "Bitte warten..." window, without blocking.
class WaitingProgress final : public Progress {
public:
    explicit WaitingProgress(QWidget* owner) : m_owner(owner) {}
    ~WaitingProgress() override;

    void begin(int maximum, int value) override;
    void setValue(int value) override;
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }
    void end() override;

    frm_warten* window() const { return m_window; }

private:
    QWidget* m_owner;
    // QPointer turns null once the window is deleted, whether through end's deleteLater or through
    // its owner.
    QPointer<frm_warten> m_window;
    int m_maximum = 0;
    int m_value = 0;
};

} // namespace tarvo
