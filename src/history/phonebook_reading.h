#pragma once

#include "phonebook_entry.h"

namespace tarvo {

// What a reader of an address book file found: the entries, or why the
// file cannot be taken (German, naming the line), and then no entries.
struct PhonebookReading {
    QList<PhonebookEntry> entries;
    QString problem;
    int skipped = 0; // contacts without a phone number, which the book has no use for
};

} // namespace tarvo
