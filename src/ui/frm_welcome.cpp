/*
 * A first-start greeting: a large bold title, a wrapped note that a settings dialog follows, and a
 * single OK button that accepts.
 */
#include "frm_welcome.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

frm_welcome::frm_welcome(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tarvo"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(QStringLiteral("Willkommen zu Tarvo!"), this);
    QFont big = title->font();
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* text = new QLabel(
        QStringLiteral("Dies scheint das erste Mal zu sein, daß das Programm auf diesem Rechner "
                       "gestartet wird. Im folgenden wird deshalb ein Dialog eingeblendet, mit dem "
                       "u.a. die Nummer der seriellen Schnittstelle, an der die TK-Anlage "
                       "angeschlossen ist, festgelegt werden kann."),
        this);
    // Wrapping with a minimum width keeps the long text from stretching the dialog into one wide
    // line.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMinimumWidth(380);
    layout->addWidget(text);

    // Default and Escape alike: there is only one way out.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmd_ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tarvo
