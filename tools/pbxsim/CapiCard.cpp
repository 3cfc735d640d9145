/*
 * Serves CAPI 2.0 messages over a local socket: each accepted connection becomes an Application
 * whose bytes are buffered, cut into messages and answered, while calls followed from CallTraffic
 * go out as connect and disconnect indications to the applications that have sent LISTEN.
 * m_activePlcis ties the two paths together: callOffered() adds a PLCI, ALERT requests are checked
 * against it and callEnded() reports only calls still in it. One counter numbers every indication
 * across all applications.
 */
#include "pbxsim/CapiCard.h"

#include "pbxsim/CallTraffic.h"
#include "pbxsim/CapiMessages.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

namespace pbxsim {

CapiCard::CapiCard(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &CapiCard::onNewConnection);
}

CapiCard::~CapiCard()
{
    close();
}

bool CapiCard::listen(const QString& path)
{
    // Closing first means a second listen() drops the earlier clients and removes the earlier
    // socket file.
    close();
    // A simulator that was killed leaves its socket behind.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("%1: %2").arg(path, m_server->errorString());
        return false;
    }
    // The counter restarts only on success; a failed listen leaves m_path empty, since close()
    // cleared it.
    m_path = path;
    m_connectionsAccepted = 0;
    return true;
}

void CapiCard::close()
{
    // Taken out of m_applications first so find() no longer returns them; disconnect(this) cuts
    // the sockets' connections to this card, so they are deleted here rather than in
    // onDisconnected().
    const QList<Application> applications = std::exchange(m_applications, {});
    for (const Application& application : applications) {
        application.socket->disconnect(this);
        application.socket->abort();
        application.socket->deleteLater();
    }
    if (m_server->isListening())
        m_server->close();
    // m_path is set only by a successful listen(), so a card that never listened removes no file.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

void CapiCard::follow(const CallTraffic& traffic)
{
    connect(&traffic, &CallTraffic::incomingCallOffered, this,
        [this](int callNumber, int, const Caller& caller) { callOffered(callNumber, caller); });
    connect(&traffic, &CallTraffic::incomingCallEnded, this, &CapiCard::callEnded);
}

void CapiCard::callOffered(int callNumber, const Caller& caller)
{
    // Only the low byte of callNumber reaches the PLCI, so the set holds one entry per distinct
    // low byte.
    const quint32 plci = capi::plciForCall(callNumber);
    m_activePlcis.insert(plci);
    sendToListeners(capi::connectInd(nextNumber(), plci, kCalledMsn, caller));
}

void CapiCard::callEnded(int callNumber)
{
    const quint32 plci = capi::plciForCall(callNumber);
    // remove() is false for a call never offered or already ended, so each offered call gets at
    // most one disconnect indication.
    if (m_activePlcis.remove(plci))
        sendToListeners(capi::disconnectInd(nextNumber(), plci, capi::kReasonNormalClearing));
}

void CapiCard::onNewConnection()
{
    // Drains every pending connection; a new application starts with listening false and gets no
    // indications until it sends LISTEN.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        ++m_connectionsAccepted;
        m_applications.append(Application {socket, {}, false});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Queued: a write may find the peer gone, and the lists must not
        // change under the loops that send.
        connect(
            socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); },
            Qt::QueuedConnection);
    }
}

void CapiCard::onReadyRead(QLocalSocket* socket)
{
    Application* application = find(socket);
    if (!application)
        return;
    // Bytes accumulate across readyRead signals, since a message may arrive in pieces.
    application->received.append(socket->readAll());
    bool broken = false;
    // takeMessage() resets *broken on each call, so after the loop it tells whether the last stop
    // was a bad length rather than an incomplete message.
    while (const std::optional<QByteArray> message = capi::takeMessage(application->received, &broken))
        handle(*application, *message);
    if (broken) {
        emit logged("capi: broken stream, client dropped: " + application->received.left(16).toHex(' '));
        // disconnected() removes it.
        socket->abort();
    }
}

void CapiCard::onDisconnected(QLocalSocket* socket)
{
    m_applications.removeIf([socket](const Application& application) { return application.socket == socket; });
    socket->deleteLater();
}

void CapiCard::handle(Application& application, const QByteArray& message)
{
    const capi::Header header = capi::readHeader(message);
    const auto is = [&](quint8 command, quint8 subcommand) {
        return header.command == command && header.subcommand == subcommand;
    };
    // The confirmation carries the request's own message number, so the application can match it.
    if (is(capi::Listen, capi::Req)) {
        application.listening = true;
        send(application, capi::listenConf(header.number));
        return;
    }
    if (is(capi::Alert, capi::Req)) {
        // An ALERT with fewer than four bytes after the header falls through and is logged as
        // ignored.
        if (const std::optional<quint32> plci = capi::firstDword(message)) {
            // OK only for a PLCI that was offered and has not yet ended.
            const quint16 info = m_activePlcis.contains(*plci) ? capi::kInfoOk : capi::kInfoIllegalPlci;
            send(application, capi::alertConf(header.number, *plci, info));
            return;
        }
    }
    // The application's answers to indications need nothing further.
    if (is(capi::Disconnect, capi::Resp) || is(capi::Info, capi::Resp))
        return;
    emit logged("capi: ignored " + message.toHex(' '));
}

void CapiCard::send(Application& application, const QByteArray& message)
{
    // A dropped client waits here for its queued goodbye.
    if (application.socket->state() != QLocalSocket::ConnectedState)
        return;
    application.socket->write(message);
    // Out at once, so it leaves before whatever the PBX reports next.
    application.socket->flush();
}

void CapiCard::sendToListeners(const QByteArray& message)
{
    for (Application& application : m_applications) {
        if (application.listening)
            send(application, message);
    }
}

CapiCard::Application* CapiCard::find(QLocalSocket* socket)
{
    for (Application& application : m_applications) {
        if (application.socket == socket)
            return &application;
    }
    return nullptr;
}

} // namespace pbxsim
