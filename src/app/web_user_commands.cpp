/*
 * Backs the two command-line actions that change the web users file. Each one reads the file
 * through usersToChange, changes the users in memory and writes them back through save. It returns
 * 0 when done, 1 when it refuses and 2 when the file cannot be read or written. Adding a user
 * checks the name and the role before the file is touched. It asks for the password only once the
 * file is known to have no damaged lines.
 */
#include "web_user_commands.h"

#include "password_hash.h"
#include "password_prompt.h"
#include "secret_bytes.h"
#include "web_users_file.h"

#include <QDir>
#include <optional>

namespace tarvo {

namespace {

// The users of the file, or nothing with the reason said and the exit
// status in `status`. A file with damaged lines is not rewritten: those
// lines would be lost without the admin having seen them.
std::optional<WebUsers> usersToChange(const QString& usersFile, QTextStream& err, int& status)
{
    // readWebUsersFile fills problem with the reason when it returns nothing.
    QString problem;
    std::optional<WebUsers> users = readWebUsersFile(usersFile, &problem);
    if (!users) {
        err << QStringLiteral("Fehler: ") << problem << Qt::endl;
        // A file that cannot be read at all counts as an input/output failure (2); damaged lines
        // count as a refusal (1).
        status = 2;
        return std::nullopt;
    }
    // The file parsed, but some of its lines did not; problems() holds those lines as they stand.
    if (!users->problems().isEmpty()) {
        err << QStringLiteral("Fehler: Die Benutzerdatei „%1“ hat beschädigte Zeilen:")
                   .arg(QDir::toNativeSeparators(usersFile))
            << Qt::endl;
        for (const QString& line : users->problems())
            err << QStringLiteral("  ") << line << Qt::endl;
        err << QStringLiteral("Sie wird erst geändert, wenn diese Zeilen berichtigt oder entfernt sind.") << Qt::endl;
        status = 1;
        return std::nullopt;
    }
    return users;
}

// Reports the writer's reason on err; callers turn false into status 2.
bool save(const QString& usersFile, const WebUsers& users, QTextStream& err)
{
    QString problem;
    if (writeWebUsersFile(usersFile, users, &problem))
        return true;
    err << QStringLiteral("Fehler: ") << problem << Qt::endl;
    return false;
}

// The new password, asked twice; empty, with the reason said, when the
// two differ, are empty or did not come.
std::optional<QByteArray> askNewPasswordHash(const QString& name, int fd, QTextStream& err)
{
    SecretBytes first;
    SecretBytes second;
    // The repeat is asked only when the first entry came; otherwise `again` takes the first
    // result, so an end of input on the first entry leads to the "not entered twice" message.
    const PasswordRead read = readPassword(fd, QStringLiteral("Passwort für %1: ").arg(name), err, first);
    const PasswordRead again = read == PasswordRead::Read
        ? readPassword(fd, QStringLiteral("Passwort wiederholen: "), err, second)
        : read;
    // Checked before anything else, so an over-long entry gets its own message even when the
    // second entry never came.
    if (read == PasswordRead::TooLong || again == PasswordRead::TooLong) {
        err << QStringLiteral("Fehler: Das Passwort ist länger als %1 Zeichen.").arg(SecretBytes::kCapacity)
            << Qt::endl;
        return std::nullopt;
    }
    if (again == PasswordRead::EndOfInput) {
        err << QStringLiteral("Fehler: Das Passwort wurde nicht zweimal eingegeben.") << Qt::endl;
        return std::nullopt;
    }
    // Only the first entry is tested for emptiness; an empty second entry after a non-empty first
    // fails the comparison below.
    if (first.isEmpty()) {
        err << QStringLiteral("Fehler: Ein leeres Passwort ist nicht erlaubt.") << Qt::endl;
        return std::nullopt;
    }
    if (!first.equals(second)) {
        err << QStringLiteral("Fehler: Die beiden Passwörter stimmen nicht überein.") << Qt::endl;
        return std::nullopt;
    }
    std::optional<QByteArray> hash = hashPassword(first.view());
    // An absent hash is reported as lack of memory.
    if (!hash)
        err << QStringLiteral("Fehler: Für den Passwort-Hash fehlt Arbeitsspeicher.") << Qt::endl;
    return hash;
}

} // namespace

int addWebUserCommand(const WebUserRequest& request, const QString& usersFile, int passwordFd, QTextStream& out,
                      QTextStream& err)
{
    // The name is checked first, so a bad name never opens the file or prompts for a password.
    if (const QString problem = webUserNameProblem(request.name); !problem.isEmpty()) {
        err << QStringLiteral("Fehler: ") << problem << Qt::endl;
        return 1;
    }
    // An empty role means lesen; roleName, not request.role, goes into the success message, so
    // `--rolle` left out prints "lesen".
    const QString roleName = request.role.isEmpty() ? webRoleName(WebRole::Lesen) : request.role;
    const std::optional<WebRole> role = webRoleFromName(roleName);
    if (!role) {
        // The message quotes the role exactly as it was given.
        err << QStringLiteral("Fehler: --rolle „%1“ gibt es nicht (lesen oder schalten).").arg(request.role)
            << Qt::endl;
        return 1;
    }
    // Stays 0 unless usersToChange refuses, and then carries its 1 or 2.
    int status = 0;
    std::optional<WebUsers> users = usersToChange(usersFile, err, status);
    if (!users)
        return status;
    // Asked only after the file proved changeable, so nobody types a password for a file that will
    // not be written.
    const std::optional<QByteArray> hash = askNewPasswordHash(request.name, passwordFd, err);
    if (!hash)
        return 1;
    // Looked up before put, which replaces a user of the same name; this decides between
    // "geändert" and "angelegt".
    const bool known = users->find(request.name) != nullptr;
    users->put(WebUser{request.name, *role, *hash});
    if (!save(usersFile, *users, err))
        return 2;
    out << QStringLiteral("Benutzer „%1“ (Rolle %2) %3 in %4.")
               .arg(request.name, roleName, known ? QStringLiteral("geändert") : QStringLiteral("angelegt"),
                    QDir::toNativeSeparators(usersFile))
        << Qt::endl;
    return 0;
}

int removeWebUserCommand(const QString& name, const QString& usersFile, QTextStream& out, QTextStream& err)
{
    int status = 0;
    std::optional<WebUsers> users = usersToChange(usersFile, err, status);
    if (!users)
        return status;
    // remove gives false for an unknown name; the file is then left unwritten and the status is 1.
    if (!users->remove(name)) {
        err << QStringLiteral("Fehler: Einen Benutzer „%1“ gibt es in %2 nicht.")
                   .arg(name, QDir::toNativeSeparators(usersFile))
            << Qt::endl;
        return 1;
    }
    if (!save(usersFile, *users, err))
        return 2;
    out << QStringLiteral("Benutzer „%1“ gelöscht.").arg(name) << Qt::endl;
    return 0;
}

} // namespace tarvo
