#pragma once

#include "phonebook_entry.h"
#include "phonebook_import.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvo {

class PhonebookAccess;
class PhonebookChanges;
class PhonebookImporter;
class Prompts;
struct Settings;

// "Telefonbuch": the entries of the phone book in the call history, to
// add, change, delete and import from vCard or CSV files. Reads the book
// again whenever it changed here. An import runs on a thread of its own;
// meanwhile the window says so and changes nothing.
class frm_telefonbuch : public QWidget {
    Q_OBJECT
public:
    // changes: where the window says that it changed the book; may be null.
    frm_telefonbuch(const Settings& settings, PhonebookChanges* changes, Prompts& prompts, QWidget* parent = nullptr);
    ~frm_telefonbuch() override;

    // What asks for an entry (add, change; nothing for cancel) and for the
    // file to import (empty for cancel): dialogs by default, tests answer
    // themselves.
    using EntryEditor = std::function<std::optional<PhonebookEntry>(const PhonebookEntry&, QWidget*)>;
    using FileChooser = std::function<QString(QWidget*)>;
    void setEntryEditor(EntryEditor editor) { m_editEntry = std::move(editor); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Asks for a new entry with this number filled in (a call list's "Ins
    // Telefonbuch aufnehmen…").
    void addEntryWithNumber(const QString& number);

private:
    void reload();
    void addEntry();
    void editEntry();
    void deleteEntry();
    void importFile();
    void importFinished(const PhonebookImport& result);
    void enableButtons(bool enabled);
    const PhonebookEntry* selectedEntry() const;
    void showStatus(const QString& text);

    Prompts& m_prompts;
    std::unique_ptr<PhonebookAccess> m_book;
    PhonebookImporter* m_import; // a child: the window's end waits for a running import
    QList<PhonebookEntry> m_entries;
    QTableWidget* m_table;
    QLabel* m_status;
    QList<QPushButton*> m_buttons; // all of them need an open book
    EntryEditor m_editEntry;
    FileChooser m_chooseFile;
};

} // namespace tarvo
