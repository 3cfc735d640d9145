#pragma once

#include "web_user_name.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

// One user of the web interface. The password is kept only as its hash.
struct WebUser {
    QString name;
    WebRole role = WebRole::Lesen;
    QByteArray passwordHash; // libsodium's Argon2id string
};

// The users of the web interface, as the users file holds them: one line
// "NAME:ROLLE:HASH" each; lines starting with '#' and empty ones are
// comments.
class WebUsers {
public:
    // Reads the file's bytes. A damaged line is named in problems() and
    // left out; the other lines still count.
    static WebUsers parse(const QByteArray& content);
    QByteArray toFileContent() const;

    const QList<WebUser>& users() const { return m_users; }
    const QStringList& problems() const { return m_problems; }
    const WebUser* find(const QString& name) const;
    // Adds the user, or replaces the one of that name in its place.
    void put(const WebUser& user);
    // False when there is no user of that name.
    bool remove(const QString& name);

    // Whether `name` is a user and `password` is theirs. An unknown name
    // takes as long as a wrong password.
    bool verify(const QString& name, QByteArrayView password) const;

private:
    QList<WebUser> m_users;
    QStringList m_problems;
};

} // namespace tarvo
