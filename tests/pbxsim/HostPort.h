#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The program's end of the cable as the tests see it: the pty slave opened
// through the published link, raw, collecting whatever the PBX sends.
class HostPort : public QObject
{
    Q_OBJECT

public:
    ~HostPort() override;

    bool open(const QString& path);
    void close();
    int fd() const { return m_fd; }

    bool write(const QByteArray& data);
    // Runs the event loop until at least count bytes have arrived.
    bool waitForBytes(qsizetype count, int timeoutMs = 5000);

    const QByteArray& data() const { return m_data; }
    void clear() { m_data.clear(); }

signals:
    void bytesArrived();

private:
    void readAvailable();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_data;
};
