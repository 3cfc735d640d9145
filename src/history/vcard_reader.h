#pragma once

#include "phonebook_reading.h"

#include <QByteArray>

namespace tarvo {

// The contacts of a vCard file (2.1, 3.0, 4.0) as phone book entries: FN
// (else N, else ORG) as the name, every TEL, NOTE.
PhonebookReading readVCards(const QByteArray& bytes);

} // namespace tarvo
