/*
 * Shows a two-button dialog, Tag and Nacht. The constructor calls open once to preselect the
 * current setting, and OK passes the chosen setting to apply after the dialog has closed. The
 * dialog holds no record; its only state is which button is checked.
 */
#include "frm_konfigtagnacht.h"

#include "dialog_buttons.h"
#include "window_placement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// nacht decides whether the button goes to m_nacht or to the local tag pointer.
struct OptionEntry {
    const char* name;
    const char* text;
    bool nacht;
};

// Top to bottom.
const std::array kOptions = {OptionEntry{"rab_tag", "Tag", false}, OptionEntry{"rab_nacht", "Nacht", true}};


} // namespace

frm_konfigtagnacht::frm_konfigtagnacht(std::function<bool()> open, std::function<void(bool)> apply, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("frm_konfigtagnacht"));
    setWindowTitle(QStringLiteral("Tag-/Nachtumschaltung"));
    auto* layout = new QVBoxLayout(this);

    auto* frame = new QGroupBox(this);
    auto* options = new QVBoxLayout(frame);
    QRadioButton* tag = nullptr;
    for (const OptionEntry& entry : kOptions) {
        auto* button = new QRadioButton(QString::fromLatin1(entry.text), frame);
        button->setObjectName(QString::fromLatin1(entry.name));
        options->addWidget(button);
        (entry.nacht ? m_nacht : tag) = button;
    }
    layout->addWidget(frame);

    // QDialog turns Escape into reject(), which is what Abbrechen does.
    static const std::array kButtons = {
        DialogButton<frm_konfigtagnacht>{"but_cancel", "Abbrechen", &frm_konfigtagnacht::reject, false},
        DialogButton<frm_konfigtagnacht>{"but_ok", "OK", &frm_konfigtagnacht::ok, true},
    };
    // Here OK is the default button, so Enter outside a button applies the choice.
    QHBoxLayout* buttons = buttonRow(*this, kButtons, ButtonRowAlignment::Left);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Without an open function, or when it returns false, Tag is preselected.
    const bool nacht = open && open();
    (nacht ? m_nacht : tag)->setChecked(true);
}

void frm_konfigtagnacht::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreenOnce(*this, m_placed);
}

void frm_konfigtagnacht::ok()
{
    // The choice is read before accept(), and apply runs only after the dialog has closed.
    const bool nacht = m_nacht->isChecked();
    accept();
    if (m_apply)
        m_apply(nacht);
}

} // namespace tarvo
