/*
 * Gives names and places for numbers from an in-memory copy of the phone book's numbers and a
 * cache of PhoneNumberReader results. label finds no names until reload has succeeded once. reload
 * rebuilds m_nameByE164 for lookups by number, and m_byName, the numbers grouped by runs of the
 * same name, for the name search.
 */
#include "phonebook_directory.h"

#include "phonebook_store.h"

namespace tarvo {

namespace {

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace

PhonebookDirectory::PhonebookDirectory(PhonebookStore& store, const PhoneNumberReader& reader)
    : m_store(store), m_reader(reader)
{
}

bool PhonebookDirectory::reload(QString* problem)
{
    const auto numbers = m_store.numbers(problem);
    if (!numbers)
        return false;
    m_nameByE164.clear();
    m_byName.clear();
    for (const PhonebookNumber& number : *numbers) {
        // Two entries with one number: the first by name wins.
        if (!number.e164.isEmpty() && !m_nameByE164.contains(number.e164))
            m_nameByE164.insert(number.e164, number.name);
        // Grouping follows runs: a name that shows up again after another one starts a new group.
        if (m_byName.isEmpty() || m_byName.last().name != number.name)
            m_byName.append({number.name, {}});
        m_byName.last().numbers << number;
    }
    return true;
}

const PhonebookDirectory::Reading& PhonebookDirectory::reading(const QString& number) const
{
    // The cache holds up to 4096 readings, one unit each; insert takes ownership and may evict
    // older readings.
    if (const Reading* cached = m_readings.object(number))
        return *cached;
    auto* read = new Reading(m_reader.read(number));
    m_readings.insert(number, read);
    return *read;
}

NumberLabel PhonebookDirectory::label(const QString& number) const
{
    // Internal numbers are shown as given, without a reading.
    if (PhoneNumberReader::isInternal(number))
        return {{}, {}, number};
    const Reading& read = reading(number);
    const QString name = read.e164.isEmpty() ? QString() : m_nameByE164.value(read.e164);
    // A place is given only for numbers without a phone book name.
    return {name, name.isEmpty() ? read.place : QString(), read.display};
}

QStringList PhonebookDirectory::numberEndingsForName(const QString& text) const
{
    QStringList endings;
    // Empty search text gives no endings, not those of every entry.
    if (text.isEmpty())
        return endings;
    for (const NamedNumbers& named : m_byName) {
        if (!named.name.contains(text, Qt::CaseInsensitive))
            continue;
        for (const PhonebookNumber& number : named.numbers) {
            // A number that is no phone number is found by its digits as entered.
            if (!number.e164.isEmpty())
                endings << m_reader.endings(number.e164);
            else if (const QString digits = digitsOf(number.number); digits.size() >= 3)
                endings << digits;
        }
    }
    // Entries that share a number would otherwise give the same ending more than once.
    endings.removeDuplicates();
    return endings;
}

} // namespace tarvo
