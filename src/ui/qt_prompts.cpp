#include "qt_prompts.h"

#include <QMessageBox>

namespace tarvo {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtPrompts::QtPrompts(QWidget* parent) : m_parent(parent) {}

void QtPrompts::setParentWidget(QWidget* parent)
{
    m_parent = parent;
}

void QtPrompts::message(const QString& text, PromptIcon icon)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Tarvo"), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompts::ask(const QString& text, PromptIcon icon)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Tarvo"), text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarvo
