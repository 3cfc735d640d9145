// The simulated card's socket seen from the program: framing by length,
// a peer that hangs up or talks nonsense, and never a wait for the peer.
#include "socket_capi_backend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarvo;

namespace {

// The card's end: a listening socket and the one connection it accepted.
class Peer {
public:
    // Binds a Unix stream socket at path and listens with a backlog of one, so the backend can
    // connect during capiRegister before anyone accepts. The zeroed address keeps sun_path
    // terminated after the copied name.
    explicit Peer(const QString& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
    }
    // Closes the connection first, then the listening socket. hangUp may run again here because it
    // leaves -1 behind.
    ~Peer()
    {
        hangUp();
        ::close(m_listener);
    }
    // Blocks until a client connects. Rig calls it only after capiRegister, so the backend's
    // connection is already waiting in the backlog.
    void accept() { m_connection = ::accept(m_listener, nullptr, nullptr); }
    // A short or failed write fails the test at once, so every send reaches the backend whole.
    void send(const QByteArray& bytes) { QCOMPARE(::write(m_connection, bytes.constData(), bytes.size()), bytes.size()); }
    QByteArray receive()
    {
        char buffer[256];
        // MSG_DONTWAIT makes recv return at once: if the backend has written nothing yet, an empty
        // array comes back and the test never waits on the program. At most 256 bytes are read per
        // call.
        const auto got = ::recv(m_connection, buffer, sizeof buffer, MSG_DONTWAIT);
        return got > 0 ? QByteArray(buffer, got) : QByteArray();
    }
    void hangUp()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
    }

private:
    int m_listener = -1;
    int m_connection = -1;
};

// Fills length bytes and writes the length little-endian into the first two, so framed(14, 'a') is
// 0x0E 0x00 followed by twelve 'a'. The length must be at least 2.
QByteArray framed(int length, char fill)
{
    QByteArray message(length, fill);
    message[0] = char(length & 0xFF);
    message[1] = char(length >> 8);
    return message;
}

QByteArray asBytes(std::span<const std::uint8_t> message)
{
    return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
}

// Members are built in declaration order: the temporary directory exists before path is taken from
// it, and the peer binds and listens before the body registers. Destruction runs the other way, so
// the backend goes before the peer.
struct Rig {
    Rig()
        : path(dir.filePath(QStringLiteral("card")))
        , peer(path)
        , card(path)
    {
        QCOMPARE(card.capiRegister(CapiRegistration{}, applId), capi::kOk);
        peer.accept();
    }
    unsigned fetch(QByteArray& out)
    {
        std::span<const std::uint8_t> message;
        const unsigned result = card.getMessage(applId, message);
        out = asBytes(message);
        return result;
    }
    QTemporaryDir dir;
    QString path;
    Peer peer;
    SocketCapiBackend card;
    unsigned applId = 0;
};

} // namespace

class TestSocketCapi : public QObject {
    Q_OBJECT

private slots:
    void noCardListeningMeansNotInstalled()
    {
        QTemporaryDir dir;
        SocketCapiBackend card(dir.filePath(QStringLiteral("nobody")));
        unsigned applId = 0;
        QCOMPARE(card.capiRegister(CapiRegistration{}, applId), capi::kNotInstalled);
    }

    void messagesAreFramedByTheirLength()
    {
        Rig rig;
        // The first registration hands out application id 1.
        QCOMPARE(rig.applId, 1u);
        const QByteArray first = framed(14, 'a');
        const QByteArray second = framed(9, 'b');
        QByteArray got;
        QCOMPARE(rig.fetch(got), capi::kQueueEmpty);
        // Split anywhere, two in one write: each fetch hands out one whole.
        rig.peer.send(first.left(5));
        // Five bytes are not yet a whole message, so the fetch reports an empty queue rather than
        // an error.
        QCOMPARE(rig.fetch(got), capi::kQueueEmpty);
        rig.peer.send(first.mid(5) + second);
        // The first fetch gives exactly 14 bytes; the 9 bytes of second stay buffered for the next
        // fetch.
        QCOMPARE(rig.fetch(got), capi::kOk);
        QCOMPARE(got, first);
        QCOMPARE(rig.fetch(got), capi::kOk);
        QCOMPARE(got, second);
        QCOMPARE(rig.fetch(got), capi::kQueueEmpty);

        const QByteArray request = framed(12, 'c');
        QCOMPARE(rig.card.putMessage(rig.applId, {reinterpret_cast<const std::uint8_t*>(request.constData()), 12}),
                 capi::kOk);
        // receive does not wait, so this passes only if putMessage wrote the bytes before it
        // returned.
        QCOMPARE(rig.peer.receive(), request);
        QVERIFY(rig.card.lostReason().isEmpty());
    }

    void garbageOrAVanishedPeerLosesTheCard_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<int>("wholeMessagesFirst");
        // A length field of 3 is smaller than a header, and 0xFFFF claims 65535 bytes; both break
        // the framing.
        QTest::newRow("length below a header") << QByteArray("\x03\x00\x01", 3) << false << 0;
        QTest::newRow("length beyond any message") << QByteArray("\xff\xff\x01\x02", 4) << false << 0;
        QTest::newRow("hung up") << QByteArray() << true << 0;
        // wholeMessagesFirst counts the messages that still come out whole before the loss shows.
        // Here the complete 10-byte message is handed out first, then the hang-up is seen.
        QTest::newRow("hung up after a message") << framed(10, 'x') << true << 1;
        QTest::newRow("hung up inside a message") << framed(10, 'x').left(6) << true << 0;
    }
    void garbageOrAVanishedPeerLosesTheCard()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, hangUp);
        QFETCH(int, wholeMessagesFirst);
        Rig rig;
        if (!sent.isEmpty())
            rig.peer.send(sent);
        if (hangUp)
            rig.peer.hangUp();
        QByteArray got;
        for (int i = 0; i < wholeMessagesFirst; ++i)
            QCOMPARE(rig.fetch(got), capi::kOk);
        // The fetch after the whole messages must fail, whatever its code, and must leave a reason
        // behind.
        QVERIFY(rig.fetch(got) != capi::kOk);
        QVERIFY(!rig.card.lostReason().isEmpty());
    }

    // Writing to a peer that hung up must not raise SIGPIPE, which would end
    // the program.
    void writingToAVanishedPeerLosesTheCard()
    {
        Rig rig;
        rig.peer.hangUp();
        const QByteArray request = framed(12, 'c');
        QVERIFY(rig.card.putMessage(rig.applId, {reinterpret_cast<const std::uint8_t*>(request.constData()), 12})
                != capi::kOk);
        QVERIFY(!rig.card.lostReason().isEmpty());
    }

    void releaseClosesTheSocket()
    {
        Rig rig;
        QCOMPARE(rig.card.release(rig.applId), capi::kOk);
        QByteArray got;
        // After release the same id is refused, both for a fetch and for a second release.
        QCOMPARE(rig.fetch(got), capi::kIllegalApplication);
        QCOMPARE(rig.card.release(rig.applId), capi::kIllegalApplication);
    }
};

QTEST_GUILESS_MAIN(TestSocketCapi)
#include "test_socket_capi.moc"
