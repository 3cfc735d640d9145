/*
 * Draws a LiveSnapshot in two forms: as HTML for the first load of the page, and as one compact
 * JSON object for the stream. Both forms use lightName, so a lamp's CSS class in the HTML and its
 * "zustand" in the JSON carry the same word; this lets the page's script carry one over to the
 * other. Grid cells and lamps carry data attributes, so a JSON update can find its element.
 */
#include "live_page.h"

#include "web_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvo {

namespace {

const char* lightName(LiveSnapshot::Light light)
{
    switch (light) {
    case LiveSnapshot::Light::Green: return "gruen";
    case LiveSnapshot::Light::Blinking: return "blinkt";
    case LiveSnapshot::Light::Red: break;
    }
    // Red, and any value outside the three enumerators, ends here as "rot".
    return "rot";
}

// The grid is transposed: paths are columns and row captions are rows. Each cell carries its
// column index (data-weg) and row index (data-zeile) for the script.
QByteArray grid(const LiveSnapshot& s)
{
    QByteArray out = "<section aria-labelledby=\"wege-titel\"><h2 id=\"wege-titel\">Verbindungswege</h2>"
                     "<div class=\"tabelle\"><table id=\"wege\"><thead><tr><th></th>";
    for (const LiveSnapshot::Path& path : s.paths)
        out += "<th scope=\"col\">" + html(path.caption) + "</th>";
    out += "</tr></thead><tbody>";
    for (qsizetype row = 0; row < s.rowCaptions.size(); ++row) {
        out += "<tr><th scope=\"row\">" + html(s.rowCaptions[row]) + "</th>";
        for (qsizetype column = 0; column < s.paths.size(); ++column)
            out += "<td data-weg=\"" + QByteArray::number(column) + "\" data-zeile=\"" + QByteArray::number(row) +
                   "\">" + html(s.paths[column].texts.value(row)) + "</td>";
        out += "</tr>";
    }
    return out + "</tbody></table></div></section>";
}

QByteArray lamps(const LiveSnapshot& s)
{
    QByteArray out = "<section aria-labelledby=\"lampen-titel\"><h2 id=\"lampen-titel\">Lampen</h2><ul id=\"lampen\">";
    for (const LiveSnapshot::Lamp& lamp : s.lamps) {
        const char* light = lightName(lamp.light);
        // The class uses lightName's ASCII word ("gruen"), while the visible state text spells
        // "grün" with the umlaut.
        out += "<li data-lampe=\"" + html(lamp.name) + "\" class=\"lampe " + light + "\"><span class=\"licht\" "
               "aria-hidden=\"true\"></span>" + html(lamp.caption) + " <span class=\"zustand\">" +
               (lamp.light == LiveSnapshot::Light::Green ? "grün"
                : lamp.light == LiveSnapshot::Light::Blinking ? "blinkt" : "rot") +
               "</span></li>";
    }
    return out + "</ul></section>";
}

QByteArray events(const LiveSnapshot& s)
{
    QByteArray out = "<section aria-labelledby=\"ereignisse-titel\"><h2 id=\"ereignisse-titel\">Letzte Anrufe</h2>"
                     "<ol id=\"ereignisse\" reversed>";
    // The events are stored oldest first and written backwards, so the newest comes first. With
    // `reversed`, 3 events are numbered 3, 2, 1, and the newest carries the highest number.
    for (qsizetype i = s.events.size() - 1; i >= 0; --i)
        out += "<li>" + html(s.events[i]) + "</li>";
    return out + "</ol></section>";
}

} // namespace

QByteArray liveBody(const LiveSnapshot& snapshot)
{
    // The connection status paragraph starts out as "Verbunden." in the server-drawn page.
    return "<p id=\"verbindung\" class=\"verbindung\" role=\"status\">Verbunden.</p><div class=\"live\">" +
           grid(snapshot) + lamps(snapshot) + "</div>" + events(snapshot);
}

QByteArray liveJson(const LiveSnapshot& snapshot)
{
    QJsonArray paths;
    for (const LiveSnapshot::Path& path : snapshot.paths)
        paths.append(QJsonObject{{QStringLiteral("name"), path.caption},
                                 {QStringLiteral("texte"), QJsonArray::fromStringList(path.texts)}});
    QJsonArray lampList;
    for (const LiveSnapshot::Lamp& lamp : snapshot.lamps)
        lampList.append(QJsonObject{{QStringLiteral("name"), lamp.name},
                                    {QStringLiteral("zustand"), QString::fromLatin1(lightName(lamp.light))}});
    const QJsonObject object{{QStringLiteral("wege"), paths},
                             {QStringLiteral("lampen"), lampList},
                             {QStringLiteral("ereignisse"), QJsonArray::fromStringList(snapshot.events)}};
    // Compact output has no line breaks, so the whole object fits on one SSE "data:" line. Unlike
    // the HTML list, the events here stay oldest first.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace tarvo
