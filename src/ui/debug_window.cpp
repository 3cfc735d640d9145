/*
 * Builds a fixed-size tool window from a Look. The Look supplies the object names, the title and
 * the screen-reader name, and fixedPitch switches the list to a fixed font. A close button sits
 * below the list. addLine appends to the list only while the window is visible.
 */
#include "debug_window.h"

#include "line_list.h"
#include "ui_fonts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {
constexpr QSize kWindowSize(420, 460);
constexpr qreal kListPointSize = 9.75;
} // namespace

DebugWindow::DebugWindow(const Look& look, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_list(new LineList(this))
{
    setObjectName(QString::fromLatin1(look.name));
    // Closing deletes the window together with its list, so a holder of the pointer must not use
    // it after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(look.title));
    setFixedSize(kWindowSize);

    auto* layout = new QVBoxLayout(this);
    m_list->setObjectName(QString::fromLatin1(look.listName));
    m_list->setAccessibleName(QString::fromUtf8(look.listText));
    if (look.fixedPitch)
        m_list->setFont(fixedFont(kListPointSize));
    layout->addWidget(m_list);

    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("but_close"));
    close->setFont(dialogFont());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

void DebugWindow::addLine(const QString& line)
{
    if (isVisible())
        m_list->append(line);
}

} // namespace tarvo
