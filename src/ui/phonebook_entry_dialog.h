#pragma once

#include "phonebook_entry.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace tarvo {

// One phone book entry to add or change: name, numbers one a line, note.
class PhonebookEntryDialog : public QDialog {
    Q_OBJECT
public:
    PhonebookEntryDialog(const PhonebookEntry& entry, QWidget* parent = nullptr);

    // What the user entered, with the id of the entry given.
    PhonebookEntry entry() const;

private:
    qint64 m_id;
    QLineEdit* m_name;
    QPlainTextEdit* m_numbers;
    QLineEdit* m_note;
};

} // namespace tarvo
