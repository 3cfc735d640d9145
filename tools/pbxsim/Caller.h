#pragma once

#include <QByteArray>

#include <utility>

namespace pbxsim {

// Who calls in, as the ISDN card learns it from the exchange.
struct Caller
{
    enum class Kind {
        Number, // shown to the called party
        Hidden, // the caller withheld the number
        Unknown, // the exchange did not pass a number on
    };

    Kind kind = Kind::Number;
    QByteArray number; // Number only: '0'..'9', as dialled, with the leading 0

    static Caller withNumber(QByteArray digits) { return Caller {Kind::Number, std::move(digits)}; }
    static Caller hidden() { return Caller {Kind::Hidden, {}}; }
    static Caller unknown() { return Caller {Kind::Unknown, {}}; }

    friend bool operator==(const Caller&, const Caller&) = default;
};

// A German number with area code, different for each callNumber and the
// same on every run, for calls whose caller nobody chose.
Caller plausibleCaller(int callNumber);

} // namespace pbxsim
