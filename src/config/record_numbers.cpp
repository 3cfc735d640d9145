#include "record_numbers.h"

namespace tarvo {

namespace {

// What a nibble holds and comes back as: 0-9 and A-E (a-e come back as
// capitals, the same digit); F only where the reader keeps it.
bool survives(QChar c, DigitField field)
{
    const char16_t u = c.toUpper().unicode();
    const char16_t lastLetter = field == DigitField::Pin ? u'F' : u'E';
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= lastLetter);
}

QString allowed(DigitField field)
{
    if (field == DigitField::Pin)
        return QStringLiteral("Erlaubt sind nur die Ziffern 0 bis 9 und die Buchstaben A bis F.");
    return QStringLiteral("Erlaubt sind nur die Ziffern 0 bis 9 und die Buchstaben A bis E "
                          "(F steht in der TK-Anlage für eine leere Stelle).");
}

} // namespace

QString numberProblem(const QString& what, const QString& number, int maxCharacters, DigitField field)
{
    for (QChar c : number) {
        if (!survives(c, field)) {
            const QString shown = c == QLatin1Char(' ') ? QStringLiteral("ein Leerzeichen")
                                                        : QStringLiteral("das Zeichen „%1“").arg(c);
            return QStringLiteral("%1: „%2“ enthält %3. %4").arg(what, number, shown, allowed(field));
        }
    }
    if (number.size() > maxCharacters)
        return QStringLiteral("%1: „%2“ hat %3 Zeichen, die TK-Anlage nimmt höchstens %4.")
            .arg(what, number)
            .arg(number.size())
            .arg(maxCharacters);
    return {};
}

} // namespace tarvo
