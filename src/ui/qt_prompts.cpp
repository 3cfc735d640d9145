/*
 * Implements Prompts with QMessageBox. message and ask open modal boxes over the parent widget,
 * while notice reuses one non-modal box. Once setUnattended has been called, nothing is shown:
 * texts are printed to standard error and ask answers No.
 */
#include "qt_prompts.h"

#include <QMessageBox>
#include <QTextStream>

namespace tarvo {

namespace {

// Error maps to Critical. The return after the switch covers values outside the enum.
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
    if (m_unattended) {
        QTextStream(stderr) << text << Qt::endl;
        return;
    }
    QMessageBox box(boxIcon(icon), QStringLiteral("Tarvo"), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void QtPrompts::notice(const QString& text, PromptIcon icon)
{
    if (m_unattended) {
        // An unattended notice goes through message and so only reaches standard error.
        message(text, icon);
        return;
    }
    // The box deletes itself on close, which clears the QPointer, so the next notice builds a
    // fresh box.
    if (!m_notice) {
        m_notice = new QMessageBox(boxIcon(icon), QStringLiteral("Tarvo"), text, QMessageBox::Ok, m_parent);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->setWindowModality(Qt::NonModal);
    } else {
        m_notice->setIcon(boxIcon(icon));
        m_notice->setText(text);
    }
    m_notice->show();
    m_notice->raise();
}

bool QtPrompts::ask(const QString& text, PromptIcon icon)
{
    if (m_unattended) {
        QTextStream(stderr) << text << QStringLiteral(" -> Nein") << Qt::endl;
        return false;
    }
    QMessageBox box(boxIcon(icon), QStringLiteral("Tarvo"), text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    // Yes is the default button; any other result, such as No or Escape, counts as No.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarvo
