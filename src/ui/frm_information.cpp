/*
 * Builds a fixed-size information dialog from the program's identity: a large bold name, the
 * version, a description, and the OK and Systeminfo buttons. Systeminfo tries the list of programs
 * given at construction, and if none can be started, a message goes out through Prompts instead.
 */
#include "frm_information.h"

#include "program_identity.h"
#include "prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

frm_information::frm_information(Prompts& prompts, QWidget* parent, QStringList systemInfoPrograms)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_prompts(prompts)
    , m_systemInfoPrograms(std::move(systemInfoPrograms))
{
    setWindowTitle(QStringLiteral("Programminformationen"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(identity::programName(), this);
    QFont big = title->font();
    // The title uses the label's own font at 24 points and bold, so only its size and weight
    // differ from the rest.
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Version ") + identity::version(), this));
    layout->addWidget(new QLabel(identity::description(), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmd_ok"));
    // As the default button, OK is pressed by Enter and accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysinfo = new QPushButton(QStringLiteral("&Systeminfo..."), this);
    sysinfo->setObjectName(QStringLiteral("cmd_sysinfo"));
    connect(sysinfo, &QPushButton::clicked, this, &frm_information::showSystemInfo);
    buttons->addWidget(ok);
    buttons->addWidget(sysinfo);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_information::showSystemInfo()
{
    // Only when startSystemInfo reports failure does the user see the message. A different list
    // passed at construction changes which programs are tried.
    if (!startSystemInfo(m_systemInfoPrograms))
        m_prompts.message(QStringLiteral("Systeminformationen sind nicht verfügbar (MS Information nicht installiert.)"),
                          PromptIcon::None);
}

} // namespace tarvo
