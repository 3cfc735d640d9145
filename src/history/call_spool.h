#pragma once

#include "spool_line.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace tarvo {

// The local file where finished calls wait until the store has them, so a
// store that is down, a crash or a kill loses none.
//
// Two files in the state folder: the spool, one line per record in the order
// added, each with a serial number; and a marker holding the highest serial
// the store has taken, replaced whole (written aside, synced, renamed), so
// it is always the old or the new number. A record is taken out only by the
// marker passing it; once the marker has passed every line, the spool is
// emptied. Whenever the program stops, the records above the marker are
// the ones still to store; the only ones handed over twice are those of a
// batch the store took just before the marker could say so, and the store
// keeps each call once.
//
// add() runs on the GUI thread, the rest on the store's thread: a mutex
// keeps an emptying of the spool from swallowing a line added meanwhile.
class CallSpool {
public:
    // What start() found.
    struct Contents {
        QList<SpoolEntry> pending;  // not yet in the store, in order
        QStringList problems;       // German, one per line that could not be read
    };

    explicit CallSpool(const QString& folder);

    // Reads what an earlier run left: the records the store has not got,
    // and lines that cannot be read (a line half written when the power
    // went, a damaged file), which are skipped, kept in a side file and
    // reported. Leaves only the pending records in the spool.
    Contents start();

    // Appends the record as one line and gives its serial, or 0 with a
    // German reason when the spool cannot be written.
    qint64 add(const CallRecord& record, QString* problem);

    // Puts what add() wrote on the disk. It is not done in add(): waiting
    // for the disk is the store thread's job; a killed program loses no
    // line that add() wrote, as it sits in the system's cache already.
    bool sync(QString* problem);

    // The store has every record up to serial. False, with a reason, when
    // the marker could not be written; those records then stay, to be
    // handed over again after a restart.
    bool markStored(qint64 serial, QString* problem);

    // German: the spool could not be written, for the reason given.
    QString writeProblem(const QString& reason) const;

    QString spoolPath() const { return m_spoolPath; }
    QString markerPath() const { return m_markerPath; }
    QString unreadablePath() const { return m_unreadablePath; }

private:
    bool writeMarker(qint64 serial, QString* problem);

    const QString m_spoolPath;
    const QString m_markerPath;
    const QString m_unreadablePath;
    QMutex m_mutex;
    qint64 m_lastAdded = 0;  // guarded by m_mutex
    qint64 m_stored = 0;     // the marker's number; the store thread's alone
};

} // namespace tarvo
