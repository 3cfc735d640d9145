/*
 * Reads and writes the users file, one Name:Rolle:Hash line per user, and keeps the users in file
 * order. parse records a German problem for each rejected line instead of failing, so one bad line
 * costs only that user. toFileContent writes back only the users that parsed. find, put and remove
 * work on the list by exact name, and verify checks a password against the stored hash.
 */
#include "web_users.h"

#include "password_hash.h"

#include <QHash>
#include <variant>

namespace tarvo {

namespace {

constexpr char kSeparator = ':';

// The user a line holds, or why it holds none (German, without the line number).
std::variant<WebUser, QString> readLine(const QByteArray& line)
{
    // Any ':' beyond the two separators makes more than three fields, and the line is rejected.
    const QList<QByteArray> fields = line.split(kSeparator);
    if (fields.size() != 3)
        return QStringLiteral("erwartet „Name:Rolle:Hash“");
    WebUser user;
    user.name = QString::fromUtf8(fields[0]);
    if (const QString problem = webUserNameProblem(user.name); !problem.isEmpty())
        return problem;
    const std::optional<WebRole> role = webRoleFromName(QString::fromUtf8(fields[1]));
    if (!role)
        return QStringLiteral("unbekannte Rolle „%1“ (lesen oder schalten)").arg(QString::fromUtf8(fields[1]));
    user.role = *role;
    if (!isPasswordHash(fields[2]))
        return QStringLiteral("das dritte Feld ist kein Argon2id-Passwort-Hash");
    user.passwordHash = fields[2];
    return user;
}

} // namespace

WebUsers WebUsers::parse(const QByteArray& content)
{
    WebUsers result;
    QHash<QString, int> lineOfName;
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Numbering starts at 1 and counts blank and comment lines, so it matches an editor's line
        // numbers.
        const int number = int(i) + 1;
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        std::variant<WebUser, QString> read = readLine(line);
        if (const QString* problem = std::get_if<QString>(&read)) {
            result.m_problems << QStringLiteral("Zeile %1: %2; die Zeile gilt nicht.").arg(number).arg(*problem);
            continue;
        }
        WebUser& user = std::get<WebUser>(read);
        if (const auto first = lineOfName.constFind(user.name); first != lineOfName.constEnd()) {
            result.m_problems << QStringLiteral("Zeile %1: „%2“ steht schon in Zeile %3; die Zeile gilt nicht.")
                                     .arg(number)
                                     .arg(user.name)
                                     .arg(*first);
            continue;
        }
        lineOfName.insert(user.name, number);
        result.m_users << std::move(user);
    }
    return result;
}

QByteArray WebUsers::toFileContent() const
{
    // Both header lines start with '#', so parse skips them when the file is read back.
    QByteArray content = "# Benutzer der Tarvo-Weboberfläche: Name:Rolle:Argon2id-Hash (Rolle lesen oder schalten).\n"
                         "# Ändern mit tarvo --web-benutzer NAME und --web-benutzer-loeschen NAME.\n";
    for (const WebUser& user : m_users)
        content += user.name.toUtf8() + kSeparator + webRoleName(user.role).toUtf8() + kSeparator + user.passwordHash
            + '\n';
    return content;
}

const WebUser* WebUsers::find(const QString& name) const
{
    for (const WebUser& user : m_users)
        if (user.name == name)
            return &user;
    return nullptr;
}

void WebUsers::put(const WebUser& user)
{
    for (WebUser& known : m_users) {
        if (known.name == user.name) {
            // Replacing in place keeps the user's position in the file; a new name goes to the
            // end.
            known = user;
            return;
        }
    }
    m_users << user;
}

bool WebUsers::remove(const QString& name)
{
    // removeIf returns the number of users removed; with names kept unique by parse and put, this
    // is 0 or 1.
    return m_users.removeIf([&name](const WebUser& user) { return user.name == name; }) > 0;
}

bool WebUsers::verify(const QString& name, QByteArrayView password) const
{
    const WebUser* user = find(name);
    if (!user) {
        // An unknown name still hands the password to spendVerificationTime instead of failing at
        // once.
        spendVerificationTime(password);
        return false;
    }
    return passwordMatches(user->passwordHash, password);
}

} // namespace tarvo
