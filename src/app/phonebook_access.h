#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace tarvo {

class HistoryDatabase;
class PhoneNumberReader;
class PhonebookChanges;
class PhonebookDirectory;
class PhonebookStore;
struct Settings;

// The phone book of the call history the settings name (Anrufdatenbank),
// read with the site's dial plan (Landesvorwahl, Ortsvorwahl), on a
// connection of the thread that makes it: the window's that shows it.
class PhonebookAccess : public QObject {
    Q_OBJECT
public:
    // changes: where this book's changes are said and the program's other
    // books' heard, so that the directory follows them; may be null.
    explicit PhonebookAccess(const Settings& settings, PhonebookChanges* changes = nullptr,
                             QObject* parent = nullptr);
    ~PhonebookAccess() override;

    // Null when the history could not be opened; problem() says why.
    PhonebookStore* store() { return m_store.get(); }
    // Names and places for numbers from this book, read when first asked;
    // null when the store is. Its reload() reads the book again.
    PhonebookDirectory* directory();
    // German; also set when the store opened after moving a damaged file aside.
    const QString& problem() const { return m_problem; }

signals:
    // The book changed, through this access or another, and directory()
    // holds the new names.
    void namesChanged();

private:
    void readNamesAgain();

    // In this order: the store goes before the connection it uses.
    std::unique_ptr<HistoryDatabase> m_database;
    std::unique_ptr<PhoneNumberReader> m_reader;
    std::unique_ptr<PhonebookStore> m_store;
    std::unique_ptr<PhonebookDirectory> m_directory;
    QString m_problem;
};

} // namespace tarvo
