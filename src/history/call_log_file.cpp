#include "call_log_file.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

QStringDecoder eightBitDecoder()
{
    QStringDecoder windows1252("windows-1252");
    return windows1252.isValid() ? std::move(windows1252) : QStringDecoder(QStringConverter::Latin1);
}

void chopLineEnd(QByteArray* bytes)
{
    if (bytes->endsWith('\n'))
        bytes->chop(1);
    if (bytes->endsWith('\r'))
        bytes->chop(1);
}

} // namespace

CallLogFile::CallLogFile(const QString& path) : m_file(path) {}

bool CallLogFile::open(QString* problem)
{
    const QString shown = QDir::toNativeSeparators(m_file.fileName());
    const QFileInfo info(m_file.fileName());
    if (!info.exists()) {
        *problem = QStringLiteral("„%1“ gibt es nicht.").arg(shown);
        return false;
    }
    if (!info.isFile()) {
        *problem = QStringLiteral("„%1“ ist keine gewöhnliche Datei.").arg(shown);
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("„%1“ kann nicht gelesen werden: %2").arg(shown, m_file.errorString());
        return false;
    }
    m_size = m_file.size();
    m_utf8 = wholeFileIsUtf8();
    if (!m_file.seek(0)) {
        *problem = QStringLiteral("„%1“ kann nicht gelesen werden: %2").arg(shown, m_file.errorString());
        return false;
    }
    // The UTF-8 decoder drops a byte-order mark at the start.
    m_decode = m_utf8 ? QStringDecoder(QStringConverter::Utf8) : eightBitDecoder();
    return true;
}

bool CallLogFile::wholeFileIsUtf8()
{
    // Each piece ends at a line end, so no character is split between two
    // and one cut off at the end of the file counts against it.
    while (!m_file.atEnd()) {
        QByteArray piece = m_file.read(kChunkBytes);
        if (!piece.endsWith('\n'))
            piece += m_file.readLine(kChunkBytes);
        if (piece.isEmpty())
            break;
        if (!piece.isValidUtf8())
            return false;
    }
    return m_file.error() == QFileDevice::NoError;
}

bool CallLogFile::next(Line* line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine(kMaxLineBytes + 1);
    if (bytes.isEmpty())
        return false;
    line->number = ++m_lineNumber;
    line->tooLong = !bytes.endsWith('\n') && !m_file.atEnd();
    // The rest of a line that long is skipped, a piece at a time.
    for (QByteArray rest = bytes; !rest.endsWith('\n') && !m_file.atEnd();)
        rest = m_file.readLine(kMaxLineBytes + 1);
    chopLineEnd(&bytes);
    line->text = m_decode.decode(bytes);
    return true;
}

} // namespace tarvo
