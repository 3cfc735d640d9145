#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace tarvo {

// A line of an INI file that is no UTF-8, typed in another encoding
// (Windows-1252, Latin-1). QSettings reads it with replacement characters
// and would write those back in place of the user's bytes.
struct ForeignIniLine {
    QString path;     // the value's path as QSettings names it ("Aliasnamen/Endgerät 21")
    QByteArray bytes; // the line as stored, without its line end
};

// Every value line of `ini` that is no UTF-8.
QList<ForeignIniLine> foreignIniLines(const QByteArray& ini);

// `written`, an INI file as QSettings wrote it, with each foreign line back
// in place of QSettings' version of it, unless its path is among `changed`
// (written anew on purpose).
QByteArray withForeignIniLines(const QByteArray& written, const QList<ForeignIniLine>& lines,
                               const QSet<QString>& changed);

} // namespace tarvo
