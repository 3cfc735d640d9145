/*
 * Builds the call announcement from the line, the rung terminals with their trimmed aliases, and
 * the caller when one is given.
 */
#include "anrufmeldung.h"

#include <QStringList>

namespace tarvo {

QString anrufmeldungText(int line, const QList<int>& terminals, const std::array<cla_teg, 8>& teg,
                         const QString& caller)
{
    QStringList named;
    for (const int t : terminals) {
        // Index 0 shows as terminal 21, so index 1 becomes 22.
        QString terminal = QString::number(t + 21);
        const QString alias = teg.at(static_cast<std::size_t>(t)).alias.trimmed();
        if (!alias.isEmpty())
            terminal += QLatin1Char(' ') + alias;
        named << terminal;
    }
    QString text = anrufmeldungSummary(line) + QStringLiteral(" für ") + named.join(QStringLiteral(", "));
    if (!caller.isEmpty())
        text += QStringLiteral(" von ") + caller;
    return text;
}

QString anrufmeldungSummary(int line)
{
    return QStringLiteral("Anruf auf Amt %1").arg(line + 1);
}

} // namespace tarvo
