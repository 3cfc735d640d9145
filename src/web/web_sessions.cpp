/*
 * Keeps logged-in browser sessions keyed by the SHA-256 of their cookie id, so neither memory nor
 * the file holds a usable id. The constructor loads the file once. After that, start, an expiring
 * find and end change the hash, and each change rewrites the whole file through save. Ids and CSRF
 * tokens come from static helpers that need no state, and tokensEqual compares tokens without
 * stopping at the first differing byte.
 */
#include "web_sessions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <array>

namespace tarvo {

namespace {
// Read and write for the owner only (0600), set on the file before any session line is written.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

WebSessions::WebSessions(std::function<QDateTime()> now, QString file)
    : m_now(std::move(now))
    , m_file(std::move(file))
{
    // Expired or malformed lines are skipped here; the file itself is not rewritten until the next
    // change.
    load();
}

QByteArray WebSessions::randomToken()
{
    std::array<quint32, 8> words{};
    // Eight 32-bit words from the system's secure source make 32 bytes; unpadded base64url turns
    // them into 43 cookie-safe characters.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray WebSessions::key(const QByteArray& id)
{
    // The hex form of 32 bytes always has 64 characters, which load requires of the first field.
    return QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex();
}

QByteArray WebSessions::csrfToken(const QByteArray& id)
{
    // The prefix keeps this digest apart from key's digest of the same id, and the token can be
    // rebuilt from the cookie on each request.
    return QCryptographicHash::hash("tarvo-csrf:" + id, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray WebSessions::start(const QString& user, WebRole role)
{
    // At 1000 sessions the oldest is dropped first, so the count never grows past the limit.
    if (m_sessions.size() >= kMaxSessions)
        dropOldest();
    const QByteArray id = randomToken();
    m_sessions.insert(key(id), WebSession{user, role, m_now()});
    save();
    return id;
}

const WebSession* WebSessions::find(const QByteArray& id)
{
    const auto it = m_sessions.constFind(key(id));
    if (it == m_sessions.cend())
        return nullptr;
    const QDateTime now = m_now();
    // Eight hours is 28800 seconds: for a session started at 08:00, a find at 16:00 gets 28800
    // from secsTo and the session ends. A start later than now is dropped too.
    if (it->started.secsTo(now) >= kLifetimeSeconds || it->started > now) {
        m_sessions.erase(it);
        save();
        return nullptr;
    }
    return &*it;
}

void WebSessions::end(const QByteArray& id)
{
    if (m_sessions.remove(key(id)) > 0)
        save();
}

void WebSessions::dropOldest()
{
    // A linear scan over all sessions by start time, run only when the limit is reached.
    const auto oldest = std::min_element(m_sessions.cbegin(), m_sessions.cend(),
                                         [](const WebSession& a, const WebSession& b) { return a.started < b.started; });
    if (oldest != m_sessions.cend())
        m_sessions.erase(oldest);
}

// One line per session: hash, role, start (seconds since 1970), user.
void WebSessions::load()
{
    if (m_file.isEmpty())
        return;
    QFile file(m_file);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("Die Sitzungsdatei %1 ist nicht lesbar: %2").arg(m_file, file.errorString());
        return;
    }
    const QDateTime now = m_now();
    while (!file.atEnd()) {
        // Fields are hash:role:seconds:base64(user). Base64 has no ':', so any user name keeps the
        // count at four; any other line is skipped silently.
        const QList<QByteArray> fields = file.readLine().trimmed().split(':');
        if (fields.size() != 4)
            continue;
        const std::optional<WebRole> role = webRoleFromName(QString::fromUtf8(fields[1]));
        bool ok = false;
        const QDateTime started = QDateTime::fromSecsSinceEpoch(fields[2].toLongLong(&ok));
        const QString user = QString::fromUtf8(QByteArray::fromBase64(fields[3]));
        if (fields[0].size() == 64 && role && ok && started.secsTo(now) < kLifetimeSeconds && started <= now)
            m_sessions.insert(fields[0], WebSession{user, *role, started});
    }
}

void WebSessions::save()
{
    if (m_file.isEmpty())
        return;
    QSaveFile file(m_file);
    // QSaveFile writes to a temporary file and replaces the old one only at commit, so a failed
    // save leaves the previous file in place.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly)) {
        m_problem = QStringLiteral("Die Sitzungsdatei %1 ist nicht schreibbar: %2").arg(m_file, file.errorString());
        return;
    }
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        file.write(it.key() + ':' + webRoleName(it->role).toUtf8() + ':' +
                   QByteArray::number(it->started.toSecsSinceEpoch()) + ':' + it->user.toUtf8().toBase64() + '\n');
    // A successful commit clears any earlier read or write problem.
    if (!file.commit())
        m_problem = QStringLiteral("Die Sitzungsdatei %1 ist nicht schreibbar: %2").arg(m_file, file.errorString());
    else
        m_problem.clear();
}

bool tokensEqual(const QByteArray& a, const QByteArray& b)
{
    // Different lengths or an empty token never match, so a missing cookie or form field cannot
    // equal an empty token.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char difference = 0;
    // Every byte's XOR is ORed in, so the loop runs the full length wherever the first mismatch
    // lies.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace tarvo
