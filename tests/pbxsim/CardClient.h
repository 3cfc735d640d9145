#pragma once

#include <QByteArray>
#include <QString>

// An application's end of the simulated ISDN card's socket, on a plain
// POSIX socket so it shares nothing with the card. Cuts what arrives into
// messages by their length field. Reads without blocking, so a test can
// look at what has arrived at any moment, even inside a signal.
class CardClient
{
public:
    explicit CardClient(const QString& path);
    ~CardClient();
    CardClient(const CardClient&) = delete;
    CardClient& operator=(const CardClient&) = delete;

    bool isConnected() const { return m_fd >= 0; }
    bool send(const QByteArray& bytes);

    // Reads what the kernel holds now.
    void pump();
    // Whole messages received and not yet taken.
    int messagesWaiting() const;
    // The next whole message, waiting for it; empty on time-out.
    QByteArray next(int timeoutMs = 5000);
    // True when nothing arrives for the given time.
    bool staysQuiet(int ms);
    // True when the card closes the connection within the time.
    bool waitForClose(int timeoutMs = 5000);

private:
    int m_fd = -1;
    bool m_closed = false;
    QByteArray m_received;
};
