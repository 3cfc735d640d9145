#include "frm_konfiguml.h"

#include "dialog_buttons.h"
#include "prompts.h"
#include "uml_frame.h"
#include "window_placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

namespace {

// Terminals 21 to 24 down the left column, 25 to 28 down the right.
constexpr int kFramesPerColumn = 4;


} // namespace

frm_konfiguml::frm_konfiguml(Records& konfig_eg, Prompts& prompts, std::function<void()> write, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_konfig_eg(konfig_eg)
    , m_prompts(prompts)
    , m_write(std::move(write))
{
    setObjectName(QStringLiteral("frm_konfiguml"));
    setWindowTitle(QStringLiteral("Rufumleitungen"));
    auto* layout = new QVBoxLayout(this);

    // Made column by column, so the tab order runs down the left column first.
    auto* frames = new QGridLayout;
    for (int k = 0; k < kTerminals; ++k) {
        auto& frame = m_frames[static_cast<std::size_t>(k)];
        frame = new UmlFrame(k, this);
        frame->load(m_konfig_eg[static_cast<std::size_t>(k)]);
        frames->addWidget(frame, k % kFramesPerColumn, k / kFramesPerColumn);
    }
    layout->addLayout(frames);

    // Abbrechen is the default button: Enter outside a button closes the
    // dialog without storing, as Escape does (QDialog's reject()).
    static const std::array kButtons = {
        DialogButton<frm_konfiguml>{"Abbrechen", "Abbrechen", &frm_konfiguml::reject, true},
        DialogButton<frm_konfiguml>{"OK", "OK", &frm_konfiguml::ok, false},
    };
    QHBoxLayout* buttons = buttonRow(*this, kButtons, ButtonRowAlignment::Right);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frm_konfiguml::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_konfiguml::ok()
{
    // A number the record cannot hold would reach the PBX as another one:
    // nothing is taken over until it is corrected.
    for (UmlFrame* frame : m_frames) {
        const QString problem = frame->firstNumberProblem();
        if (!problem.isEmpty()) {
            m_prompts.message(problem, PromptIcon::Warning);
            return;
        }
    }
    for (std::size_t k = 0; k < m_frames.size(); ++k)
        m_frames[k]->store(m_konfig_eg[k]);
    // Closed first: the transfer shows its own progress window.
    accept();
    if (m_prompts.ask(QStringLiteral("Endgerätedaten zur TK-Anlage übertragen?"), PromptIcon::Question) && m_write)
        m_write();
}

} // namespace tarvo
