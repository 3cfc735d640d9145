#pragma once

#include "prompts.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace tarvo {

// The windowed program's prompts: a modal message box titled "Tarvo".
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);

    // The window the boxes sit over; may be set once the main window exists.
    void setParentWidget(QWidget* parent);
    // Nobody is there to click any more (the program was told to end):
    // texts go to standard error and questions are answered No.
    void setUnattended() { m_unattended = true; }

    void message(const QString& text, PromptIcon icon) override;
    bool ask(const QString& text, PromptIcon icon) override;
    // A box that does not block; one at a time, showing the latest text.
    void notice(const QString& text, PromptIcon icon) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QMessageBox> m_notice;
    bool m_unattended = false;
};

} // namespace tarvo
