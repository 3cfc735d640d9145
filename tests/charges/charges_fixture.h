#pragma once

// The charge counters over a fake port: the link, the receiver and a
// firmware version the test sets.
#include "befehle.h"
#include "fake_serial_device.h"
#include "charges.h"
#include "link.h"
#include "progress.h"
#include "prompts.h"
#include "receiver.h"
#include "test_timings.h"

#include <vector>

namespace tarvo::test {

struct KostenFixture {
    FakeSerialDevice device;
    ScriptedPrompts prompts;
    Timings timings;
    Link link{device, prompts, timings};
    Readiness readiness;
    Receiver receiver{device, readiness, timings};
    int firmware = 0;
    Befehle befehle{link, timings, [this] { return firmware; }};
    SilentProgress progress;
    Charges charges{link, befehle, progress, prompts, timings, [this] { return firmware; }};
    std::vector<UnitCounters> gelesen; // every counter set a charge answer delivered
    int unknown = 0;

    // Short timings unless the timing itself is under test.
    explicit KostenFixture(bool realTimings = false)
        : timings(realTimings ? Timings{} : fastTimings())
    {
        device.open(QStringLiteral("fake"));
        charges.attach(receiver);
        charges.setOnCountersRead([this](const UnitCounters& z) { gelesen.push_back(z); });
        QObject::connect(&receiver, &Receiver::unknownMessage, [this] { ++unknown; });
    }

    // The packets the program wrote, four bytes each.
    std::vector<Packet> writtenPackets() const
    {
        std::vector<Packet> out;
        const auto byte = [this](qsizetype i) { return static_cast<std::uint8_t>(device.written[i]); };
        for (qsizetype i = 0; i + 4 <= device.written.size(); i += 4)
            out.push_back({byte(i), byte(i + 1), byte(i + 2), byte(i + 3)});
        return out;
    }
};

} // namespace tarvo::test
