/*
 * Builds the HTML fragments of the day/night page as UTF-8 bytes: the current state with a button
 * offering the other service, the confirmation question, and what the PBX reports afterwards. Each
 * form posts to /tagnacht with the CSRF token and the target in "ziel". Only the question's form
 * also carries bestaetigt=ja.
 */
#include "day_night_page.h"

namespace tarvo {

namespace {

QByteArray serviceName(bool night)
{
    return night ? "Nacht" : "Tag";
}

QByteArray form(bool night, const QByteArray& csrfToken, bool confirmed, const QByteArray& button)
{
    return "<form method=\"post\" action=\"/tagnacht\"><input type=\"hidden\" name=\"csrf\" value=\"" + csrfToken +
           "\"><input type=\"hidden\" name=\"ziel\" value=\"" + (night ? "nacht" : "tag") + "\">" +
           (confirmed ? "<input type=\"hidden\" name=\"bestaetigt\" value=\"ja\">" : "") +
           "<button type=\"submit\" id=\"umschalten\">" + button + "</button></form>";
}

} // namespace

QByteArray dayNightStateBody(bool night, const QByteArray& csrfToken)
{
    // The form targets !night, so the button always offers the service that is not on.
    return "<p id=\"tagnacht\">Die Anlage ist auf <strong>" + serviceName(night) + "</strong> geschaltet.</p>" +
           form(!night, csrfToken, false, "Auf " + serviceName(!night) + " umschalten");
}

QByteArray dayNightQuestionBody(bool night, const QByteArray& csrfToken)
{
    // "Ja" submits the confirmed form for the asked service; "Nein" is only a link back to
    // /tagnacht, so it posts nothing.
    return "<p class=\"frage\" id=\"frage\">Änderung zur Anlage übertragen?</p><p>Die Anlage wird auf <strong>" +
           serviceName(night) + "</strong> geschaltet.</p><div class=\"knoepfe\">" +
           form(night, csrfToken, true, "Ja") + "<a class=\"knopf\" href=\"/tagnacht\">Nein</a></div>";
}

QByteArray dayNightAnsweredBody(bool night)
{
    // Shows what the PBX reported, with role "status", so it can differ from what was asked.
    return "<p id=\"tagnacht\" role=\"status\">Die Anlage meldet: <strong>" + serviceName(night) +
           "</strong>.</p><p><a href=\"/tagnacht\">Zurück</a></p>";
}

} // namespace tarvo
