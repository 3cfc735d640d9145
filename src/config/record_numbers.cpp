#include "record_numbers.h"

namespace tarvo {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

} // namespace

QString numberProblem(const QString& what, const QString& number, int maxCharacters)
{
    for (QChar c : number) {
        if (!isHexDigit(c)) {
            const QString shown = c == QLatin1Char(' ') ? QStringLiteral("ein Leerzeichen")
                                                        : QStringLiteral("das Zeichen „%1“").arg(c);
            return QStringLiteral("%1: „%2“ enthält %3. Erlaubt sind nur die Ziffern 0 bis 9 und A bis F.")
                .arg(what, number, shown);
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
