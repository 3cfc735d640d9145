#pragma once

#include "pbxsim/Caller.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace pbxsim {

class CallTraffic;

// The ISDN card a PC beside the PBX may have: it sees the same incoming
// calls and tells applications about them with CAPI 2.0 messages. Each
// application connects to a Unix-domain socket and exchanges the messages
// there, each framed only by its own length field. The card never takes a
// call; it reports each one to every application that listens, and its end.
class CapiCard : public QObject
{
    Q_OBJECT

public:
    // The number callers dial: the first MSN of the example PBX.
    static constexpr const char* kCalledMsn = "4711";

    explicit CapiCard(QObject* parent = nullptr);
    ~CapiCard() override;

    // Removes a stale socket at path first. False with errorString() set
    // if it can't listen there.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }
    // Drops every application and removes the socket.
    void close();

    // How many applications have connected since listen().
    int connectionsAccepted() const { return m_connectionsAccepted; }

    // Reports the incoming calls that traffic places from now on.
    void follow(const CallTraffic& traffic);

    // callNumber identifies the call until callEnded() and picks its PLCI.
    void callOffered(int callNumber, const Caller& caller);
    void callEnded(int callNumber);

signals:
    // A line for --log: what arrived that the card ignores, and dropped clients.
    void logged(const QByteArray& line);

private:
    struct Application
    {
        QLocalSocket* socket = nullptr;
        QByteArray received;
        bool listening = false;
    };

    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void onDisconnected(QLocalSocket* socket);
    void handle(Application& application, const QByteArray& message);
    void send(Application& application, const QByteArray& message);
    void sendToListeners(const QByteArray& message);
    Application* find(QLocalSocket* socket);
    quint16 nextNumber() { return m_nextNumber++; }

    QLocalServer* m_server;
    QString m_path;
    QString m_error;
    QList<Application> m_applications;
    QSet<quint32> m_activePlcis;
    quint16 m_nextNumber = 1;
    int m_connectionsAccepted = 0;
};

} // namespace pbxsim
