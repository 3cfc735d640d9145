#include "gebuehren.h"

#include "befehle.h"
#include "link.h"
#include "progress.h"
#include "receiver.h"
#include "timings.h"

namespace tarvo {

namespace {

void weiter(Progress& progress)
{
    progress.setValue(progress.value() + 1);
}

} // namespace

Gebuehren::Gebuehren(Link& link, Befehle& befehle, Progress& progress, const Timings& timings,
                     std::function<int()> firmwareVersion)
    : m_link(link)
    , m_befehle(befehle)
    , m_progress(progress)
    , m_timings(timings)
    , m_firmwareVersion(std::move(firmwareVersion))
{
}

void Gebuehren::setZaehlerGelesen(std::function<void(const KostenZaehler&)> handler)
{
    m_zaehlerGelesen = std::move(handler);
}

void Gebuehren::verbinde(Receiver& receiver)
{
    receiver.setHandler(Answer::Kosten,
                        [this](const Packet& first, PacketReader& reader) { msg_kosten(first, reader); });
}

void Gebuehren::msg_kosten(const Packet& first, PacketReader& reader)
{
    const int firmware = m_firmwareVersion();
    if (firmware == 0) {
        // Without the version the answer's length is unknown: whatever follows
        // could be mistaken for messages of their own.
        reader.discardRest();
        return;
    }
    // D0..D16: the first packet brings two bytes, each continuation three.
    std::array<std::uint8_t, 2 + 3 * kKurzeFolgepakete> d{};
    d[0] = first[2];
    d[1] = first[3];
    m_progress.begin(kKostenPakete, 1);
    Packet p;
    for (int i = 0; i < kKurzeFolgepakete; ++i) {
        if (!reader.next(p)) {
            m_progress.end();
            return;
        }
        std::copy(p.begin() + 1, p.end(), d.begin() + 2 + 3 * i);
        weiter(m_progress);
    }
    if (firmware < kKurzeKostenAb) {
        // The long answer's padding: read so it is not taken for messages.
        for (int i = 1 + kKurzeFolgepakete; i < kKostenPakete; ++i) {
            if (!reader.next(p)) {
                m_progress.end();
                return;
            }
            weiter(m_progress);
        }
    }
    KostenDaten daten{};
    std::copy_n(d.begin(), daten.size(), daten.begin());
    if (m_zaehlerGelesen)
        m_zaehlerGelesen(zaehler_aus_daten(daten));
    m_progress.end();
}

bool Gebuehren::schreibe_kosten(const KostenZaehler& zaehler)
{
    if (!zaehler_gueltig(zaehler))
        return false;
    // The message's form depends on the firmware; an unknown version after
    // asking counts as an old one.
    if (m_firmwareVersion() == 0)
        m_befehle.lies_konf_anlage();
    const bool kurz = m_firmwareVersion() >= kKurzeKostenAb;

    std::vector<SendStep> steps;
    for (const Packet& p : kosten_pakete(zaehler, kurz))
        steps.push_back(SendStep{p, m_timings.writeStepMs});
    const int count = static_cast<int>(steps.size());
    m_progress.begin(kKostenPakete, 1);
    // One message, so no other command gets between its packets. The link
    // may hold it back behind another message, so the bar follows the
    // packets actually sent and closes with the last.
    m_link.send_message(std::move(steps), [this, count](int done) {
        if (done >= 2)
            weiter(m_progress);
        if (done == count)
            m_progress.end();
    });
    return true;
}

} // namespace tarvo
