#pragma once

#include "phonebook_reading.h"

#include <QString>

namespace tarvo {

class PhonebookStore;

// An address book file, vCard or CSV (told apart by its content), read
// whole. The problem names the file and the line.
PhonebookReading readPhonebookFile(const QString& path);

// Reads the file and adds its contacts to the book in one transaction: all
// of them, or with a problem none.
struct PhonebookImport {
    int imported = 0;
    int skipped = 0; // contacts without a phone number
    QString problem; // German; empty when it went through
};
PhonebookImport importPhonebookFile(const QString& path, PhonebookStore& store);

} // namespace tarvo
