#pragma once

#include <QString>
#include <QTextStream>

namespace tarvo {

// tarvo --web-benutzer NAME [--rolle lesen|schalten].
struct WebUserRequest {
    QString name;
    QString role; // empty: lesen
};

// Adds the user to the users file `usersFile`, or gives the one of that
// name a new password and role. The password is read twice from
// `passwordFd` (see readPassword). 0 done; 1 refused (a wrong name or
// role, the passwords differ or are empty, the file has damaged lines);
// 2 the file cannot be read or written.
int addWebUserCommand(const WebUserRequest& request, const QString& usersFile, int passwordFd, QTextStream& out,
                      QTextStream& err);

// tarvo --web-benutzer-loeschen NAME. 0 removed; 1 no such user or the
// file has damaged lines; 2 the file cannot be read or written.
int removeWebUserCommand(const QString& name, const QString& usersFile, QTextStream& out, QTextStream& err);

} // namespace tarvo
