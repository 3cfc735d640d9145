#include "base_config.h"

#include "befehle.h"
#include "clock.h"
#include "link.h"
#include "message_packets.h"
#include "progress.h"
#include "prompts.h"
#include "receiver.h"
#include "timings.h"

namespace tarvo {

namespace {

// Record bytes 3 and 4, the firmware, come with the first continuation packet.
constexpr std::size_t kBisFirmware = 5;

const char* const kNochNichtGelesen =
    "Die Anlagenkonfiguration wurde noch nicht von der TK-Anlage gelesen. "
    "Sie kann deshalb nicht geschrieben werden.";

// The bar after `done` of `count` packets: the fixed part of every firmware
// to 70, the packets that longer records add share the way to 98, the last
// packet 100.
int fortschritt(int done, int count)
{
    constexpr int kFest = 31; // first packet and the thirty that every firmware sends
    if (done >= count)
        return 100;
    if (done <= kFest)
        return 10 + 2 * (done - 1);
    const int schritt = (98 - 70) / (count - 1 - kFest);
    return 70 + schritt * (done - kFest);
}

} // namespace

BaseConfig::BaseConfig(Link& link, Befehle& befehle, const Clock& clock, Prompts& prompts,
                             Progress& progress, const Timings& timings, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_befehle(befehle)
    , m_clock(clock)
    , m_prompts(prompts)
    , m_progress(progress)
    , m_timings(timings)
{
}

QString BaseConfig::firmware_text() const
{
    return m_firmware == 0 ? QString() : tarvo::firmware_text(m_firmware);
}

void BaseConfig::msg_konfig_anl(const Packet& first, PacketReader& more)
{
    std::vector<std::uint8_t> bytes{first[2], first[3]};
    if (!readContinuations(more, bytes, kBisFirmware))
        return;
    // Taken at once: it holds even when the rest of the record is lost.
    const int firmware = firmwareOf(bytes[3], bytes[4]);
    m_firmware = firmware;
    if (!readContinuations(more, bytes, firmwareRange(firmware).baseRecordBytes))
        return;

    BaseRecordBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    anl_roh = record;
    konfig_anl = decodeBaseRecord(record, firmware, konfig_anl);
    zeit_konf_anlage = m_clock.now();
    emit baseConfigReceived(m_firmware);
}

bool BaseConfig::readIfFirmwareUnknown()
{
    if (m_firmware == 0) {
        m_befehle.lies_konf_anlage();
        waitUntil([this] { return m_firmware != 0; }, m_timings.baseAnswerTimeoutMs);
    }
    return !zeit_konf_anlage.isNull();
}

void BaseConfig::schreibe_konf_anlage()
{
    // Without a received record the bytes the program does not know would go
    // out as zeros.
    if (!readIfFirmwareUnknown()) {
        m_prompts.message(QString::fromUtf8(kNochNichtGelesen), PromptIcon::Warning);
        return;
    }
    const auto packets = baseRecordPackets(encodeBaseRecord(konfig_anl, anl_roh), m_firmware);
    const int count = static_cast<int>(packets.size());
    m_progress.begin(100, 1);
    // One message, so nothing another sender has can go between its packets;
    // the bar follows the packets even when the message waits in the queue.
    m_link.sendMessage(sendSteps(packets, m_timings.writeStepMs), [this, count](int done) {
        m_progress.setValue(fortschritt(done, count));
        if (done == count)
            m_progress.end();
    });
}

} // namespace tarvo
