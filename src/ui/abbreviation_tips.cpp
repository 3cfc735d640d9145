/*
 * Turns a dialog caption into a German tool tip. The first table entry whose abbreviation occurs
 * anywhere in the caption gives the text, which is broken at spaces into lines of about sixty
 * characters. Because the search stops at the first match, table order decides between overlapping
 * abbreviations.
 */
#include "abbreviation_tips.h"

#include <QStringList>
#include <array>

namespace tarvo {

namespace {

// One table entry. Both strings are UTF-8 literals and are converted again on every lookup.
struct Tip {
    const char* abbreviation; // found anywhere in the caption
    const char* text;
};

// The more specific caption first: "TFE-Abfragestelle" before "TFE".
const std::array kTips = {
    Tip{"Geb.Imp.", "Gebührenimpulse: Die Anlage gibt dem Endgerät während eines Amtsgesprächs die "
                    "Gebührenimpulse weiter, damit es die Kosten anzeigen kann."},
    Tip{"SPA", "SPA: eine Einstellung des Endgeräts, die die TK-Anlage erst ab Firmware 1.93 übernimmt; "
               "was sie bewirkt, beschreibt das Handbuch der Anlage."},
    Tip{"Halbamt", "Halbamtsberechtigung: Das Endgerät nimmt Amtsgespräche an und kann sie vermittelt bekommen, "
                   "darf aber selbst nicht nach außen wählen."},
    Tip{"Daten/M", "Daten/Modem: Dienstkennung für Datenübertragung über ein Modem."},
    Tip{"Datex J/M", "Datex J/Modem: Dienstkennung für den Zugang zu Datex-J (Btx, T-Online) über ein Modem."},
    Tip{"Anrufb.", "Anrufbeantworter: Dienstkennung für einen Anrufbeantworter."},
    Tip{"Kombid.", "Kombidienst: Das Endgerät nimmt Anrufe mehrerer Dienste an, etwa ein Kombigerät aus "
                   "Telefon und Fax."},
    Tip{"TFE-Abfragestelle", "TFE-Abfragestelle: das Endgerät, an dem Rufe der Türfreisprecheinrichtung "
                             "(Türsprechstelle) ankommen."},
    Tip{"TFE", "TFE: Türfreisprecheinrichtung, die Türsprechstelle an der Haustür."},
    Tip{"1TR6", "1TR6: das ältere nationale D-Kanal-Protokoll der Deutschen Telekom; neuere Anschlüsse "
                "arbeiten mit Euro-ISDN (DSS1)."},
    Tip{"Rufz.", "Rufz.: Rufzeichen. Die Umleitung greift, wenn nach so vielen Rufzeichen niemand abgenommen hat."},
};

// A plain tip is drawn as one line however long; this many characters
// a line read well.
constexpr int kLineLength = 60;

// Greedy wrap: a word goes onto the current line unless the space and the word would push it past
// kLineLength. A 58-character line plus a four-letter word would reach 63, so the word starts a
// new line. A single word longer than the limit keeps a line of its own, unbroken.
QString wrapped(const QString& text)
{
    QStringList lines{QString()};
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!lines.last().isEmpty() && lines.last().size() + 1 + word.size() > kLineLength)
            lines << QString();
        lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The match is a case-sensitive substring test, so "Rufz." also matches "3 Rufz." and a caption
// with trailing colon or prefix still finds its tip.
QString abbreviationTip(const QString& caption)
{
    for (const Tip& tip : kTips) {
        if (caption.contains(QString::fromUtf8(tip.abbreviation)))
            return wrapped(QString::fromUtf8(tip.text));
    }
    return QString();
}

} // namespace tarvo
