#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvo {

// The serial port as the link needs it. The real one is a QSerialPort;
// tests may use the same on a pseudo-terminal or a FakeSerialDevice.
class SerialDevice : public QObject {
    Q_OBJECT
public:
    struct OpenResult {
        bool ok = false;
        bool invalidPort = false; // no such device: the user must choose another
        QString description;      // the platform's words for the failure
        QStringList notes;        // things that worked only partly (e.g. no RTS line)
        bool permissionDenied = false; // the user may not open the device file
        QString deviceGroup;           // then the group owning it, which the user must join
        bool busy = false;      // another program (or Tarvo) has the device open
        bool notSerial = false; // the file is no serial device: /dev/null, a folder, a plain file
    };

    using QObject::QObject;

    // Opens at 9600 baud, 8N1, no handshake, RTS on, DTR off.
    virtual OpenResult open(const QString& device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes all bytes now (not when the event loop next runs).
    virtual void write(const QByteArray& bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Blocks without running the event loop until more bytes came or the time ran out.
    virtual bool waitForReadyRead(int msecs) = 0;
    // Discards everything received so far.
    virtual void clearInput() = 0;

signals:
    void readyRead();
    // The device stopped working (a USB adapter pulled, the other end of a
    // pseudo-terminal closed); the port is closed already.
    void lost(const QString& description);
};

} // namespace tarvo
