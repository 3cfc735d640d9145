/*
 * Keeps the eight terminals' records as the PBX last sent them and writes them back. Each type-22
 * answer gives the terminal index in byte 2 and the first record byte in byte 3; continuation
 * packets, whose count the firmware sets, bring the rest. The decoded record, its raw bytes and a
 * received bit are then stored for that terminal. Answers 0 to 7 move the progress window, and a
 * single-shot timer closes it if answers stop. Writing needs all eight bits, so it may first
 * request a read and wait for terminal 7's answer.
 */
#include "terminal_config.h"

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

// Terminal 0 opens the progress at a maximum of 80, terminals 1 to 6 add 10 each, and terminal 7
// sets it to 80.
constexpr int kLastTerminal = kTerminals - 1;
constexpr int kFortschrittMax = 80;
constexpr int kFortschrittSchritt = 10;

const char* const kNochNichtGelesen =
    "Die Endgerätekonfiguration wurde noch nicht von der TK-Anlage gelesen. "
    "Sie kann deshalb nicht geschrieben werden.";
const char* const kFirmwareUnbekannt = "Fehler in msg_konfig_eg: Firmware unbekannt.";

} // namespace

TerminalConfig::TerminalConfig(Link& link, Befehle& befehle, BaseConfig& baseConfig,
                                   const Clock& clock, Prompts& prompts, Progress& progress,
                                   const Timings& timings, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_befehle(befehle)
    , m_baseConfig(baseConfig)
    , m_clock(clock)
    , m_prompts(prompts)
    , m_progress(progress)
    , m_timings(timings)
{
    // The wait window closes by itself when the last terminal does not answer.
    m_progressEnd.setSingleShot(true);
    m_progressEnd.setInterval(m_timings.terminalProgressOpenMs);
    connect(&m_progressEnd, &QTimer::timeout, this, [this] { m_progress.end(); });
}

void TerminalConfig::receiveProgress(int t)
{
    if (t == 0) {
        m_progress.begin(kFortschrittMax, kFortschrittSchritt);
    } else if (t < kLastTerminal) {
        m_progress.setValue(m_progress.value() + kFortschrittSchritt);
    } else if (t == kLastTerminal) {
        m_progressEnd.stop();
        m_progress.setValue(kFortschrittMax);
        m_progress.end();
        return;
    } else {
        return;
    }
    // Counted from the latest answer, so a slow but steady PBX is not cut off.
    m_progressEnd.start();
}

void TerminalConfig::msg_konfig_eg(const Packet& first, PacketReader& more)
{
    const int t = first[2];
    const int firmware = m_baseConfig.firmware_version();
    if (firmware == 0) {
        // Without the firmware the record's length is unknown: its packets
        // must not be read as messages. One read brings eight answers, but
        // the user hears of it once.
        more.discardRest();
        // Cleared on terminal 0's answer, so each new read can report the unknown firmware once
        // more.
        if (t == 0)
            m_firmwareErrorShown = false;
        if (!m_firmwareErrorShown) {
            m_firmwareErrorShown = true;
            m_prompts.message(QString::fromUtf8(kFirmwareUnbekannt), PromptIcon::None);
        }
        return;
    }
    // Indexes above 7 reach this call too; receiveProgress ignores them, and they are dropped only
    // after their continuation packets are consumed.
    receiveProgress(t);

    std::vector<std::uint8_t> bytes{first[3]};
    if (!readContinuations(more, bytes, firmwareRange(firmware).terminalAnswerBytes))
        return;
    if (t >= kTerminals)
        return;

    // Zeroed first, so the bytes beyond this firmware's answer length stay 0 in both konfig_eg's
    // source and eg_roh.
    TerminalRecordBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    konfig_eg[static_cast<std::size_t>(t)] = decodeTerminalRecord(record, firmware);
    eg_roh[static_cast<std::size_t>(t)] = record;
    m_received.set(static_cast<std::size_t>(t));
    zeit_konf_eg = m_clock.now();
    if (t == kLastTerminal) {
        lastTerminalReceived = true;
        ++m_lastAnswers;
        emit terminalConfigReceived();
    }
}

void TerminalConfig::msg_konfig_ack(const Packet&, PacketReader&)
{
}

void TerminalConfig::schreibe_konf_eg()
{
    m_baseConfig.readIfFirmwareUnknown();
    // A terminal never received would be written as zeros.
    if (!allReceived()) {
        // The counter only grows, so comparing with its value before the request waits for a new
        // answer from terminal 7, not one from an earlier read.
        const int vorher = m_lastAnswers;
        m_befehle.lies_konf_eg();
        waitUntil([this, vorher] { return m_lastAnswers != vorher; }, m_timings.terminalAnswerTimeoutMs);
        if (!allReceived()) {
            m_prompts.message(QString::fromUtf8(kNochNichtGelesen), PromptIcon::Warning);
            return;
        }
    }
    const int firmware = m_baseConfig.firmware_version();
    m_progress.begin(kFortschrittMax, 1);
    for (int t = 0; t < kTerminals; ++t) {
        const int max = m_progress.maximum();
        // Adds 10 per terminal and caps at the maximum, so from a start of 0 the eight terminals
        // reach 10, 20, up to 80.
        m_progress.setValue(max - kFortschrittSchritt > m_progress.value()
                                ? m_progress.value() + kFortschrittSchritt
                                : max);
        const auto k = static_cast<std::size_t>(t);
        // The received raw bytes are passed in so that bytes this firmware sends but the program
        // does not decode go back unchanged.
        const TerminalRecordBytes record = encodeTerminalRecord(konfig_eg[k], eg_roh[k], firmware);
        m_link.sendMessage(sendSteps(terminalRecordPackets(record, t, firmware), m_timings.writeStepMs));
    }
    m_progress.end();
}

} // namespace tarvo
