#pragma once

#include "phonebook_entry.h"

#include <QVariantList>
#include <functional>
#include <optional>

namespace tarvo {

class HistoryDatabase;
class PhoneNumberReader;

// The phone book in the call history's database, so that every site that
// shares the history shares it. Numbers are stored with their E.164 form as
// the reader makes it at the site that enters them. Problems come back as
// German text; a change that fails leaves the book as it was.
class PhonebookStore {
public:
    PhonebookStore(HistoryDatabase& database, const PhoneNumberReader& reader);

    // Called after every change that reached the database.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    std::optional<qint64> add(const PhonebookEntry& entry, QString* problem);
    bool update(const PhonebookEntry& entry, QString* problem);
    bool remove(qint64 id, QString* problem);
    // All of them or none (an import).
    bool addAll(const QList<PhonebookEntry>& entries, QString* problem);

    // Ordered by name.
    std::optional<QList<PhonebookEntry>> list(QString* problem);
    // The entries holding a number whose E.164 form is e164.
    std::optional<QList<PhonebookEntry>> lookup(const QString& e164, QString* problem);
    // Every stored number with its name, for the number directory.
    std::optional<QList<PhonebookNumber>> numbers(QString* problem);

private:
    class Inserter;
    bool inTransaction(const std::function<bool()>& work, QString* problem);
    bool insertInBatches(const QList<PhonebookEntry>& entries, QString* problem);
    bool execute(const QString& sql, const QVariantList& values, QString* problem);
    std::optional<QList<PhonebookEntry>> entries(const QString& condition, const QVariantList& values,
                                                 QString* problem);

    HistoryDatabase& m_database;
    const PhoneNumberReader& m_reader;
    std::function<void()> m_onChange;
};

} // namespace tarvo
