#include "befehle.h"

#include "link.h"
#include "serial_device.h"
#include "timings.h"

#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <utility>

namespace tarvo {

namespace {
constexpr int kDrainPollMs = 10;
constexpr std::array<std::uint8_t, 8> kDiagnosticModeOn{3, 221, 0, 105, 131, 90, 150, 165};
constexpr std::array<std::uint8_t, 8> kDiagnosticModeOff{3, 221, 1, 0, 131, 0, 0, 0};
} // namespace

Befehle::Befehle(Link& link, const Timings& timings, std::function<int()> firmwareVersion)
    : m_link(link)
    , m_timings(timings)
    , m_firmwareVersion(std::move(firmwareVersion))
{
}

void Befehle::frage_bereitschaft(bool alt)
{
    m_link.sendserial(alt ? Packet{131, 2, 2, 0} : Packet{129, 2, 255, 255}, SendPurpose::Query);
}

void Befehle::diag_modus(bool ein)
{
    m_link.sendserial_long(ein ? kDiagnosticModeOn : kDiagnosticModeOff);
}

void Befehle::diagnosticModeOffAndClose(std::function<void()> closed)
{
    m_link.closeAfter(m_link.longMessage(kDiagnosticModeOff), std::move(closed));
}

void Befehle::led(bool ein)
{
    m_link.sendserial_long({3, 221, 7, 1, 131, 0, static_cast<std::uint8_t>(ein ? 1 : 0), 0});
}

void Befehle::lies_kosten()
{
    m_link.sendserial({129, 6, 0, 0}, SendPurpose::Query);
}

void Befehle::schreibe_eeprom()
{
    m_link.sendserial({129, 12, 0, 0});
}

void Befehle::lies_konf_anlage()
{
    m_link.sendserial({129, 10, 255, 255}, SendPurpose::Query);
}

void Befehle::lies_konf_eg()
{
    // The terminal answers need the firmware version from a base configuration.
    if (m_firmwareVersion && m_firmwareVersion() == 0)
        lies_konf_anlage();
    // Let the receiver take what is still pending, so the answers that follow
    // start on a packet boundary; a PBX that keeps talking does not hold us.
    QElapsedTimer timer;
    timer.start();
    while (m_link.device().bytesAvailable() > 0 && timer.elapsed() < m_timings.pendingInputLimitMs)
        wait_ms(kDrainPollMs);
    m_link.sendserial({129, 8, 255, 255}, SendPurpose::Query);
}

void Befehle::lies_tagnacht()
{
    // One message of two packets: nothing may go out between them.
    const int pause = m_timings.afterPacketMs;
    m_link.sendMessage({SendStep{{3, 204, 6, 7}, pause}, SendStep{{129, 255, 0, 0}, pause}}, {},
                       SendPurpose::Query);
}

void Befehle::setze_tagnacht(bool nacht)
{
    const int pause = m_timings.afterPacketMs;
    m_link.sendMessage({SendStep{{3, 204, 5, 7}, pause},
                         SendStep{{130, static_cast<std::uint8_t>(nacht ? 1 : 0), 255, 0}, pause}});
}

} // namespace tarvo
