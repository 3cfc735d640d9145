#pragma once

#include "befehle.h"
#include "clock.h"
#include "fake_serial_device.h"
#include "link.h"
#include "pbx_config.h"
#include "progress.h"
#include "prompts.h"
#include "receiver.h"
#include "test_timings.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace tarvo::test {

// A Progress that remembers what it was told: "begin max value", values, "end".
class RecordingProgress final : public Progress {
public:
    void begin(int maximum, int value) override
    {
        m_maximum = maximum;
        m_value = value;
        open = true;
        events << QStringLiteral("begin %1 %2").arg(maximum).arg(value);
    }
    void setValue(int value) override
    {
        m_value = value;
        events << QString::number(value);
    }
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }
    void end() override
    {
        open = false;
        events << QStringLiteral("end");
    }

    QStringList events;
    bool open = false;

private:
    int m_maximum = 0;
    int m_value = 0;
};

// The program's side of the cable with the configuration wired to it.
struct ConfigRig {
    FakeSerialDevice device;
    ScriptedPrompts prompts;
    ManualClock clock;
    RecordingProgress progress;
    Readiness readiness;
    Timings timings;
    Link link{device, prompts, timings};
    Receiver receiver{device, readiness, timings};
    Befehle befehle{link, timings, [this] { return config.firmware_version(); }};
    PbxConfig config{link, befehle, receiver, clock, prompts, progress, timings};
    int unknown = 0;

    // Short timings unless the timing itself is under test.
    explicit ConfigRig(bool realTimings = false)
        : timings(realTimings ? Timings{} : fastTimings())
    {
        device.open(QStringLiteral("fake"));
        QObject::connect(&receiver, &Receiver::unknownMessage, [this] { ++unknown; });
    }

    // Feeds bytes followed by a readiness answer and waits until that was
    // handled as a message of its own: everything before it has been read.
    bool feedAndSettle(const QByteArray& message)
    {
        QSignalSpy settled(&receiver, &Receiver::bereitschaftChanged);
        device.feed(message + bytes({129, 18, 0, 0}));
        return settled.wait(3000);
    }
};

// A message as the PBX frames it: payload three bytes a packet, control 3
// while more follow, 128 + n on the last, unused places 255.
inline QByteArray framed(const std::vector<std::uint8_t>& payload)
{
    QByteArray out;
    for (std::size_t at = 0; at < payload.size(); at += 3) {
        const std::size_t n = std::min<std::size_t>(3, payload.size() - at);
        out.append(static_cast<char>(at + n == payload.size() ? 128 + n : 3));
        for (std::size_t i = 0; i < 3; ++i)
            out.append(static_cast<char>(i < n ? payload[at + i] : 255));
    }
    return out;
}

// The messages in what the program wrote, as payloads; a packet whose
// control byte is neither 3 nor 129..131 ends the list with an empty payload.
inline std::vector<std::vector<std::uint8_t>> messages(const QByteArray& written)
{
    std::vector<std::vector<std::uint8_t>> out;
    std::vector<std::uint8_t> current;
    for (int at = 0; at + 4 <= written.size(); at += 4) {
        const auto control = static_cast<std::uint8_t>(written[at]);
        const int n = control == 3 ? 3 : control - 128;
        if (n < 1 || n > 3) {
            out.push_back({});
            return out;
        }
        for (int i = 1; i <= n; ++i)
            current.push_back(static_cast<std::uint8_t>(written[at + i]));
        if (control != 3) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        out.push_back({}); // a message cut off
    return out;
}

// A base configuration record whose fields are as the program writes them,
// so writing it back must reproduce it: MSN 1 "12345", door intercom on 23,
// music on hold on terminal 23, carried byte i = 100 + i.
inline std::vector<std::uint8_t> anlRecord(int major, int minor)
{
    std::vector<std::uint8_t> r(116);
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>(100 + i);
    r[0] = 1;
    r[2] = 1;
    r[3] = static_cast<std::uint8_t>(major);
    r[4] = static_cast<std::uint8_t>(minor);
    r[5] = 23;
    for (std::size_t i = 6; i < 56; ++i)
        r[i] = 255;
    r[6] = 0x21;
    r[7] = 0x43;
    r[8] = 0xF5;
    r[56] = 1;
    for (std::size_t j = 0; j < 10; ++j)
        r[83 + j] = static_cast<std::uint8_t>(1u << (j % 8));
    r[93] = 3;
    return r;
}

inline QByteArray anlAnswer(const std::vector<std::uint8_t>& record, std::size_t length)
{
    std::vector<std::uint8_t> payload{23};
    payload.insert(payload.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
    return framed(payload);
}

// Terminal t's record as the program writes it: internal forwarding to
// terminal index (t + 1) % 8 after 5 rings, PIN "1234".
inline std::vector<std::uint8_t> egRecord(int t)
{
    const auto ziel = static_cast<std::uint8_t>((t + 1) % 8);
    std::vector<std::uint8_t> r(25, 0);
    r[0] = static_cast<std::uint8_t>(t % 5);
    r[1] = 1;
    r[2] = static_cast<std::uint8_t>(21 + ziel);
    r[3] = 1;
    r[4] = 0x21;
    r[5] = 0x43;
    for (std::size_t i = 6; i < 16; ++i)
        r[i] = 255;
    r[16] = 1;
    r[17] = static_cast<std::uint8_t>(t + 1);
    r[18] = 255;
    r[19] = 3;
    r[20] = 4;
    r[23] = static_cast<std::uint8_t>(ziel + 1);
    r[24] = 5;
    return r;
}

inline QByteArray egAnswer(int t, const std::vector<std::uint8_t>& record, std::size_t length)
{
    std::vector<std::uint8_t> payload{22, static_cast<std::uint8_t>(t)};
    payload.insert(payload.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
    return framed(payload);
}

inline QByteArray egAnswers(std::size_t length)
{
    QByteArray out;
    for (int t = 0; t < 8; ++t)
        out += egAnswer(t, egRecord(t), length);
    return out;
}

} // namespace tarvo::test
