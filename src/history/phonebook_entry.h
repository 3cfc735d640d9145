#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

// One person or firm in the phone book.
struct PhonebookEntry {
    qint64 id = 0;       // the store's; 0 for one not stored yet
    QString name;
    QStringList numbers; // as the user entered or the import found them
    QString note;

    friend bool operator==(const PhonebookEntry&, const PhonebookEntry&) = default;
};

// One stored number with its entry's name, as the number directory loads them.
struct PhonebookNumber {
    QString name;
    QString number;
    QString e164; // empty when the number cannot be read as a phone number
};

} // namespace tarvo
