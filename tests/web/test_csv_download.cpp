// The web call list's CSV download over a SQLite file of the test's own:
// its pieces joined are the export of the same filter, a piece is made only
// when asked for, and the browser leaving mid-way ends it cleanly; the same
// as the answer on a socket over the loopback.
#include "call_queries.h"
#include "csv_download.h"
#include "csv_download_stream.h"
#include "csv_export.h"
#include "history_fixture.h"
#include "paged_calls.h"
#include "sql_call_store.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kLongWaitMs = 30000;
// Long enough for a producer that did not wait to have sent another piece.
constexpr int kQuietMs = 300;

// A call every half minute, with an alias that must be quoted: enough for several pieces.
QList<CallRecord> manyCalls(int count)
{
    return test::manyCalls(count, at("2026-01-01T08:00:00+01:00"), 30, "Büro; \"Süd\"");
}

struct Rig {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("anrufe.sqlite"));

    explicit Rig(const QList<CallRecord>& calls)
    {
        SqlCallStore store(openOrFail(HistoryAddress::sqliteFile(path)));
        QString problem;
        if (!store.store(calls, &problem))
            qFatal("%s", qPrintable(problem));
    }

    // The export of the filter as the window's export writes it, read here.
    QByteArray exported(const CallFilter& filter)
    {
        CallQueries queries(openOrFail(HistoryAddress::sqliteFile(path)));
        QString problem;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!exportCallsCsv(buffer, CsvForm::German, pagedCalls(queries, filter, 100, &problem), &problem))
            qFatal("%s", qPrintable(problem));
        return buffer.data();
    }
};

// Every piece asked for as soon as the one before came.
struct Reader {
    CsvDownload download;
    QList<QByteArray> pieces;
    QSignalSpy finished{&download, &CsvDownload::finished};

    explicit Reader(const QString& address, bool eager = true) : download(address)
    {
        QObject::connect(&download, &CsvDownload::chunk, &download, [this, eager](const QByteArray& bytes) {
            pieces << bytes;
            if (eager)
                download.more();
        });
    }
    QByteArray joined() const
    {
        QByteArray all;
        for (const QByteArray& piece : pieces)
            all += piece;
        return all;
    }
};

// A server on the loopback whose every connection gets the stream, and a
// browser that reads its answer, slowly if told to.
struct Wire {
    QTcpServer server;
    QTcpSocket browser;
    QByteArray answer;
    bool closed = false;

    Wire(const QString& address, const std::optional<CallFilter>& filter, const QString& problem)
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&, address, filter, problem] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Small buffers, so that what the browser leaves unread stays here.
                socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 8192);
                CsvDownloadStream::start(address, filter, problem, *socket);
            }
        });
        if (!server.listen(QHostAddress::LocalHost))
            qFatal("no listening socket");
        QObject::connect(&browser, &QTcpSocket::disconnected, &browser, [this] { closed = true; });
        QObject::connect(&browser, &QTcpSocket::connected, &browser, [this] {
            browser.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 8192);
        });
        browser.connectToHost(QHostAddress::LocalHost, server.serverPort());
    }
    bool readToTheEnd()
    {
        return QTest::qWaitFor([&] {
            answer += browser.readAll();
            return closed;
        }, kLongWaitMs);
    }
    QByteArray head() const { return answer.left(answer.indexOf("\r\n\r\n")); }
    QByteArray body() const { return answer.mid(answer.indexOf("\r\n\r\n") + 4); }
};

CallFilter terminal(int number)
{
    CallFilter f;
    f.terminal = number;
    return f;
}

} // namespace

class TestCsvDownload : public QObject {
    Q_OBJECT

private slots:
    void piecesJoinedAreTheExport_data()
    {
        QTest::addColumn<CallFilter>("filter");
        QTest::newRow("every call") << CallFilter();
        QTest::newRow("one terminal") << terminal(23);
        QTest::newRow("none") << terminal(28);
    }
    void piecesJoinedAreTheExport()
    {
        QFETCH(CallFilter, filter);
        QList<CallRecord> calls = manyCalls(3500);
        for (CallRecord& c : calls)
            if (c.terminal == 28)
                c.terminal = 27;
        Rig rig(calls);
        Reader reader(rig.path);
        reader.download.start(filter);
        QVERIFY(reader.finished.wait(kLongWaitMs));
        QCOMPARE(reader.finished.first(), (QVariantList{true, QString()}));
        const QByteArray expected = rig.exported(filter);
        QCOMPARE(reader.joined().size(), expected.size());
        QCOMPARE(reader.joined(), expected);
        QCOMPARE(reader.pieces.size() > 1, expected.size() > CsvDownload::kChunkBytes);
        // Each piece but the last is about the promised size.
        for (qsizetype i = 0; i + 1 < reader.pieces.size(); ++i)
            QVERIFY(reader.pieces[i].size() >= CsvDownload::kChunkBytes
                    && reader.pieces[i].size() < CsvDownload::kChunkBytes + 1024);
    }

    void storeThatCannotBeOpenedSaysWhy()
    {
        QTemporaryDir dir;
        const QString unopenable = unopenableHistoryPath(dir);
        Reader reader(unopenable);
        reader.download.start(CallFilter());
        QVERIFY(reader.finished.wait(kLongWaitMs));
        QCOMPARE(reader.finished.first(), (QVariantList{false, HistoryDatabase::open(unopenable).message}));
        QVERIFY(reader.pieces.isEmpty());
    }

    // A slow browser: pieces come one per question, never ahead of it.
    void makesAPieceOnlyWhenAsked()
    {
        Rig rig(manyCalls(3500));
        Reader reader(rig.path, false);
        reader.download.start(CallFilter());
        for (int asked = 1; asked <= 4; ++asked) {
            QTRY_COMPARE_WITH_TIMEOUT(reader.pieces.size(), asked, kLongWaitMs);
            QTest::qWait(kQuietMs);
            QCOMPARE(reader.pieces.size(), asked);
            QCOMPARE(reader.finished.size(), 0);
            reader.download.more();
        }
        while (reader.finished.isEmpty()) {
            const qsizetype before = reader.pieces.size();
            QVERIFY(QTest::qWaitFor([&] { return reader.pieces.size() > before || !reader.finished.isEmpty(); },
                                    kLongWaitMs));
            reader.download.more();
        }
        QCOMPARE(reader.joined(), rig.exported(CallFilter()));
    }

    void answersOnASocket()
    {
        Rig rig(manyCalls(3500));
        Wire wire(rig.path, terminal(22), QString());
        QVERIFY(wire.readToTheEnd());
        QVERIFY2(wire.head().startsWith("HTTP/1.1 200 "), wire.head().constData());
        QVERIFY(wire.head().contains("\r\nContent-Type: text/csv; charset=utf-8"));
        QVERIFY(wire.head().contains("\r\nContent-Disposition: attachment; filename=\"Anrufliste.csv\""));
        QCOMPARE(wire.body(), rig.exported(terminal(22)));

        // A query the form cannot have sent gets its reason.
        Wire refused(rig.path, std::nullopt, QStringLiteral("Das Endgerät „99“ gibt es nicht."));
        QVERIFY(refused.readToTheEnd());
        QVERIFY(refused.head().startsWith("HTTP/1.1 400 "));
        QCOMPARE(refused.body(), QStringLiteral("Das Endgerät „99“ gibt es nicht.\n").toUtf8());
    }

    // A browser that stops reading holds back the making; one that goes
    // away ends it, and the producer lets its connection go.
    void socketHoldsBackAndEnds()
    {
        Rig rig(manyCalls(20000));
        Wire wire(rig.path, CallFilter(), QString());
        wire.browser.setReadBufferSize(4096);
        QTRY_VERIFY_WITH_TIMEOUT(wire.browser.bytesAvailable() > 0, kLongWaitMs);
        QTest::qWait(kQuietMs);
        // The whole file is megabytes; unread, the server side holds no more
        // than a piece or two beyond what the kernel's small buffers took.
        QTcpSocket* served = wire.server.findChild<QTcpSocket*>();
        QVERIFY(served);
        QVERIFY2(served->bytesToWrite() <= 3 * CsvDownload::kChunkBytes, QByteArray::number(served->bytesToWrite()));
        QVERIFY(!wire.closed);
        wire.browser.abort();
        QTRY_COMPARE_WITH_TIMEOUT(QSqlDatabase::connectionNames(), QStringList(), kLongWaitMs);
    }

    // The browser went away: the producer stops and lets its connection go.
    void endsCleanlyWhenDestroyedMidway_data()
    {
        QTest::addColumn<int>("piecesBefore");
        QTest::newRow("before the first piece") << 0;
        QTest::newRow("after the first piece") << 1;
        QTest::newRow("after three pieces") << 3;
    }
    void endsCleanlyWhenDestroyedMidway()
    {
        QFETCH(int, piecesBefore);
        Rig rig(manyCalls(3500));
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        auto reader = std::make_unique<Reader>(rig.path, false);
        reader->download.start(CallFilter());
        for (int asked = 1; asked <= piecesBefore; ++asked) {
            QTRY_COMPARE_WITH_TIMEOUT(reader->pieces.size(), asked, kLongWaitMs);
            if (asked < piecesBefore)
                reader->download.more();
        }
        reader.reset();
        QTRY_COMPARE_WITH_TIMEOUT(QSqlDatabase::connectionNames(), QStringList(), kLongWaitMs);
    }
};

QTEST_GUILESS_MAIN(TestCsvDownload)
#include "test_csv_download.moc"
