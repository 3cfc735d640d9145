/*
 * Starts the simulator at a path inside a temporary directory and opens the host end through the
 * same path.
 */
#include "RecordRig.h"

RecordRig::RecordRig()
{
    ok = dir.isValid() && sim.start(dir.filePath(QStringLiteral("pbx")))
        && host.open(dir.filePath(QStringLiteral("pbx")));
}

bool RecordRig::ask(const QByteArray& query, QList<ReadMessage>* answers)
{
    QByteArray answer;
    if (!exchange(query, &answer))
        return false;
    *answers = readMessages(answer);
    return true;
}
