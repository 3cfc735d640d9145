#pragma once

#include "capi_backend.h"
#include "capi_library.h"

#include <cstdarg>

namespace tarvo {

// The CAPI 2.0 library of Linux, libcapi20, loaded when first asked to
// register, so a machine without it starts all the same (unavailableReason()
// says why the card is not used). Its own chatter goes to the trace instead
// of standard error.
class LibCapiBackend final : public CapiBackend {
public:
    // The soname of Debian's libcapi20-3.
    static constexpr auto kFileName = "libcapi20.so.3";

    // fileName: the library to load; only tests name another.
    explicit LibCapiBackend(CapiTrace trace, const QString& fileName = QString::fromLatin1(kFileName));
    ~LibCapiBackend() override;

    unsigned capiRegister(const CapiRegistration& registration, unsigned& applId) override;
    unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message) override;
    unsigned getMessage(unsigned applId, std::span<const std::uint8_t>& message) override;
    unsigned release(unsigned applId) override;
    QString unavailableReason() const override { return m_library.problem(); }

private:
    // The library's entry points the backend calls, as capi20.h and
    // capi_debug.h declare them.
    struct Functions {
        using DebugPrint = int (*)(const char* file, int line, const char* function, const char* format,
                                   va_list arguments);
        unsigned (*registerApplication)(unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                        unsigned maxBDataLen, unsigned* applId) = nullptr;
        unsigned (*release)(unsigned applId) = nullptr;
        unsigned (*putMessage)(unsigned applId, unsigned char* message) = nullptr;
        unsigned (*getMessage)(unsigned applId, unsigned char** buffer) = nullptr;
        void (*registerDebugPrint)(DebugPrint print) = nullptr;
    };

    // Loads the library and resolves every entry point, once it is there.
    bool load();

    CapiTrace m_trace;
    CapiLibrary m_library;
    Functions m_capi;
    bool m_loaded = false;
};

} // namespace tarvo
