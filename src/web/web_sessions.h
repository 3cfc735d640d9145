#pragma once

#include "web_user_name.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace tarvo {

// A logged-in browser: who, with which rights, since when.
struct WebSession {
    QString user;
    WebRole role = WebRole::Lesen;
    QDateTime started;
};

// The sessions of the web interface. A browser holds a random id in its
// cookie; only the id's SHA-256 is kept, in memory and in the sessions
// file (mode 0600), so a restarted program knows its browsers again and
// the file gives nobody a way in. A session's CSRF token is derived from
// its id, so it is never stored either.
class WebSessions {
public:
    static constexpr qint64 kLifetimeSeconds = 8 * 60 * 60;
    // Beyond this many, the oldest session goes: logins cannot eat memory.
    static constexpr qsizetype kMaxSessions = 1000;

    // file: where sessions outlive the program; empty for memory only.
    WebSessions(std::function<QDateTime()> now, QString file = {});

    // A new session; returns its id (for the cookie).
    QByteArray start(const QString& user, WebRole role);
    // The session of that id, null when there is none or it is older than
    // eight hours (then it is gone).
    const WebSession* find(const QByteArray& id);
    void end(const QByteArray& id);

    // The token a session's forms carry.
    static QByteArray csrfToken(const QByteArray& id);
    // 32 random bytes as URL-safe base64: what ids are made of.
    static QByteArray randomToken();
    // Why the sessions file could not be read or written, in German; empty when it could.
    const QString& problem() const { return m_problem; }

private:
    static QByteArray key(const QByteArray& id);
    void dropOldest();
    void load();
    void save();

    std::function<QDateTime()> m_now;
    QString m_file;
    QHash<QByteArray, WebSession> m_sessions; // by the id's hash
    QString m_problem;
};

// Whether two tokens are equal, in time that does not tell how much of them matched.
bool tokensEqual(const QByteArray& a, const QByteArray& b);

} // namespace tarvo
