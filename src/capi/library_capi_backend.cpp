#include "library_capi_backend.h"

#include <QByteArray>

#include <capi20.h>
#include <capi_debug.h>

#include <cstdio>

namespace tarvo {

namespace {

// The library's debug hook takes no context, so the backend that set it up
// is remembered here for as long as it lives.
const CapiTrace* g_trace = nullptr;

int traceLine(const char* file, int line, const char* function, const char* format, va_list arguments)
{
    if (!g_trace || !*g_trace)
        return 0;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    (*g_trace)(QStringLiteral("capi20 %1:%2 %3: %4")
                   .arg(QString::fromLocal8Bit(file))
                   .arg(line)
                   .arg(QString::fromLocal8Bit(function), QString::fromLocal8Bit(text).trimmed()));
    return 0;
}

} // namespace

LibCapiBackend::LibCapiBackend(CapiTrace trace)
    : m_trace(std::move(trace))
{
}

LibCapiBackend::~LibCapiBackend()
{
    if (g_trace == &m_trace)
        g_trace = nullptr;
}

unsigned LibCapiBackend::capiRegister(const CapiRegistration& registration, unsigned& applId)
{
    // Before the first call: the library reports while it looks for drivers.
    g_trace = &m_trace;
    register_dbg_vprintf(traceLine);
    // libcapi20 sizes its message buffer itself.
    return capi20_register(registration.maxLogicalConnection, registration.maxBDataBlocks,
                           registration.maxBDataLen, &applId);
}

unsigned LibCapiBackend::putMessage(unsigned applId, std::span<const std::uint8_t> message)
{
    return capi::putCopy(message, [applId](unsigned char* copy) { return capi20_put_message(applId, copy); });
}

unsigned LibCapiBackend::getMessage(unsigned applId, std::span<const std::uint8_t>& message)
{
    unsigned char* buffer = nullptr;
    const unsigned result = capi20_get_message(applId, &buffer);
    return capi::takeFetched(result, buffer, message);
}

unsigned LibCapiBackend::release(unsigned applId)
{
    return capi20_release(applId);
}

} // namespace tarvo
