/*
 * Keeps value lines that are not valid UTF-8 intact when QSettings rewrites an INI file.
 * foreignIniLines scans the original bytes and records each such line under the key path QSettings
 * would give it. withForeignIniLines walks the newly written file and puts the recorded bytes back
 * for every path not in the changed set. Both sides parse lines through eachLine, so a path taken
 * from an escaped key in the written file matches the one taken from the user's original line. A
 * file that decodes wholly as UTF-8 yields no lines, and the rewrite then comes back unchanged.
 */
#include "foreign_ini_lines.h"

#include <QHash>
#include <QStringDecoder>

namespace tarvo {

namespace {

bool isUtf8(QByteArrayView bytes)
{
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // back for a next call, so a line cut off in the middle of a character is not UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is thrown away; only hasError() below matters.
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

QString decoded(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so any bytes decode: a lone 0xE4 that fails as
    // UTF-8 becomes "ä".
    return isUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// A key or section name as QSettings escapes it: "%E4" and "%U00E4" for
// characters, "\" between groups.
QString unescapedKey(const QByteArray& raw)
{
    QString key;
    QByteArray plain;
    const auto flush = [&] {
        key += decoded(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        bool ok = false;
        // "%U00E4" parses its four hex digits to U+00E4, and i moves five past the '%'. If the
        // digits do not parse, the else-if below is skipped and the '%' is kept as a plain byte.
        if (c == '%' && raw.mid(i + 1, 1) == "U") {
            const uint code = raw.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // Plain bytes collected so far are decoded first, so the text keeps its order
                // around the escaped character.
                flush();
                key += QChar(static_cast<char16_t>(code));
                i += 5;
                continue;
            }
        } else if (c == '%') {
            // "%E4" gives 0xE4, that is 'ä', and i moves two past the '%'.
            const uint code = raw.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                flush();
                key += QChar(static_cast<char16_t>(code));
                i += 2;
                continue;
            }
        }
        // A backslash separates groups, and QSettings paths write that as '/'.
        if (c == '\\') {
            flush();
            key += QLatin1Char('/');
            continue;
        }
        // Unescaped bytes are gathered and decoded together, so a multi-byte UTF-8 sequence is
        // never split across decode calls.
        plain += c;
    }
    // Decodes whatever plain bytes follow the last escape or separator.
    flush();
    return key;
}

// Calls visit(path, line) for every line of `ini`; the path is that of the
// value the line holds, empty for a section head, a comment or a blank.
template <class Visit>
void eachLine(const QByteArray& ini, Visit&& visit)
{
    QString section;
    // Splitting on '\n' leaves any '\r' on the line. trimmed drops it for the tests, but visit
    // still gets the line as stored.
    for (const QByteArray& line : ini.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        QString path;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            // "[Aliasnamen]" gives the section "Aliasnamen".
            section = unescapedKey(trimmed.mid(1, trimmed.size() - 2));
            // Keys under [General] (any case) are top-level keys, so their paths get no section
            // prefix.
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
        } else if (const qsizetype equals = line.indexOf('='); equals > 0 && !trimmed.startsWith(';')) {
            const QString key = unescapedKey(line.first(equals).trimmed());
            if (!key.isEmpty())
                path = section.isEmpty() ? key : section + QLatin1Char('/') + key;
        }
        // Every line is visited, heads and blanks too, so a caller can rebuild the file line for
        // line.
        visit(path, line);
    }
}

} // namespace

QList<ForeignIniLine> foreignIniLines(const QByteArray& ini)
{
    QList<ForeignIniLine> lines;
    // If the whole file is UTF-8, no line can be foreign and the scan is skipped.
    if (isUtf8(ini))
        return lines;
    eachLine(ini, [&lines](const QString& path, const QByteArray& line) {
        // Only value lines whose own bytes fail to decode are kept. A head or comment in another
        // encoding is not.
        if (!path.isEmpty() && !isUtf8(line))
            lines << ForeignIniLine{path, line};
    });
    return lines;
}

QByteArray withForeignIniLines(const QByteArray& written, const QList<ForeignIniLine>& lines,
                               const QSet<QString>& changed)
{
    // insert replaces, so if one path was recorded twice, the later line wins.
    QHash<QString, QByteArray> kept;
    for (const ForeignIniLine& line : lines) {
        if (!changed.contains(line.path))
            kept.insert(line.path, line.bytes);
    }
    QByteArrayList out;
    eachLine(written, [&](const QString& path, const QByteArray& line) {
        const auto found = kept.constFind(path);
        // Heads, blanks and paths with nothing kept stay as QSettings wrote them.
        out << (path.isEmpty() || found == kept.cend() ? line : *found);
    });
    // Joining on '\n' restores the separators that split removed.
    return out.join('\n');
}

} // namespace tarvo
