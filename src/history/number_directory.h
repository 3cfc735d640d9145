#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// What the program shows for a number besides the digits themselves.
struct NumberLabel {
    QString name;    // the phone book's name; empty when the number is not in it
    QString place;   // for numbers not in the book: the city, or "Mobilfunk"; may be empty
    QString display; // the number in a readable form; the digits as given when they cannot be read
};

// Names and places for numbers, as the call list, its reports, the event
// list, the notifications and the terminal windows show them. Cheap per
// number (well under a millisecond), so it may be asked on the GUI thread.
class NumberDirectory {
public:
    virtual ~NumberDirectory() = default;
    // number: as the call record holds it (dialled digits with the line-access
    // digit, or the caller the ISDN card reported).
    virtual NumberLabel label(const QString& number) const = 0;
    // For the call list's search: the endings of stored numbers that belong to
    // phone book entries whose name contains text (any case); see
    // CallFilter::numberEndings.
    virtual QStringList numberEndingsForName(const QString& text) const = 0;
};

} // namespace tarvo
