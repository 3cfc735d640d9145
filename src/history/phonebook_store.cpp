/*
 * Keeps the phone book in two tables: an entry row with its name and note, and one number row per
 * number with its position and E.164 form. Every change runs through inTransaction, which commits
 * or rolls back as a whole and calls the change callback only after a commit. Inserts go through
 * Inserter, whose two statements are prepared once and reused for each entry; on PostgreSQL an
 * import goes through insertInBatches with multi-row statements instead. The reads share
 * entries(), which folds the joined rows back into one PhonebookEntry per id.
 */
#include "phonebook_store.h"

#include "history_database.h"
#include "phone_number_reader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace tarvo {

namespace {

// Qt binds a null text as NULL, which the NOT NULL columns refuse.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

// The two statements every stored entry needs, prepared once for a whole
// import.
class PhonebookStore::Inserter {
public:
    explicit Inserter(PhonebookStore& store)
        : m_store(store), m_entry(store.m_database.connection()), m_number(store.m_database.connection())
    {
        // RETURNING: the same text for SQLite (3.35 and later) and PostgreSQL.
        m_entry.prepare(QStringLiteral("INSERT INTO phonebook_entries (name, note) VALUES (?, ?) RETURNING id"));
        m_number.prepare(QStringLiteral(
            "INSERT INTO phonebook_numbers (entry_id, position, number, e164) VALUES (?, ?, ?, ?)"));
    }

    // Inserts the entry row, reads back the id that RETURNING hands over, then writes that entry's
    // numbers; a failed step returns empty, and the caller's transaction undoes whatever was
    // already written.
    std::optional<qint64> entry(const PhonebookEntry& entry, QString* problem)
    {
        m_entry.addBindValue(text(entry.name));
        m_entry.addBindValue(text(entry.note));
        if (!m_store.m_database.exec(m_entry, problem))
            return std::nullopt;
        if (!m_entry.next()) {
            m_store.m_database.readAll(m_entry, problem);
            return std::nullopt;
        }
        const qint64 id = m_entry.value(0).toLongLong();
        m_entry.finish();
        if (!numbers(id, entry.numbers, problem))
            return std::nullopt;
        return id;
    }

    // Each number gets its list index as position, which is the order list() and lookup() give
    // back; an empty list writes nothing and succeeds.
    bool numbers(qint64 id, const QStringList& numbers, QString* problem)
    {
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            m_number.addBindValue(id);
            m_number.addBindValue(int(i));
            m_number.addBindValue(text(numbers[i]));
            m_number.addBindValue(text(m_store.m_reader.e164(numbers[i])));
            if (!m_store.m_database.exec(m_number, problem))
                return false;
        }
        return true;
    }

private:
    PhonebookStore& m_store;
    QSqlQuery m_entry;
    QSqlQuery m_number;
};

PhonebookStore::PhonebookStore(HistoryDatabase& database, const PhoneNumberReader& reader)
    : m_database(database), m_reader(reader)
{
}

std::optional<qint64> PhonebookStore::add(const PhonebookEntry& entry, QString* problem)
{
    std::optional<qint64> id;
    // The id is captured inside the lambda because inTransaction only reports success; a failed
    // insert leaves it empty.
    if (!inTransaction([&] { return (id = Inserter(*this).entry(entry, problem)).has_value(); }, problem))
        return std::nullopt;
    return id;
}

bool PhonebookStore::addAll(const QList<PhonebookEntry>& entries, QString* problem)
{
    return inTransaction(
        [&] {
            // PostgreSQL takes the batched path; otherwise one Inserter serves every entry, and
            // std::all_of stops at the first entry that fails, so inTransaction rolls back all the
            // entries before it.
            if (m_database.dialect().postgres)
                return insertInBatches(entries, problem);
            Inserter inserter(*this);
            return std::all_of(entries.begin(), entries.end(),
                               [&](const PhonebookEntry& entry) { return inserter.entry(entry, problem).has_value(); });
        },
        problem);
}

// PostgreSQL answers every statement with a round trip, which an import of
// thousands of contacts feels: there entries and numbers go a few hundred
// rows a statement, with the entries' ids drawn from their sequence first
// so that the numbers can name them.
bool PhonebookStore::insertInBatches(const QList<PhonebookEntry>& entries, QString* problem)
{
    constexpr qsizetype kEntriesPerStatement = 500;
    constexpr qsizetype kNumbersPerStatement = 2000; // 4 values each, far below the server's 65535
    for (qsizetype first = 0; first < entries.size();) {
        // Grows the batch up to 500 entries, or until the next entry would push the numbers past
        // 2000; the end == first test always admits one entry, so an entry with more numbers than
        // the limit goes alone. Example: number counts 1500, 600, 10 give a batch of the 1500
        // alone (1500 + 600 = 2100), then a batch of 600 and 10.
        qsizetype end = first;
        qsizetype numbers = 0;
        while (end < entries.size() && end - first < kEntriesPerStatement
               && (end == first || numbers + entries[end].numbers.size() <= kNumbersPerStatement))
            numbers += entries[end++].numbers.size();

        QSqlQuery ids(m_database.connection());
        ids.setForwardOnly(true);
        // Draws one nextval per entry of the batch from the id column's own sequence, so these
        // explicit ids never collide with ids the database hands out itself.
        ids.prepare(QStringLiteral("SELECT nextval(pg_get_serial_sequence('phonebook_entries', 'id'))"
                                   " FROM generate_series(1, ?)"));
        ids.addBindValue(int(end - first));
        if (!m_database.exec(ids, problem))
            return false;
        QList<qint64> drawn;
        while (ids.next())
            drawn << ids.value(0).toLongLong();
        if (!m_database.readAll(ids, problem))
            return false;

        QStringList entryRows;
        QStringList numberRows;
        QVariantList entryValues;
        QVariantList numberValues;
        // Entry i takes the (i - first)-th drawn id; its numbers reuse that id as entry_id and
        // their index as position, the same layout Inserter writes.
        for (qsizetype i = first; i < end && i - first < drawn.size(); ++i) {
            const qint64 id = drawn[i - first];
            entryRows << QStringLiteral("(?, ?, ?)");
            entryValues << id << text(entries[i].name) << text(entries[i].note);
            for (qsizetype n = 0; n < entries[i].numbers.size(); ++n) {
                numberRows << QStringLiteral("(?, ?, ?, ?)");
                numberValues << id << int(n) << text(entries[i].numbers[n])
                             << text(m_reader.e164(entries[i].numbers[n]));
            }
        }
        if (!execute(QStringLiteral("INSERT INTO phonebook_entries (id, name, note) VALUES ")
                         + entryRows.join(QLatin1Char(',')),
                     entryValues, problem))
            return false;
        // When no entry in the batch has numbers there are no rows for this statement, and an
        // INSERT with an empty VALUES list is not valid SQL.
        if (!numberRows.isEmpty()
            && !execute(QStringLiteral("INSERT INTO phonebook_numbers (entry_id, position, number, e164) VALUES ")
                            + numberRows.join(QLatin1Char(',')),
                        numberValues, problem))
            return false;
        first = end;
    }
    return true;
}

bool PhonebookStore::update(const PhonebookEntry& entry, QString* problem)
{
    return inTransaction(
        [&] {
            QSqlQuery change(m_database.connection());
            change.prepare(QStringLiteral("UPDATE phonebook_entries SET name = ?, note = ? WHERE id = ?"));
            change.addBindValue(text(entry.name));
            change.addBindValue(text(entry.note));
            change.addBindValue(entry.id);
            if (!m_database.exec(change, problem))
                return false;
            // No changed row means no entry with that id exists any more; the transaction is
            // rolled back before the numbers are touched.
            if (change.numRowsAffected() == 0) {
                *problem = QStringLiteral("„%1“ ist nicht mehr im Telefonbuch; jemand hat den Eintrag "
                                          "inzwischen gelöscht.")
                               .arg(entry.name);
                return false;
            }
            // Numbers are replaced, not merged: all of the entry's old rows go, and the new list
            // is written with positions from 0.
            return execute(QStringLiteral("DELETE FROM phonebook_numbers WHERE entry_id = ?"), {entry.id}, problem)
                && Inserter(*this).numbers(entry.id, entry.numbers, problem);
        },
        problem);
}

bool PhonebookStore::remove(qint64 id, QString* problem)
{
    return inTransaction(
        [&] {
            // Numbers go first, so no number row is left naming a deleted entry; an id that is not
            // there deletes nothing and still succeeds, with the callback called.
            return execute(QStringLiteral("DELETE FROM phonebook_numbers WHERE entry_id = ?"), {id}, problem)
                && execute(QStringLiteral("DELETE FROM phonebook_entries WHERE id = ?"), {id}, problem);
        },
        problem);
}

std::optional<QList<PhonebookEntry>> PhonebookStore::list(QString* problem)
{
    return entries(QStringLiteral("1=1"), {}, problem);
}

std::optional<QList<PhonebookEntry>> PhonebookStore::lookup(const QString& e164, QString* problem)
{
    // The subquery picks the entries; the join then brings back all of their numbers, not only the
    // one that matched.
    return entries(QStringLiteral("e.id IN (SELECT entry_id FROM phonebook_numbers WHERE e164 = ?)"), {e164},
                   problem);
}

std::optional<QList<PhonebookNumber>> PhonebookStore::numbers(QString* problem)
{
    QSqlQuery query(m_database.connection());
    query.setForwardOnly(true);
    // The inner join leaves out entries without numbers; ordering by id after name keeps entries
    // with equal names apart.
    query.prepare(QStringLiteral("SELECT e.name, n.number, n.e164 FROM phonebook_numbers n"
                                 " JOIN phonebook_entries e ON e.id = n.entry_id ORDER BY e.name, e.id, n.position"));
    if (!m_database.exec(query, problem))
        return std::nullopt;
    QList<PhonebookNumber> numbers;
    while (query.next())
        numbers.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    if (!m_database.readAll(query, problem))
        return std::nullopt;
    return numbers;
}

std::optional<QList<PhonebookEntry>> PhonebookStore::entries(const QString& condition, const QVariantList& values,
                                                             QString* problem)
{
    QSqlQuery query(m_database.connection());
    query.setForwardOnly(true);
    // The LEFT JOIN yields one row per number, and one row with a null number for an entry that
    // has none; ordering by id within name keeps an entry's rows together, which the loop below
    // relies on.
    query.prepare(QStringLiteral("SELECT e.id, e.name, e.note, n.number FROM phonebook_entries e"
                                 " LEFT JOIN phonebook_numbers n ON n.entry_id = e.id"
                                 " WHERE %1 ORDER BY e.name, e.id, n.position")
                      .arg(condition));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!m_database.exec(query, problem))
        return std::nullopt;
    QList<PhonebookEntry> entries;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        // A new entry starts whenever the id changes. For entry 7 with two numbers, the first row
        // creates it with its first number and the second row only adds the second number.
        if (entries.isEmpty() || entries.last().id != id)
            entries.append({id, query.value(1).toString(), {}, query.value(2).toString()});
        if (!query.isNull(3))
            entries.last().numbers << query.value(3).toString();
    }
    if (!m_database.readAll(query, problem))
        return std::nullopt;
    return entries;
}

bool PhonebookStore::execute(const QString& sql, const QVariantList& values, QString* problem)
{
    QSqlQuery query(m_database.connection());
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return m_database.exec(query, problem);
}

bool PhonebookStore::inTransaction(const std::function<bool()>& work, QString* problem)
{
    QSqlDatabase& db = m_database.connection();
    if (!db.transaction()) {
        *problem = QStringLiteral("Die Anrufdatenbank nimmt nichts an: %1").arg(db.lastError().text());
        return false;
    }
    if (!work()) {
        db.rollback();
        return false;
    }
    // A failed commit is rolled back too, so the connection is not left inside the open
    // transaction.
    if (!db.commit()) {
        *problem = QStringLiteral("Die Anrufdatenbank nimmt nichts an: %1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    // Runs only after a commit, so listeners never see a change that was undone.
    if (m_onChange)
        m_onChange();
    return true;
}

} // namespace tarvo
