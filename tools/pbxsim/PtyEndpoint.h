#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace pbxsim {

// The PBX's end of the serial cable: a pseudo-terminal whose slave device
// the program under test opens as if it were a serial port. The slave path
// is published as a symlink so tests and users can name a stable path.
class PtyEndpoint : public QObject
{
    Q_OBJECT

public:
    explicit PtyEndpoint(QObject* parent = nullptr);
    ~PtyEndpoint() override;

    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    // Creates the pty and the symlink at linkPath (replacing an existing
    // symlink, never a regular file). On failure errorString() says why.
    bool open(const QString& linkPath);
    // Closes the pty and removes the symlink if it still points at us.
    void close();

    bool isOpen() const { return m_master >= 0; }
    QString devicePath() const { return m_devicePath; }
    QString linkPath() const { return m_linkPath; }
    QString errorString() const { return m_error; }

    // Queues bytes towards the host; never blocks.
    void write(const QByteArray& data);

signals:
    void bytesReceived(const QByteArray& data);

private:
    bool fail(const QString& what);
    bool publishLink(const QString& linkPath);
    void removeLink();
    void readAvailable();
    void flushPending();

    int m_master = -1;
    // Held open for the endpoint's lifetime: with no slave open the master
    // reads EIO and reports hangup each time the host closes its port.
    int m_slave = -1;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_pending;
    QString m_devicePath;
    QString m_linkPath;
    QString m_error;
};

} // namespace pbxsim
