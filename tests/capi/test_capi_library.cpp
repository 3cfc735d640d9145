// The CAPI library loaded at run time: where it is missing or lacks an
// entry point, the card's lamp stays red and the reason is said once; the
// installed libcapi20 is found and called.
#include "capi_listener.h"
#include "capi_messages.h"
#include "dll_capi_backend.h"
#include "library_capi_backend.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// A card that never registers never hands the monitor a call.
struct NoCalls final : CapiCallSink {
    void alert_start() override { QFAIL("alert_start"); }
    void alert_stop() override { QFAIL("alert_stop"); }
    void callOffered(std::uint32_t, const QString&) override { QFAIL("callOffered"); }
    void callEnded(std::uint32_t) override { QFAIL("callEnded"); }
    void addEvent(const QString& line) override { QFAIL(qPrintable(line)); }
};

// libcapi20 under fileName, or with an empty one the Windows DLL.
std::unique_ptr<CapiBackend> makeBackend(const QString& fileName, QStringList& trace)
{
    if (fileName.isEmpty())
        return std::make_unique<DllCapiBackend>();
    return std::make_unique<LibCapiBackend>([&trace](const QString& line) { trace << line; }, fileName);
}

} // namespace

class TestCapiLibrary : public QObject {
    Q_OBJECT

private slots:
    void aLibraryThatCannotServeIsSaidOnce_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("libcapi20 missing")
            << "libcapi20-fehlt.so.3"
            << "Die CAPI-Bibliothek libcapi20-fehlt.so.3 ist nicht installiert (Paket libcapi20-3).";
        QTest::newRow("libcapi20 without its entry points")
            << "libm.so.6"
            << "Die CAPI-Bibliothek libm.so.6 ist unvollständig, ihr fehlt capi20_register (Paket libcapi20-3).";
        QTest::newRow("Windows DLL missing")
            << "" << "Die CAPI-Bibliothek capi2032.dll ist nicht installiert (Treiber der ISDN-Karte).";
    }
    void aLibraryThatCannotServeIsSaidOnce()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, reason);
        QStringList trace;
        NoCalls sink;
        CapiListener listener(sink, [&] { return makeBackend(fileName, trace); }, [] { return QTime(); }, 1000, 50);
        QSignalSpy unavailable(&listener, &CapiListener::cardUnavailable);
        QSignalSpy lost(&listener, &CapiListener::cardLost);
        QSignalSpy lamp(&listener, &CapiListener::listeningChanged);

        QVERIFY(!listener.start());
        QCOMPARE(listener.capi_fehler(), capi::kNotInstalled);
        QCOMPARE(unavailable.count(), 1);
        QCOMPARE(unavailable.at(0).at(0).toString(), reason);
        // The loader's own words go to the debug log.
        if (!fileName.isEmpty())
            QVERIFY2(trace.value(0).startsWith(reason + QLatin1Char(' ')), qPrintable(trace.join('\n')));

        // Asked again, the library is looked for again, but not said again.
        QVERIFY(!listener.start());
        QCOMPARE(unavailable.count(), 1);
        listener.msg_capi();
        listener.stop();
        QVERIFY(!listener.isListening());
        QVERIFY(!listener.tim_CAPI().isActive());
        QCOMPARE(lamp.count(), 0);
        QCOMPARE(lost.count(), 0);
    }

    // A backend without its library answers every call, calling nothing.
    void aBackendWithoutItsLibraryCallsNothing_data() { aLibraryThatCannotServeIsSaidOnce_data(); }
    void aBackendWithoutItsLibraryCallsNothing()
    {
        QFETCH(QString, fileName);
        QStringList trace;
        const auto backend = makeBackend(fileName, trace);
        const QByteArray listen = capi::listenReq(1);
        std::span<const std::uint8_t> message;
        unsigned applId = 0;
        QCOMPARE(backend->putMessage(1, {reinterpret_cast<const std::uint8_t*>(listen.constData()),
                                         std::size_t(listen.size())}),
                 capi::kIllegalApplication);
        QCOMPARE(backend->getMessage(1, message), capi::kIllegalApplication);
        QVERIFY(message.empty());
        QCOMPARE(backend->release(1), capi::kIllegalApplication);
        QCOMPARE(backend->capiRegister(CapiRegistration{}, applId), capi::kNotInstalled);
        QCOMPARE(backend->getMessage(1, message), capi::kIllegalApplication);
        QCOMPARE(backend->release(1), capi::kIllegalApplication);
    }

    // libcapi20-3 as installed (libcapi20-dev brings it): every entry point
    // resolves, and registering reaches the library, which reports its search
    // for a driver through the trace (so its debug hook was set, too).
    void theInstalledLibraryIsCalled()
    {
        if (!QLibrary(QString::fromLatin1(LibCapiBackend::kFileName)).load())
            QSKIP("libcapi20-3 is not installed");
        QStringList trace;
        LibCapiBackend backend([&trace](const QString& line) { trace << line; });
        unsigned applId = 0;
        const unsigned result = backend.capiRegister(CapiRegistration{}, applId);
        QVERIFY2(backend.unavailableReason().isEmpty(), qPrintable(backend.unavailableReason()));
        QVERIFY2(!trace.isEmpty() && trace.first().startsWith(QStringLiteral("capi20 ")), qPrintable(trace.join('\n')));
        if (result == capi::kOk) {
            QCOMPARE(backend.release(applId), capi::kOk);
            return;
        }
        // No card here: a register error of CAPI 2.0 (class 0x10xx).
        QCOMPARE(result & 0xFF00, 0x1000u);
        // Without a driver the library answers a fetch as it answered the
        // registration, where the backend alone would refuse the application.
        if (result == capi::kNotInstalled) {
            std::span<const std::uint8_t> message;
            QCOMPARE(backend.getMessage(applId, message), capi::kNotInstalled);
        }
    }
};

QTEST_GUILESS_MAIN(TestCapiLibrary)
#include "test_capi_library.moc"
