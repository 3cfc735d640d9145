#include "capi_backend.h"

#include "dll_capi_backend.h"
#ifdef Q_OS_UNIX
#include "socket_capi_backend.h"
#endif
#ifdef TARVO_HAVE_LIBCAPI20
#include "library_capi_backend.h"
#endif

namespace tarvo {

namespace {

// Stands in for a CAPI library the program was built without.
class NoCapiBackend final : public CapiBackend {
public:
    unsigned capiRegister(const CapiRegistration&, unsigned&) override { return capi::kNotInstalled; }
    unsigned putMessage(unsigned, std::span<const std::uint8_t>) override { return capi::kIllegalApplication; }
    unsigned getMessage(unsigned, std::span<const std::uint8_t>& message) override
    {
        message = {};
        return capi::kIllegalApplication;
    }
    unsigned release(unsigned) override { return capi::kIllegalApplication; }
};

} // namespace

std::unique_ptr<CapiBackend> makeCapiBackend(const CapiTrace& trace)
{
#ifdef Q_OS_UNIX
    const QString socket = qEnvironmentVariable("TARVO_CAPI_SOCKET");
    if (!socket.isEmpty())
        return std::make_unique<SocketCapiBackend>(socket);
#endif
#if defined(Q_OS_WIN)
    Q_UNUSED(trace);
    return std::make_unique<DllCapiBackend>();
#elif defined(TARVO_HAVE_LIBCAPI20)
    return std::make_unique<LibCapiBackend>(trace);
#else
    Q_UNUSED(trace);
    return std::make_unique<NoCapiBackend>();
#endif
}

} // namespace tarvo
