/*
 * Checks that PacketAssembler groups a byte stream into whole messages of four-byte packets,
 * however the stream is cut into reads. Each data row feeds its chunks in order. It then compares
 * the messages returned across all feeds with the expected ones, and checks whether a packet or a
 * message is left pending. A separate case shows that dropping a stray partial packet does not
 * lose the message begun before it.
 */
#include "pbxsim/Bytes.h"
#include "pbxsim/PacketAssembler.h"

#include <QTest>

using pbxsim::bytes;
using pbxsim::PacketAssembler;

using Chunks = QList<QByteArray>;

class TestAssembler : public QObject
{
    Q_OBJECT

private slots:
    void groupsStreamIntoMessages_data();
    void groupsStreamIntoMessages();
    void discardingStrayBytesKeepsMessageInProgress();
};

void TestAssembler::groupsStreamIntoMessages_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<Chunks>("expected");
    QTest::addColumn<bool>("packetPending");
    QTest::addColumn<bool>("messagePending");

    // A continuation packet, then a last packet carrying three payload bytes.
    const QByteArray diagOn = bytes({3, 221, 0, 105, 131, 90, 150, 165});

    QTest::newRow("one packet, one read")
        << Chunks {bytes({129, 2, 255, 255})} << Chunks {bytes({129, 2, 255, 255})} << false << false;
    QTest::newRow("two packets, one read") << Chunks {diagOn} << Chunks {diagOn} << false << false;

    Chunks byteByByte;
    for (char c : diagOn)
        byteByByte.append(QByteArray(1, c));
    QTest::newRow("two packets, byte by byte") << byteByByte << Chunks {diagOn} << false << false;
    // Cuts at bytes 2 and 6 split both packets across reads.
    QTest::newRow("reads cut inside packets")
        << Chunks {diagOn.first(2), diagOn.sliced(2, 4), diagOn.sliced(6)} << Chunks {diagOn} << false << false;
    QTest::newRow("three messages, one read")
        << Chunks {bytes({129, 2, 255, 255, 3, 204, 6, 7, 129, 255, 0, 0, 131, 2, 2, 0})}
        << Chunks {bytes({129, 2, 255, 255}), bytes({3, 204, 6, 7, 129, 255, 0, 0}), bytes({131, 2, 2, 0})}
        << false << false;
    QTest::newRow("four-packet write")
        << Chunks {bytes({3, 5, 1, 2, 3, 3, 4, 5, 3, 6, 7, 8, 130, 9, 10, 255})}
        << Chunks {bytes({3, 5, 1, 2, 3, 3, 4, 5, 3, 6, 7, 8, 130, 9, 10, 255})} << false << false;
    // Each of the controls 128..131 ends a message, whatever number of bytes it carries.
    QTest::newRow("every last-packet control ends a message")
        << Chunks {bytes({128, 0, 0, 0, 129, 1, 0, 0, 130, 1, 2, 0, 131, 1, 2, 3})}
        << Chunks {bytes({128, 0, 0, 0}), bytes({129, 1, 0, 0}), bytes({130, 1, 2, 0}), bytes({131, 1, 2, 3})}
        << false << false;
    // A bad control byte must not glue the next, valid message onto it.
    QTest::newRow("malformed control ends the message")
        << Chunks {bytes({3, 221, 0, 0, 7, 1, 2, 3, 129, 2, 255, 255})}
        << Chunks {bytes({3, 221, 0, 0, 7, 1, 2, 3}), bytes({129, 2, 255, 255})} << false << false;
    // One continuation packet leaves a message pending but no packet.
    QTest::newRow("first packet of two only")
        << Chunks {bytes({3, 204, 6, 7})} << Chunks {} << false << true;
    QTest::newRow("half a packet") << Chunks {bytes({129, 2})} << Chunks {} << true << false;
    // One byte past a whole message leaves only a partial packet.
    QTest::newRow("message done, next packet begun")
        << Chunks {bytes({129, 2, 255, 255, 3})} << Chunks {bytes({129, 2, 255, 255})} << true << false;
}

void TestAssembler::groupsStreamIntoMessages()
{
    QFETCH(Chunks, chunks);
    QFETCH(Chunks, expected);
    QFETCH(bool, packetPending);
    QFETCH(bool, messagePending);

    PacketAssembler assembler;
    Chunks messages;
    for (const QByteArray& chunk : chunks)
        messages += assembler.feed(chunk);

    QCOMPARE(messages, expected);
    QCOMPARE(assembler.hasPartialPacket(), packetPending);
    QCOMPARE(assembler.hasPartialMessage(), messagePending);
}

void TestAssembler::discardingStrayBytesKeepsMessageInProgress()
{
    PacketAssembler assembler;
    // The fifth byte starts a packet that is not complete.
    QVERIFY(assembler.feed(bytes({3, 204, 6, 7, 9})).isEmpty());

    QCOMPARE(assembler.discardPartialPacket(), bytes({9}));
    QVERIFY(!assembler.hasPartialPacket());
    // The continuation packet fed before the stray byte is still joined to the last packet.
    QCOMPARE(assembler.feed(bytes({129, 255, 0, 0})), Chunks {bytes({3, 204, 6, 7, 129, 255, 0, 0})});
}

QTEST_APPLESS_MAIN(TestAssembler)
#include "test_pbxsim_assembler.moc"
