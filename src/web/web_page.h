#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// The navigation entries of the pages; Tag/Nacht only for the role schalten.
enum class WebNav { None, Live, Anrufliste, Auswertung, TagNacht };

// Who looks at a page, for the frame around it.
struct PageViewer {
    QString user;
    bool maySwitch = false;
    QByteArray csrfToken;
};

// A whole HTML page: head (stylesheet, icon, the CSRF token for scripts),
// the navigation with the user and "Abmelden", and `body` as the content of
// <main>. `script` names a file under /statisch/ to load, or nothing.
QByteArray framedPage(const QString& title, WebNav active, const PageViewer& viewer, const QByteArray& body,
                      const char* script = nullptr);

// The login form, with a German message above it (empty for none).
QByteArray loginPage(const QString& message, const QString& user);

// A page that only says something, with a link onward.
QByteArray messageBody(const QString& text, const QString& linkText, const QString& link);

// Text for HTML, escaped.
QByteArray html(const QString& text);

} // namespace tarvo
