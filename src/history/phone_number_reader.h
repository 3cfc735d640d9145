#pragma once

#include "dial_plan.h"

#include <QString>
#include <QStringList>

namespace tarvo {

// Numbers as call records and phone book entries hold them, read through
// libphonenumber with the site's dial plan.
//
// Outgoing numbers are the digits a terminal dialled, and the monitor keeps
// every one of them, the PBX's line-access digit "0" included (internal
// numbers are 21..28, so a line is seized by dialling 0 first): "0 030 1234567"
// is Berlin, "0 1234567" a local number. Callers the ISDN card reports and
// numbers typed into the phone book come without it. A number is therefore
// read as given first and, if that is no valid number, once more without a
// leading 0; digits without a leading 0 are a local number in the own area.
class PhoneNumberReader {
public:
    explicit PhoneNumberReader(DialPlan plan);

    const DialPlan& dialPlan() const { return m_plan; }

    // The terminals' own numbers 21..28: no phone numbers.
    static bool isInternal(const QString& number);
    // "+4930...", or empty for anything that is no valid phone number
    // (internal numbers, "Unbekannt", digits hidden as "x", too few digits).
    QString e164(const QString& number) const;
    // e164 readable: national format for numbers of the own country,
    // international for the others.
    QString display(const QString& e164) const;
    // The city (German names) or "Mobilfunk"; empty when libphonenumber
    // knows no place for it.
    QString place(const QString& e164) const;
    // All three of the above from one reading of the number; for one that
    // is no phone number e164 and place are empty and display is number.
    struct Reading {
        QString e164;
        QString display;
        QString place;
    };
    Reading read(const QString& number) const;
    // The endings by which a stored call's number, written in any of the
    // ways above, is recognised as e164: the national significant number
    // and, in the own area, the subscriber number too.
    QStringList endings(const QString& e164) const;

private:
    DialPlan m_plan;
    std::string m_region; // the country's region code ("DE"), for numbers without "+"
};

} // namespace tarvo
