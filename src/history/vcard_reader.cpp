// A small reader of our own rather than one of Debian's libraries:
// libbelcard follows vCard 4.0 (RFC 6350), so 2.1's QUOTED-PRINTABLE and
// CHARSET, which older phones still export, are not its business, and it
// hands out std::string; libvformat is C with memory and strings of its own.
// Both would need a layer to turn their failures into a German message with
// the line. The book needs only FN, N, ORG, TEL and NOTE, and Qt decodes
// the charsets, so the reader fits in a page.
#include "vcard_reader.h"

#include <QList>
#include <QStringDecoder>
#include <optional>

namespace tarvo {

namespace {

// A property after unfolding, with the physical line it began on.
struct ContentLine {
    int line = 0;
    QByteArray text;
};

struct Property {
    QByteArray name; // upper case, without group
    bool quotedPrintable = false;
    QByteArray charset; // empty: UTF-8
    QByteArray value;   // still encoded
};

QString atLine(int line, const QString& text)
{
    return QStringLiteral("Zeile %1: %2").arg(line).arg(text);
}

bool isQuotedPrintable(const QByteArray& text)
{
    const qsizetype colon = text.indexOf(':');
    return text.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Folded lines (3.0, 4.0: a line starting with a blank continues the one
// before) and QUOTED-PRINTABLE soft line breaks (2.1: "=" at the end).
QList<ContentLine> unfolded(const QByteArray& bytes)
{
    QList<ContentLine> lines;
    int number = 0;
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    for (QByteArray physical : text.split('\n')) {
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!lines.isEmpty() && (physical.startsWith(' ') || physical.startsWith('\t'))) {
            lines.last().text += physical.mid(1);
        } else if (!lines.isEmpty() && lines.last().text.endsWith('=') && isQuotedPrintable(lines.last().text)) {
            lines.last().text.chop(1);
            lines.last().text += physical;
        } else if (!physical.trimmed().isEmpty()) {
            lines.append({number, physical});
        }
    }
    return lines;
}

std::optional<Property> property(const QByteArray& text)
{
    // Parameter values may be quoted and then hold ':' and ';'.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < text.size() && colon < 0; ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ':' && !quoted)
            colon = i;
    }
    if (colon <= 0)
        return std::nullopt;
    const QList<QByteArray> parts = text.left(colon).split(';');
    Property p;
    p.name = parts.first().trimmed().toUpper();
    if (const qsizetype dot = p.name.lastIndexOf('.'); dot >= 0)
        p.name = p.name.mid(dot + 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed().toUpper();
        if (parameter == "QUOTED-PRINTABLE" || parameter == "ENCODING=QUOTED-PRINTABLE")
            p.quotedPrintable = true;
        else if (parameter.startsWith("CHARSET="))
            p.charset = parameter.mid(8);
    }
    p.value = text.mid(colon + 1);
    return p;
}

std::optional<QByteArray> fromQuotedPrintable(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            bytes += text[i];
            continue;
        }
        bool ok = false;
        const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok || i + 2 >= text.size())
            return std::nullopt;
        bytes += char(byte);
        i += 2;
    }
    return bytes;
}

// The value as text, with escapes (3.0, 4.0) still in it.
std::optional<QString> decoded(const Property& p, int line, QString* problem)
{
    QByteArray bytes = p.value;
    if (p.quotedPrintable) {
        const auto plain = fromQuotedPrintable(bytes);
        if (!plain) {
            *problem = atLine(line, QStringLiteral("Ungültige QUOTED-PRINTABLE-Kodierung."));
            return std::nullopt;
        }
        bytes = *plain;
    }
    QStringDecoder decoder(p.charset.isEmpty() ? QByteArray("UTF-8") : p.charset);
    if (!decoder.isValid()) {
        *problem = atLine(line, QStringLiteral("Unbekannter Zeichensatz „%1“.").arg(QString::fromLatin1(p.charset)));
        return std::nullopt;
    }
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        *problem = atLine(line, QStringLiteral("Der Text passt nicht zum Zeichensatz %1.")
                                    .arg(p.charset.isEmpty() ? QStringLiteral("UTF-8") : QString::fromLatin1(p.charset)));
        return std::nullopt;
    }
    return text;
}

// The components of a structured value (N, ORG) split at unescaped ";",
// each unescaped.
QStringList components(const QString& value)
{
    QStringList parts{QString()};
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            parts.last() += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else if (c == QLatin1Char(';')) {
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

QString unescaped(const QString& value)
{
    return components(value).join(QLatin1Char(';'));
}

// 4.0 writes TEL as a URI: "tel:+49-30-1234567;ext=12".
QString telephoneNumber(const QString& value)
{
    QString number = unescaped(value).trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4).section(QLatin1Char(';'), 0, 0);
    return number;
}

struct Card {
    int begin = 0;
    QString formattedName;
    QString structuredName;
    QString organisation;
    PhonebookEntry entry;

    QString name() const
    {
        for (const QString& name : {formattedName, structuredName, organisation})
            if (!name.trimmed().isEmpty())
                return name.trimmed();
        return {};
    }
};

} // namespace

PhonebookReading readVCards(const QByteArray& bytes)
{
    PhonebookReading reading;
    std::optional<Card> card;
    const auto fail = [&](const QString& problem) {
        reading.entries.clear();
        reading.problem = problem;
        return reading;
    };
    for (const ContentLine& line : unfolded(bytes)) {
        const auto p = property(line.text);
        if (!p)
            return fail(atLine(line.line, QStringLiteral("Keine vCard-Angabe (der Doppelpunkt fehlt).")));
        const bool known = p->name == "BEGIN" || p->name == "END" || p->name == "FN" || p->name == "N"
            || p->name == "ORG" || p->name == "TEL" || p->name == "NOTE";
        if (!known) {
            if (!card && p->name != "VERSION")
                return fail(atLine(line.line, QStringLiteral("Angabe außerhalb einer vCard.")));
            continue;
        }
        const auto value = decoded(*p, line.line, &reading.problem);
        if (!value)
            return fail(reading.problem);
        if (p->name == "BEGIN") {
            if (card)
                return fail(atLine(line.line, QStringLiteral("Neue vCard, bevor die aus Zeile %1 endet.").arg(card->begin)));
            if (value->trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) != 0)
                return fail(atLine(line.line, QStringLiteral("BEGIN:VCARD erwartet.")));
            card = Card{line.line, {}, {}, {}, {}};
            continue;
        }
        if (!card)
            return fail(atLine(line.line, QStringLiteral("Angabe außerhalb einer vCard.")));
        if (p->name == "END") {
            if (card->entry.numbers.isEmpty()) {
                ++reading.skipped;
            } else {
                card->entry.name = card->name();
                if (card->entry.name.isEmpty())
                    return fail(atLine(card->begin, QStringLiteral("vCard ohne Namen.")));
                reading.entries << card->entry;
            }
            card.reset();
        } else if (p->name == "FN") {
            card->formattedName = unescaped(*value);
        } else if (p->name == "N") {
            // Family;Given;Additional;Prefix;Suffix, shown as "Given Family".
            const QStringList n = components(*value);
            card->structuredName = QStringList{n.value(1), n.value(0)}.join(QLatin1Char(' '));
        } else if (p->name == "ORG") {
            card->organisation = components(*value).join(QLatin1Char(' '));
        } else if (p->name == "TEL") {
            if (const QString number = telephoneNumber(*value); !number.isEmpty())
                card->entry.numbers << number;
        } else if (p->name == "NOTE") {
            card->entry.note = unescaped(*value);
        }
    }
    if (card)
        return fail(atLine(card->begin, QStringLiteral("Die vCard endet nicht (END:VCARD fehlt).")));
    return reading;
}

} // namespace tarvo
