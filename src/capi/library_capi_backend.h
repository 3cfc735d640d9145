#pragma once

#include "capi_backend.h"

namespace tarvo {

// The platform's CAPI 2.0 library: libcapi20 on Linux. Its own chatter goes
// to the trace instead of standard error.
class LibCapiBackend final : public CapiBackend {
public:
    explicit LibCapiBackend(CapiTrace trace);
    ~LibCapiBackend() override;

    unsigned capiRegister(const CapiRegistration& registration, unsigned& applId) override;
    unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message) override;
    unsigned getMessage(unsigned applId, std::span<const std::uint8_t>& message) override;
    unsigned release(unsigned applId) override;

private:
    CapiTrace m_trace;
};

} // namespace tarvo
