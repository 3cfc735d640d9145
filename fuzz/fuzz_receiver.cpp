// Feeds arbitrary bytes from the PBX's side through a whole Program, so every
// answer and diagnostic handler the running program has takes part.
//
// Input: two bytes that seed how the stream arrives (chunk sizes, which
// chunks come late, user actions in between), then the stream itself. The
// seed sits in front so that mutations of the stream keep its framing.
#include "clock.h"
#include "debug_names.h"
#include "memory_settings_backend.h"
#include "program.h"
#include "prompts.h"
#include "settings_store.h"
#include "startup_ui.h"
#include "stream_device.h"
#include "timings.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tarvo;

namespace {

// Nothing sleeps. The continuation time-out stays, since at zero the rest of
// a message could never come late; the port in memory never blocks, so it
// costs no time.
Timings noPauses()
{
    Timings t;
    t.afterPacketMs = 0;
    t.writeStepMs = 0;
    t.betweenHalvesMs = 0;
    t.firstPacketWaitMs = 0;
    t.quietLineMs = 0;
    t.afterQueryMs = 0;
    t.startupDrainMs = 0;
    t.pendingInputLimitMs = 0;
    t.baseAnswerTimeoutMs = 0;
    t.terminalAnswerTimeoutMs = 0;
    t.dayNightAnswerMs = 0;
    t.terminalProgressOpenMs = 0;
    return t;
}

// Start-up without windows and without questions.
struct NoWindows final : StartupUi {
    void showInformation() override {}
    void showWelcome() override {}
    bool showOptions(OptionsPage) override { return false; }
    void showMainWindow(bool) override {}
};

// The same choices for the same seed, so a finding replays.
class Choices {
public:
    explicit Choices(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    // 0..n-1
    std::uint32_t below(std::uint32_t n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state % n;
    }

private:
    std::uint32_t m_state;
};

// What the user may do while bytes arrive; each sends and waits, so the
// receives of bytes already there run nested inside it.
using Action = void (*)(Program&);
constexpr Action kActions[] = {
    [](Program& p) { p.butKonfAnlClicked(); },
    [](Program& p) { p.butKonfEgClicked(); },
    [](Program& p) { p.minuteHousekeeping(); },
    [](Program& p) { p.config().dayNight.open(); },
    [](Program& p) { p.config().baseConfig.schreibe_konf_anlage(); },
    [](Program& p) { p.config().terminalConfig.schreibe_konf_eg(); },
    [](Program& p) { p.charges().schreibe_kosten(UnitCounters{0, 1, 255, 256, 4000, 65535, 7, 8}); },
};
constexpr std::uint32_t kActionCount = std::size(kActions);

constexpr std::uint32_t kMaxChunk = 12;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_receiver: %s\n", what);
    std::abort();
}

// A store as a previous run left it: not a first start, the port given by
// its device, no call-log file, nothing read at start-up.
std::unique_ptr<fuzz::MemorySettingsBackend> makeSettings()
{
    auto store = std::make_unique<fuzz::MemorySettingsBackend>();
    Settings settings;
    settings.com_port = 1;
    settings.com_device = QStringLiteral("/dev/fuzz-pbx");
    ScriptedPrompts prompts;
    SettingsLoadResult nothingLoaded;
    saveSettingsReportingFailure(*store, prompts, settings, std::array<cla_teg, 8>{}, nothingLoaded);
    if (!prompts.messages.isEmpty())
        fail("the settings store refused the settings");
    return store;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's own event dispatcher, and a fixed time zone so that local times
    // need no look at /etc/localtime: both only make runs faster.
    qputenv("QT_NO_GLIB", "1");
    qputenv("TZ", "UTC");
    // Lives for the whole process, as in the program.
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const std::unique_ptr<fuzz::MemorySettingsBackend> settings = makeSettings();
    Choices choices(static_cast<std::uint32_t>(data[0]) << 8 | data[1]);
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    ManualClock clock;
    ScriptedPrompts prompts; // answers No
    fuzz::StreamDevice device;
    NoWindows ui;
    Program program(clock, prompts, *settings, device, noPauses());
    // Every message also gets its debug-log name, as the debug log shows it.
    QObject::connect(&program.receiver(), &Receiver::received, [](const Bytes8& message) { debugLogName(message); });
    if (!program.startup(ui))
        fail("start-up failed");

    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype length = 1 + choices.below(kMaxChunk);
        const QByteArray chunk = stream.mid(at, length);
        at += chunk.size();
        if (choices.below(4) == 0) {
            device.arriveLate(chunk);
            continue;
        }
        device.arrive(chunk);
        if (choices.below(16) == 0)
            kActions[choices.below(kActionCount)](program);
        clock.advanceSeconds(choices.below(3));
        QCoreApplication::processEvents();
    }

    // Whatever is still on its way arrives; then every whole packet must be
    // taken, since a packet left lying would shift the framing for good.
    device.arrive({});
    for (qsizetype round = 0; round <= stream.size() && device.bytesAvailable() >= 4; ++round)
        QCoreApplication::processEvents();
    if (device.bytesAvailable() >= 4)
        fail("whole packets left unread with the event loop idle");
    if (program.receiver().depth() != 0)
        fail("a receive did not finish");
    return 0;
}
