#pragma once

#include "phonebook_import.h"
#include "settings.h"

#include <QObject>

class QThread;

namespace tarvo {

class PhonebookChanges;

// Imports address book files into the phone book of the call history the
// settings name, each on a thread of its own with a connection of its own,
// so that a large file (a second or two for 10 000 contacts) holds up no
// window. One import at a time; it goes in whole or not at all.
class PhonebookImporter : public QObject {
    Q_OBJECT
public:
    // changes: told on the import's thread when an import went in; may be null.
    PhonebookImporter(const Settings& settings, PhonebookChanges* changes, QObject* parent = nullptr);
    // Waits for a running import: its transaction is not cut off.
    ~PhonebookImporter() override;

    bool running() const { return m_thread != nullptr; }
    // Ignored while an import runs; finished() follows on this object's thread.
    void start(const QString& path);

signals:
    void finished(const tarvo::PhonebookImport& result);

private:
    const Settings m_settings; // a copy: the import's thread reads it
    PhonebookChanges* m_changes;
    QThread* m_thread = nullptr;
};

} // namespace tarvo
