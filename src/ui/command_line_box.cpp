/*
 * Asks for one command in a modal input box and, unless it is cancelled, runs it through
 * CommandLine with the program's debug log and prompts. It supplies two window actions: one
 * enables mnue_service if that entry exists, and the other opens frm_egstatus.
 */
#include "command_line_box.h"

#include "command_line.h"
#include "frm_main.h"
#include "program.h"

#include <QAction>
#include <QInputDialog>
#include <optional>

namespace tarvo {

namespace {

std::optional<QString> askCommand(QWidget* parent)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("frm_cli"));
    box.setWindowTitle(QStringLiteral("Command Line Interface"));
    box.setLabelText(QStringLiteral("33:09"));
    box.setTextValue(QString());
    // Cancel or closing the box returns nullopt, so nothing runs. An accepted empty text is still
    // run.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace

void runCommandLineBox(frm_main& main)
{
    const std::optional<QString> text = askCommand(&main);
    if (!text)
        return;
    const CommandLineWindows windows{
        [&main] {
            if (auto* entry = main.findChild<QAction*>(QStringLiteral("mnue_service")))
                entry->setEnabled(true);
        },
        [&main] { main.windows().open(QStringLiteral("frm_egstatus")); },
    };
    CommandLine(main.program().debugLog(), main.program().prompts(), windows).run(*text);
}

} // namespace tarvo
