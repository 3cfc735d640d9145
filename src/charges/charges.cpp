#include "charges.h"

#include "befehle.h"
#include "firmware_ranges.h"
#include "link.h"
#include "message_packets.h"
#include "progress.h"
#include "prompts.h"
#include "receiver.h"
#include "timings.h"

#include <algorithm>

namespace tarvo {

namespace {

void weiter(Progress& progress)
{
    progress.setValue(progress.value() + 1);
}

static_assert(std::ranges::all_of(kFirmwareRanges,
                                  [](const FirmwareRange& s) {
                                      return s.chargeAnswerBytes >= std::tuple_size_v<ChargeBytes>
                                          && s.chargeWriteBytes >= std::tuple_size_v<ChargeBytes>;
                                  }),
              "every charge message carries the eight counters");

} // namespace

Charges::Charges(Link& link, Befehle& befehle, Progress& progress, Prompts& prompts, const Timings& timings,
                 std::function<int()> firmwareVersion)
    : m_link(link)
    , m_befehle(befehle)
    , m_progress(progress)
    , m_prompts(prompts)
    , m_timings(timings)
    , m_firmwareVersion(std::move(firmwareVersion))
{
}

void Charges::setOnCountersRead(std::function<void(const UnitCounters&)> handler)
{
    m_onCountersRead = std::move(handler);
}

void Charges::attach(Receiver& receiver)
{
    receiver.setHandler(Answer::Charges,
                        [this](const Packet& first, PacketReader& reader) { msg_kosten(first, reader); });
}

void Charges::msg_kosten(const Packet& first, PacketReader& reader)
{
    const int firmware = m_firmwareVersion();
    if (firmware == 0) {
        // Without the version the counters' layout is not known, so nothing
        // is stored. The packets' control bytes still say where the answer
        // ends, so the messages behind it (the next call's events) are kept.
        skipToLastPacket(first, reader, kChargePackets);
        return;
    }
    // The first packet brings D0 and D1, each continuation three bytes more;
    // all are read, also the long answer's padding, so none is taken for a
    // message.
    const std::size_t laenge = firmwareRange(firmware).chargeAnswerBytes;
    std::vector<std::uint8_t> d{first[2], first[3]};
    m_progress.begin(kChargePackets, 1);
    Packet p;
    while (d.size() < laenge) {
        if (!reader.next(p)) {
            m_progress.end();
            return;
        }
        d.insert(d.end(), p.begin() + 1, p.end());
        weiter(m_progress);
    }
    ChargeBytes daten{};
    std::copy_n(d.begin(), daten.size(), daten.begin());
    if (m_onCountersRead)
        m_onCountersRead(countersFromBytes(daten));
    m_progress.end();
}

bool Charges::schreibe_kosten(const UnitCounters& zaehler)
{
    if (!countersValid(zaehler))
        return false;
    // The message's form depends on the firmware: wait for the base
    // configuration's answer as the record writes do, since a form the PBX
    // does not take would be ignored without a word.
    if (m_firmwareVersion() == 0) {
        m_befehle.lies_konf_anlage();
        if (!waitUntil([this] { return m_firmwareVersion() != 0; }, m_timings.baseAnswerTimeoutMs)) {
            m_prompts.message(QStringLiteral("Die Anlagenkonfiguration wurde noch nicht von der TK-Anlage gelesen. "
                                             "Die Gebührenzähler können deshalb nicht geschrieben werden."),
                              PromptIcon::Warning);
            return false;
        }
    }
    const std::size_t laenge = firmwareRange(m_firmwareVersion()).chargeWriteBytes;

    std::vector<SendStep> steps;
    for (const Packet& p : chargePackets(zaehler, laenge))
        steps.push_back(SendStep{p, m_timings.writeStepMs});
    const int count = static_cast<int>(steps.size());
    m_progress.begin(kChargePackets, 1);
    // One message, so no other command gets between its packets. The link
    // may hold it back behind another message, so the bar follows the
    // packets actually sent and closes with the last.
    m_link.sendMessage(std::move(steps), [this, count](int done) {
        if (done >= 2)
            weiter(m_progress);
        if (done == count)
            m_progress.end();
    });
    return true;
}

} // namespace tarvo
