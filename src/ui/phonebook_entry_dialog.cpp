/*
 * Builds the edit dialog for one phone book entry and turns its fields back into an entry. The
 * constructor fills the fields from the given entry, names them for lookup and screen readers, and
 * ties the OK button to a check that rebuilds the entry from the fields on each edit. entry() is
 * that rebuild, keeping the id it was given.
 */
#include "phonebook_entry_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo {

PhonebookEntryDialog::PhonebookEntryDialog(const PhonebookEntry& entry, QWidget* parent)
    : QDialog(parent)
    , m_id(entry.id)
    , m_name(new QLineEdit(entry.name, this))
    , m_numbers(new QPlainTextEdit(entry.numbers.join(QLatin1Char('\n')), this))
    , m_note(new QLineEdit(entry.note, this))
{
    // An id of zero marks a new entry, any other id an existing one.
    setWindowTitle(entry.id ? QStringLiteral("Eintrag ändern") : QStringLiteral("Neuer Eintrag"));
    m_name->setObjectName(QStringLiteral("txt_name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_numbers->setObjectName(QStringLiteral("txt_nummern"));
    m_numbers->setAccessibleName(QStringLiteral("Rufnummern, eine je Zeile"));
    // Tab moves on to the note field instead of typing a tab into the numbers.
    m_numbers->setTabChangesFocus(true);
    m_note->setObjectName(QStringLiteral("txt_notiz"));
    m_note->setAccessibleName(QStringLiteral("Notiz"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("&Rufnummern\n(eine je Zeile):"), m_numbers);
    form->addRow(QStringLiteral("N&otiz:"), m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("but_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("but_abbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // An entry needs a name and a number; until then OK stays off.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Goes through entry() so the OK rule sees the same trimmed, blank-free values the caller
    // gets: a name of only spaces or numbers of only empty lines keep OK off.
    const auto check = [this, ok] {
        const PhonebookEntry e = this->entry();
        ok->setEnabled(!e.name.isEmpty() && !e.numbers.isEmpty());
    };
    connect(m_name, &QLineEdit::textChanged, this, check);
    connect(m_numbers, &QPlainTextEdit::textChanged, this, check);
    // Sets OK for the initial values, so a new blank entry opens with OK off.
    check();
    connect(buttons, &QDialogButtonBox::accepted, this, &PhonebookEntryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PhonebookEntryDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PhonebookEntry PhonebookEntryDialog::entry() const
{
    // Name and note are trimmed; the numbers are filled in below.
    PhonebookEntry entry{m_id, m_name->text().trimmed(), {}, m_note->text().trimmed()};
    // Each line is trimmed and blank ones are dropped: the lines " 123", "" and "456 " give the
    // numbers 123 and 456.
    for (const QString& line : m_numbers->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            entry.numbers << line.trimmed();
    return entry;
}

} // namespace tarvo
