#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace tarvo {

// A call-log file read a line at a time, in the encoding it was written in.
// Old German systems wrote Windows-1252, newer ones UTF-8; which one is
// decided for the whole file: UTF-8 when every byte of it is valid UTF-8,
// else Windows-1252 (Latin-1 where no such codec is there). A file holds
// one or the other, and a line alone may happen to look like either.
class CallLogFile {
public:
    // Longer lines are none of ours; they are skipped rather than held.
    static constexpr qint64 kMaxLineBytes = 4096;

    struct Line {
        QString text;         // without CR LF or LF
        qint64 number = 0;    // from 1
        bool tooLong = false; // text then holds only its beginning
    };

    explicit CallLogFile(const QString& path);

    // False, with a German reason, when the file cannot be read; only
    // regular files are read, so a FIFO or device cannot hold the import.
    bool open(QString* problem);

    // The next line; false at the end of the file.
    bool next(Line* line);

    qint64 size() const { return m_size; }
    qint64 position() const { return m_file.pos(); }
    bool isUtf8() const { return m_utf8; }

private:
    bool wholeFileIsUtf8();

    QFile m_file;
    QStringDecoder m_decode;
    qint64 m_size = 0;
    qint64 m_lineNumber = 0;
    bool m_utf8 = false;
};

} // namespace tarvo
