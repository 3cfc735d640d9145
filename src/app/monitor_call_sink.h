#pragma once

#include "capi_listener.h"
#include "monitor.h"

namespace tarvo {

// Hands the ISDN card's calls to the call monitor: its line lamps, the
// callers waiting for their incoming line calls, and its event list.
class MonitorCallSink final : public CapiCallSink {
public:
    explicit MonitorCallSink(Monitor& monitor) : m_monitor(monitor) {}

    void alert_start() override { m_monitor.diagnose().alert_start(); }
    void alert_stop() override { m_monitor.diagnose().alert_stop(); }
    void callOffered(std::uint32_t plci, const QString& caller) override { m_monitor.cardCallOffered(plci, caller); }
    void callEnded(std::uint32_t plci) override { m_monitor.cardCallEnded(plci); }
    void addEvent(const QString& line) override { m_monitor.events().add(line); }

private:
    Monitor& m_monitor;
};

} // namespace tarvo
