#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <array>

namespace tarvo {

// One push button of a dialog's button row: its design name, caption, the
// dialog's slot it calls, and whether it is the button Enter presses when no
// other button has the focus.
template <typename Dialog>
struct DialogButton {
    const char* name;
    const char* text;
    void (Dialog::*action)();
    bool isDefault;
};

enum class ButtonRowAlignment { Left, Right };

// The dialog's buttons side by side, in the order given.
template <typename Dialog, std::size_t N>
QHBoxLayout* buttonRow(Dialog& dialog, const std::array<DialogButton<Dialog>, N>& entries,
                       ButtonRowAlignment alignment)
{
    auto* row = new QHBoxLayout;
    if (alignment == ButtonRowAlignment::Right)
        row->addStretch(1);
    for (const DialogButton<Dialog>& entry : entries) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), &dialog);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setDefault(entry.isDefault);
        QObject::connect(button, &QPushButton::clicked, &dialog, entry.action);
        row->addWidget(button);
    }
    return row;
}

} // namespace tarvo
