/*
 * Builds the HTML pages as UTF-8 byte arrays. head writes the doctype, the title, the icon, the
 * stylesheet and an optional deferred script, and leaves <head> open. framedPage closes it with
 * the CSRF meta tag and wraps body in the header, the navigation, the logout form and <main>.
 * loginPage and messageBody build the other two kinds of page. Text from users goes through
 * html(), while body and the CSRF token are inserted as they are.
 */
#include "web_page.h"

#include <array>

namespace tarvo {

namespace {

struct NavEntry {
    WebNav nav;
    const char* path;
    const char* caption;
    bool switchingOnly;
};

// This order is the navigation's order. Entries marked switchingOnly are hidden from viewers
// without maySwitch.
const std::array kNav = {
    NavEntry{WebNav::Live, "/live", "Live", false},
    NavEntry{WebNav::Anrufliste, "/anrufliste", "Anrufliste", false},
    NavEntry{WebNav::Auswertung, "/auswertung", "Auswertung", false},
    NavEntry{WebNav::TagNacht, "/tagnacht", "Tag/Nacht", true},
};

// The head is left open so that each page can add its own tags before closing it.
QByteArray head(const QString& title, const char* script)
{
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>" + html(title) + " – Tarvo</title>"
                      "<link rel=\"icon\" href=\"/statisch/tarvo.svg\" type=\"image/svg+xml\">"
                      "<link rel=\"stylesheet\" href=\"/statisch/tarvo.css\">";
    // The name is appended under /statisch/, so only files served there can load.
    if (script)
        page += QByteArray("<script src=\"/statisch/") + script + "\" defer></script>";
    return page;
}

} // namespace

QByteArray html(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray framedPage(const QString& title, WebNav active, const PageViewer& viewer, const QByteArray& body,
                      const char* script)
{
    QByteArray page = head(title, script);
    // The same token goes into the meta tag for scripts and into the logout form's hidden field,
    // which a POST to /abmelden must carry.
    page += "<meta name=\"csrf\" content=\"" + viewer.csrfToken + "\"></head><body>"
            "<header><a class=\"marke\" href=\"/live\"><img src=\"/statisch/tarvo.svg\" alt=\"\" "
            "width=\"28\" height=\"28\">Tarvo</a><nav>";
    for (const NavEntry& entry : kNav) {
        if (entry.switchingOnly && !viewer.maySwitch)
            continue;
        // The active entry is marked with aria-current for styling and screen readers.
        page += QByteArray("<a href=\"") + entry.path + "\"" +
                (entry.nav == active ? " aria-current=\"page\"" : "") + ">" + entry.caption + "</a>";
    }
    page += "</nav><form class=\"abmelden\" method=\"post\" action=\"/abmelden\">"
            "<span>" + html(viewer.user) + "</span>"
            "<input type=\"hidden\" name=\"csrf\" value=\"" + viewer.csrfToken + "\">"
            "<button type=\"submit\">Abmelden</button></form></header>"
            "<main><h1>" + html(title) + "</h1>" + body + "</main></body></html>\n";
    return page;
}

QByteArray loginPage(const QString& message, const QString& user)
{
    QByteArray page = head(QStringLiteral("Anmelden"), nullptr);
    page += "</head><body class=\"anmeldung\"><main><h1><img src=\"/statisch/tarvo.svg\" alt=\"\" width=\"40\" "
            "height=\"40\">Tarvo</h1>";
    // An empty message adds no paragraph at all.
    if (!message.isEmpty())
        page += "<p class=\"meldung\" role=\"alert\">" + html(message) + "</p>";
    // The user name is refilled, so a failed login keeps it, while the password field always
    // starts empty.
    page += "<form method=\"post\" action=\"/anmelden\">"
            "<label>Benutzer<input name=\"benutzer\" autocomplete=\"username\" required value=\"" + html(user) +
            "\"></label>"
            "<label>Passwort<input name=\"passwort\" type=\"password\" autocomplete=\"current-password\" "
            "required></label>"
            "<button type=\"submit\">Anmelden</button></form></main></body></html>\n";
    return page;
}

QByteArray messageBody(const QString& text, const QString& linkText, const QString& link)
{
    return "<p class=\"meldung\">" + html(text) + "</p><p><a href=\"" + html(link) + "\">" + html(linkText) +
           "</a></p>";
}

} // namespace tarvo
