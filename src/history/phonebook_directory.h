#pragma once

#include "number_directory.h"
#include "phone_number_reader.h"
#include "phonebook_entry.h"

#include <QCache>
#include <QHash>
#include <QList>

namespace tarvo {

class PhonebookStore;

// Names from the phone book and places from libphonenumber for numbers.
// The book's numbers are held in memory (E.164 to name) and read again by
// reload(), which the store's change notice and the program call; what
// libphonenumber says of a number is cached, since reading one costs tens
// of microseconds. For one thread, the one that asks and reloads.
class PhonebookDirectory : public NumberDirectory {
public:
    PhonebookDirectory(PhonebookStore& store, const PhoneNumberReader& reader);

    // False with problem set when the book could not be read; the names
    // read before stay.
    bool reload(QString* problem);

    NumberLabel label(const QString& number) const override;
    QStringList numberEndingsForName(const QString& text) const override;

private:
    using Reading = PhoneNumberReader::Reading;
    const Reading& reading(const QString& number) const;

    PhonebookStore& m_store;
    const PhoneNumberReader& m_reader;
    QHash<QString, QString> m_nameByE164;
    // Endings cost a parse each: made only for the names a search matches.
    struct NamedNumbers {
        QString name;
        QList<PhonebookNumber> numbers;
    };
    QList<NamedNumbers> m_byName; // in the book's order
    mutable QCache<QString, Reading> m_readings{4096};
};

} // namespace tarvo
