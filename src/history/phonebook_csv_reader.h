#pragma once

#include "phonebook_reading.h"

#include <QByteArray>

namespace tarvo {

// Contacts from a CSV file as spreadsheets and address books export them
// (RFC 4180 quoting, ";" or "," between fields, a header row naming the
// columns). Every column whose header says phone ("Telefon", "Mobil",
// "Phone", ...) gives a number; the name is "Name", else first and last
// name, else the company.
PhonebookReading readPhonebookCsv(const QByteArray& bytes);

} // namespace tarvo
