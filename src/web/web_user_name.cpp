/*
 * Converts roles to and from the names used in files, and checks proposed user names.
 */
#include "web_user_name.h"

#include <QRegularExpression>

namespace tarvo {

QString webRoleName(WebRole role)
{
    // Any role other than Schalten is written as lesen.
    return role == WebRole::Schalten ? QStringLiteral("schalten") : QStringLiteral("lesen");
}

std::optional<WebRole> webRoleFromName(const QString& name)
{
    // Names are matched through webRoleName and are case-sensitive: "Schalten" is not a role.
    for (WebRole role : {WebRole::Lesen, WebRole::Schalten})
        if (name == webRoleName(role))
            return role;
    return std::nullopt;
}

QString webUserNameProblem(const QString& name)
{
    // The checks run in order: empty, then length, then pattern. "-bob" passes the first two and
    // fails the pattern because of its leading hyphen.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    if (name.isEmpty())
        return QStringLiteral("Der Benutzername ist leer.");
    if (name.size() > 32)
        return QStringLiteral("Der Benutzername „%1“ ist länger als 32 Zeichen.").arg(name);
    if (!allowed.match(name).hasMatch())
        return QStringLiteral("Der Benutzername „%1“ darf nur Buchstaben A–Z und a–z, Ziffern, „.“, „_“ und „-“ "
                              "enthalten und muss mit einem Buchstaben oder einer Ziffer beginnen.")
            .arg(name);
    return {};
}

} // namespace tarvo
