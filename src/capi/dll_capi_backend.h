#pragma once

#include "capi_backend.h"
#include "capi_library.h"

// The DLL's entry points use the Windows API calling convention.
#if defined(_WIN32) && !defined(_WIN64)
#define TARVO_CAPI_CALL __stdcall
#else
#define TARVO_CAPI_CALL
#endif

namespace tarvo {

// The CAPI 2.0 DLL of Windows (capi2032.dll), loaded when first asked to
// register, so a machine without a card driver starts all the same.
class DllCapiBackend final : public CapiBackend {
public:
    DllCapiBackend();

    unsigned capiRegister(const CapiRegistration& registration, unsigned& applId) override;
    unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message) override;
    unsigned getMessage(unsigned applId, std::span<const std::uint8_t>& message) override;
    unsigned release(unsigned applId) override;
    QString unavailableReason() const override { return m_library.problem(); }

private:
    using Register = unsigned(TARVO_CAPI_CALL*)(unsigned, unsigned, unsigned, unsigned, unsigned*);
    using Release = unsigned(TARVO_CAPI_CALL*)(unsigned);
    using Put = unsigned(TARVO_CAPI_CALL*)(unsigned, void*);
    using Get = unsigned(TARVO_CAPI_CALL*)(unsigned, void**);

    bool load();

    CapiLibrary m_library;
    // Resolved by load(); m_register stays null until all are there.
    Register m_register = nullptr;
    Release m_release = nullptr;
    Put m_put = nullptr;
    Get m_get = nullptr;
};

} // namespace tarvo
