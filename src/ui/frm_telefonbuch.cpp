/*
 * Shows the phone book's entries in a three-column table and lets the user add, edit, delete and
 * import them. The book is opened through PhonebookAccess; if that yields no store, the buttons
 * stay disabled and the status line gives the reason. Each change goes through the store and is
 * followed by reload, which reads the whole list anew. After a successful read, table row r shows
 * m_entries[r]. An import runs in PhonebookImporter: importFile disables the buttons and starts
 * it, and importFinished enables them, reloads and reports counts or the problem. Entries and
 * files are asked for through replaceable functions, which are dialogs by default.
 */
#include "frm_telefonbuch.h"

#include "phonebook_access.h"
#include "phonebook_entry_dialog.h"
#include "phonebook_importer.h"
#include "phonebook_store.h"
#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace tarvo {

namespace {

// One table column: its heading and how an entry becomes the cell text. The order of kColumns
// fixes column order and count.
struct Column {
    const char* heading;
    QString (*text)(const PhonebookEntry&);
};

// Order matters: reload sizes columns 0 and 1 to their content, and the last one, the note,
// stretches.
const std::array kColumns = {
    Column{"Name", [](const PhonebookEntry& e) { return e.name; }},
    Column{"Rufnummern", [](const PhonebookEntry& e) { return e.numbers.join(QStringLiteral(", ")); }},
    Column{"Notiz", [](const PhonebookEntry& e) { return e.note; }},
};

// The & in a caption marks the shortcut letter.
struct Button {
    const char* name;
    const char* text;
    void (frm_telefonbuch::*action)();
};

// exec blocks until the dialog closes; cancel gives nullopt, and OK gives the dialog's edited
// entry.
std::optional<PhonebookEntry> editInDialog(const PhonebookEntry& entry, QWidget* parent)
{
    PhonebookEntryDialog dialog(entry, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

// An empty string means the user cancelled, which importFile treats as nothing to do.
QString chooseInDialog(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Adressbuch importieren"), QString(),
                                        QStringLiteral("Adressbücher (*.vcf *.vcard *.csv);;Alle Dateien (*)"));
}

} // namespace

frm_telefonbuch::frm_telefonbuch(const Settings& settings, PhonebookChanges* changes, Prompts& prompts,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_prompts(prompts)
    , m_book(std::make_unique<PhonebookAccess>(settings, changes))
    , m_import(new PhonebookImporter(settings, changes, this))
    , m_table(new QTableWidget(0, int(kColumns.size()), this))
    , m_status(new QLabel(this))
    , m_editEntry(editInDialog)
    , m_chooseFile(chooseInDialog)
{
    setObjectName(QStringLiteral("frm_telefonbuch"));
    setAttribute(Qt::WA_DeleteOnClose); // and with it the connection to the history
    setWindowTitle(QStringLiteral("Telefonbuch"));
    m_table->setObjectName(QStringLiteral("lst_telefonbuch"));
    m_table->setAccessibleName(QStringLiteral("Einträge des Telefonbuchs"));
    QStringList headings;
    for (const Column& column : kColumns)
        headings << QString::fromUtf8(column.heading);
    m_table->setHorizontalHeaderLabels(headings);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; every change goes through the entry dialog.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double click's row and column are dropped; editEntry reads the current selection, which
    // the double click has just set.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &frm_telefonbuch::editEntry);
    connect(m_import, &PhonebookImporter::finished, this, &frm_telefonbuch::importFinished);
    m_status->setObjectName(QStringLiteral("lbl_status"));
    m_status->setWordWrap(true);

    const std::array buttons = {
        Button{"but_neu", "&Neu…", &frm_telefonbuch::addEntry},
        Button{"but_bearbeiten", "&Bearbeiten…", &frm_telefonbuch::editEntry},
        Button{"but_loeschen", "&Löschen", &frm_telefonbuch::deleteEntry},
        Button{"but_importieren", "&Importieren…", &frm_telefonbuch::importFile},
    };
    auto* row = new QHBoxLayout;
    // The buttons are kept in m_buttons so enableButtons can switch all of them at once.
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        connect(button, &QPushButton::clicked, this, b.action);
        m_buttons << button;
    }
    for (QPushButton* button : m_buttons)
        row->addWidget(button);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(row);
    resize(640, 420);

    // Without a store, the table stays empty, the buttons stay off and the problem remains in the
    // status line; reload is skipped.
    if (!m_book->store()) {
        enableButtons(false);
        showStatus(m_book->problem());
        return;
    }
    reload();
}

frm_telefonbuch::~frm_telefonbuch() = default;

// A failed read keeps the previous entries and rows and only puts the problem in the status line.
void frm_telefonbuch::reload()
{
    QString problem;
    const auto entries = m_book->store()->list(&problem);
    if (!entries) {
        showStatus(problem);
        return;
    }
    m_entries = *entries;
    // The row count is set first, then each cell gets a new item, which the table takes ownership
    // of.
    m_table->setRowCount(int(m_entries.size()));
    for (int r = 0; r < m_entries.size(); ++r)
        for (int c = 0; c < int(kColumns.size()); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(kColumns[std::size_t(c)].text(m_entries[r])));
    // Names and numbers readable whole; the note takes what is left.
    m_table->resizeColumnToContents(0);
    m_table->resizeColumnToContents(1);
    // "1 Eintrag" for one entry, the plural otherwise, including "0 Einträge" for an empty book.
    showStatus(m_entries.size() == 1 ? QStringLiteral("1 Eintrag")
                                     : QStringLiteral("%1 Einträge").arg(m_entries.size()));
}

const PhonebookEntry* frm_telefonbuch::selectedEntry() const
{
    const int row = m_table->currentRow();
    // A current row alone is not a selection; it counts only while its first cell is selected. The
    // pointer points into m_entries and holds only until the next reload.
    return row >= 0 && row < m_entries.size() && m_table->item(row, 0)->isSelected() ? &m_entries[row] : nullptr;
}

void frm_telefonbuch::showStatus(const QString& text)
{
    m_status->setText(text);
    // The prefix tells screen-reader users what the status text is about.
    m_status->setAccessibleName(QStringLiteral("Stand des Telefonbuchs: ") + text);
}

void frm_telefonbuch::addEntry()
{
    addEntryWithNumber(QString());
}

void frm_telefonbuch::addEntryWithNumber(const QString& number)
{
    // A given number is filled in as the new entry's only number.
    PhonebookEntry blank;
    if (!number.isEmpty())
        blank.numbers << number;
    // During an import the status line says why nothing happens.
    if (!m_book->store() || m_import->running())
        return;
    // The dialog by default; a test's editor answers in its place.
    const std::optional<PhonebookEntry> entry = m_editEntry(blank, this);
    QString problem;
    if (!entry)
        return;
    // A failing add is reported, but the table is reloaded anyway and shows the book as it now
    // stands.
    if (!m_book->store()->add(*entry, &problem))
        m_prompts.message(problem, PromptIcon::Error);
    reload();
}

void frm_telefonbuch::editEntry()
{
    const PhonebookEntry* selected = selectedEntry();
    // Also guards the double click, which still reaches here while an import has the buttons off.
    if (!selected || m_import->running())
        return;
    const std::optional<PhonebookEntry> entry = m_editEntry(*selected, this);
    QString problem;
    if (!entry)
        return;
    if (!m_book->store()->update(*entry, &problem))
        m_prompts.message(problem, PromptIcon::Error);
    reload();
}

void frm_telefonbuch::deleteEntry()
{
    const PhonebookEntry* selected = selectedEntry();
    // The user is asked first; answering no leaves the book untouched.
    if (!selected
        || !m_prompts.ask(QStringLiteral("„%1“ aus dem Telefonbuch löschen?").arg(selected->name), PromptIcon::Question))
        return;
    QString problem;
    // The id is read from the selection before reload replaces m_entries.
    if (!m_book->store()->remove(selected->id, &problem))
        m_prompts.message(problem, PromptIcon::Error);
    reload();
}

void frm_telefonbuch::enableButtons(bool enabled)
{
    for (QPushButton* button : m_buttons)
        button->setEnabled(enabled);
}

void frm_telefonbuch::importFile()
{
    const QString path = m_chooseFile(this);
    if (path.isEmpty())
        return;
    // Nothing else changes the book meanwhile: the import's transaction would hold it up.
    enableButtons(false);
    // The status shows only the file name, not the whole path.
    showStatus(QStringLiteral("„%1“ wird importiert …").arg(QFileInfo(path).fileName()));
    m_import->start(path);
}

void frm_telefonbuch::importFinished(const PhonebookImport& result)
{
    // The buttons come back and the table is reloaded whether or not the import succeeded.
    enableButtons(true);
    reload();
    if (!result.problem.isEmpty()) {
        m_prompts.message(result.problem + QStringLiteral("\nEs wurde nichts übernommen."), PromptIcon::Error);
        return;
    }
    // For example, 3 imported and 2 skipped gives "3 Einträge übernommen. 2 Kontakte ohne
    // Rufnummer blieben draußen."; with 0 skipped the second sentence is left out.
    QString said = result.imported == 1 ? QStringLiteral("1 Eintrag übernommen.")
                                        : QStringLiteral("%1 Einträge übernommen.").arg(result.imported);
    if (result.skipped == 1)
        said += QStringLiteral(" 1 Kontakt ohne Rufnummer blieb draußen.");
    else if (result.skipped > 1)
        said += QStringLiteral(" %1 Kontakte ohne Rufnummer blieben draußen.").arg(result.skipped);
    m_prompts.message(said, PromptIcon::Information);
}

} // namespace tarvo
