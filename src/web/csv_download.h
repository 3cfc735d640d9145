#pragma once

#include "call_filter.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <memory>

namespace tarvo {

// The CSV of a filter's calls for the browser, newest first, in the form a
// German spreadsheet reads: made a piece at a time on a thread of its own,
// each piece only when the GUI side asks for it, so a million calls never
// sit in memory and never hold up the GUI thread. A piece is made only
// when one is asked for: a server that asks after writing each one holds
// at most that one and the next. Destroying this object mid-way (the
// browser went away) stops the making soon and frees everything.
class CsvDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kChunkBytes = 64 * 1024;
    static constexpr char kFileName[] = "Anrufliste.csv";

    // historyAddress: the setting Anrufdatenbank.
    explicit CsvDownload(QString historyAddress, QObject* parent = nullptr);
    ~CsvDownload() override;

    // Starts making the CSV and asks for its first piece. Once only.
    void start(const CallFilter& filter);
    // Asks for the next piece: one chunk() each, until finished().
    void more();

signals:
    // A piece of the file, about kChunkBytes (the last one less), in order.
    void chunk(const QByteArray& bytes);
    // After the last chunk. ok false with a German reason when the store
    // failed; when it could not be opened no chunk comes at all.
    void finished(bool ok, const QString& problem);

private:
    struct Gate; // what the two sides share
    std::shared_ptr<Gate> m_gate;
    QPointer<QThread> m_thread; // deletes itself once it has ended
};

} // namespace tarvo
