/*
 * Picks the platform's CAPI backend: the Windows DLL, or elsewhere a simulated card on the socket
 * named by TARVO_CAPI_SOCKET, otherwise libcapi20.
 */
#include "capi_backend.h"

#ifdef Q_OS_WIN
#include "dll_capi_backend.h"
#else
#include "library_capi_backend.h"
#include "socket_capi_backend.h"
#endif

namespace tarvo {

std::unique_ptr<CapiBackend> makeCapiBackend(const CapiTrace& trace)
{
#ifdef Q_OS_WIN
    Q_UNUSED(trace);
    return std::make_unique<DllCapiBackend>();
#else
    const QString socket = qEnvironmentVariable("TARVO_CAPI_SOCKET");
    if (!socket.isEmpty())
        return std::make_unique<SocketCapiBackend>(socket);
    return std::make_unique<LibCapiBackend>(trace);
#endif
}

} // namespace tarvo
