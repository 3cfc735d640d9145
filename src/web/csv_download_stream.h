#pragma once

#include "call_filter.h"

#include <QObject>
#include <QString>
#include <optional>

class QTcpSocket;

namespace tarvo {

class CsvDownload;

// The call list's CSV as the web server's answer on a socket whose headers
// are not yet written: the headers (a file named Anrufliste.csv) with the
// first piece, each next piece asked for once the socket has sent most of
// the one before, so a slow browser holds back the making. Lives as the
// socket's child: a connection that goes away takes the download with it.
class CsvDownloadStream : public QObject {
    Q_OBJECT
public:
    // filter: the query's (CallListPageService::filterFor), or nullopt with
    // the German reason why not, which the browser gets as a 400.
    static void start(const QString& historyAddress, const std::optional<CallFilter>& filter,
                      const QString& problem, QTcpSocket& socket);

private:
    CsvDownloadStream(const QString& historyAddress, QTcpSocket& socket);
    void chunk(const QByteArray& bytes);
    void written();
    void finished(bool ok, const QString& problem);

    QTcpSocket& m_socket;
    CsvDownload* m_download;
    bool m_headSent = false;
    bool m_due = false; // the next piece is asked for once the socket has room
};

} // namespace tarvo
