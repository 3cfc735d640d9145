/*
 * Installs a simulator handler that answers the fence query with a marker, then uses that marker
 * to bound an exchange. The answer is whatever the host received before the marker. The
 * simulator's record shows what arrived before the query.
 */
#include "Fence.h"

#include "HostPort.h"

#include "pbxsim/Bytes.h"
#include "pbxsim/PbxSimulator.h"

#include <QTest>

using pbxsim::bytes;

namespace {

constexpr quint8 kFenceType = 112;
const QByteArray kFenceQuery = bytes({129, kFenceType, 0, 0});
const QByteArray kFenceMarker = bytes({129, kFenceType, 170, 85});

} // namespace

Fence::Fence(pbxsim::PbxSimulator& sim, HostPort& host)
    : m_sim(sim)
    , m_host(host)
{
    m_sim.addHandler(kFenceType, [&sim](const QByteArray& m) {
        if (m != kFenceQuery)
            return false;
        sim.sendRaw(kFenceMarker);
        return true;
    });
}

QByteArray Fence::query()
{
    return kFenceQuery;
}

bool Fence::exchange(const QByteArray& messages, QByteArray* answer)
{
    // Index of the first message the simulator records in this exchange; everything from here on,
    // except the final query, must equal messages.
    const qsizetype before = m_sim.received().size();
    m_host.clear();
    if (!m_host.write(messages + kFenceQuery))
        return false;
    if (!QTest::qWaitFor([&] { return m_host.data().endsWith(kFenceMarker); }, 5000))
        return false;
    *answer = m_host.data().chopped(kFenceMarker.size());
    QByteArray arrived;
    // Stops one short of the end, leaving out the last recorded message, which must be the query
    // itself.
    for (qsizetype i = before; i + 1 < m_sim.received().size(); ++i)
        arrived += m_sim.received().at(i);
    return m_sim.received().last() == kFenceQuery && arrived == messages;
}
