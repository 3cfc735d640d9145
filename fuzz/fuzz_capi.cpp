// The ISDN card listener on whatever a card or a peer on its socket might
// hand it: each input is a run of fetches, every one a 16-bit size of what
// "arrived" followed by that many bytes. Whatever they claim, nothing may be
// read beyond them, and a caller text never carries a control character
// into the event list or the call log.
#include "capi_listener.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTime>
#include <cstdio>
#include <cstdlib>

using namespace tarvo;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_capi: %s\n", what);
    std::abort();
}

class ChunkCard final : public CapiBackend {
public:
    ChunkCard(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    unsigned capiRegister(const CapiRegistration&, unsigned& applId) override
    {
        applId = 1;
        return capi::kOk;
    }
    unsigned putMessage(unsigned, std::span<const std::uint8_t> message) override
    {
        if (message.size() < 8 || (message[0] | message[1] << 8) != int(message.size()))
            fail("a message put is not framed by its length");
        return capi::kOk;
    }
    unsigned getMessage(unsigned, std::span<const std::uint8_t>& message) override
    {
        message = {};
        if (m_size - m_at < 2)
            return capi::kQueueEmpty;
        const std::size_t claimed = m_data[m_at] | m_data[m_at + 1] << 8;
        m_at += 2;
        const std::size_t length = std::min(claimed, m_size - m_at);
        // A copy of exactly what arrived, so reading past it is caught.
        m_current.assign(m_data + m_at, m_data + m_at + length);
        m_at += length;
        message = {m_current.data(), m_current.size()};
        return capi::kOk;
    }
    unsigned release(unsigned) override { return capi::kOk; }
    bool done() const { return m_size - m_at < 2; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    std::vector<std::uint8_t> m_current;
};

struct CheckingSink final : CapiCallSink {
    void alert_start() override {}
    void alert_stop() override {}
    void callEnded(std::uint32_t) override {}
    void callOffered(std::uint32_t, const QString& caller) override
    {
        for (QChar c : caller)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                fail("a control character in a caller text");
    }
    void addEvent(const QString& line) override
    {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            fail("an event line that breaks into two");
    }
};

} // namespace

// The listener polls the card on a timer; timers need the application's
// thread, so the process gets an application object as the program has.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingSink sink;
    ChunkCard* card = nullptr;
    CapiListener listener(
        sink,
        [&]() -> std::unique_ptr<CapiBackend> {
            auto made = std::make_unique<ChunkCard>(data, size);
            card = made.get();
            return made;
        },
        [] { return QTime(9, 5); }, 1000, 3000);
    listener.start();
    while (!card->done())
        listener.msg_capi();
    return 0;
}
