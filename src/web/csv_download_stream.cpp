#include "csv_download_stream.h"

#include "csv_download.h"
#include "http_reply.h"

#include <QTcpSocket>

namespace tarvo {

void CsvDownloadStream::start(const QString& historyAddress, const std::optional<CallFilter>& filter,
                              const QString& problem, QTcpSocket& socket)
{
    if (!filter) {
        HttpReply::plain(400, problem).send(socket);
        socket.disconnectFromHost();
        return;
    }
    auto* stream = new CsvDownloadStream(historyAddress, socket);
    stream->m_download->start(*filter);
}

CsvDownloadStream::CsvDownloadStream(const QString& historyAddress, QTcpSocket& socket)
    : QObject(&socket), m_socket(socket), m_download(new CsvDownload(historyAddress, this))
{
    connect(m_download, &CsvDownload::chunk, this, &CsvDownloadStream::chunk);
    connect(m_download, &CsvDownload::finished, this, &CsvDownloadStream::finished);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &CsvDownloadStream::written);
    // The browser went away: the download ends now, not with the socket.
    connect(&m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void CsvDownloadStream::chunk(const QByteArray& bytes)
{
    if (!m_headSent) {
        HttpReply head;
        head.contentType = "text/csv; charset=utf-8";
        head.addHeader("Content-Disposition",
                       QByteArray("attachment; filename=\"") + CsvDownload::kFileName + '"');
        m_socket.write(head.head(false));
        m_headSent = true;
    }
    m_socket.write(bytes);
    m_due = true;
    written();
}

void CsvDownloadStream::written()
{
    // One piece waiting in the socket keeps the line busy while the next is made.
    if (m_due && m_socket.bytesToWrite() <= CsvDownload::kChunkBytes) {
        m_due = false;
        m_download->more();
    }
}

void CsvDownloadStream::finished(bool ok, const QString& problem)
{
    if (!m_headSent) {
        HttpReply::plain(500, problem).send(m_socket);
        m_socket.disconnectFromHost();
    } else if (ok) {
        m_socket.disconnectFromHost(); // after what is still unsent
    } else {
        // Cut short, so the browser does not keep half a file as the whole.
        m_socket.abort();
    }
    deleteLater();
}

} // namespace tarvo
