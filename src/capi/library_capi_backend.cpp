#include "library_capi_backend.h"

#include <QByteArray>

// Only for the types of the entry points: the library itself is loaded at
// run time.
#include <capi20.h>
#include <capi_debug.h>

#include <cstdio>
#include <type_traits>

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

LibCapiBackend::LibCapiBackend(CapiTrace trace, const QString& fileName)
    : m_trace(std::move(trace))
    , m_library(fileName, QStringLiteral("Paket libcapi20-3"))
{
}

LibCapiBackend::~LibCapiBackend()
{
    if (g_trace == &m_trace)
        g_trace = nullptr;
}

bool LibCapiBackend::load()
{
    // A table that disagrees with the library's headers would call it wrongly.
    static_assert(std::is_same_v<decltype(m_capi.registerApplication), decltype(&capi20_register)>);
    static_assert(std::is_same_v<decltype(m_capi.release), decltype(&capi20_release)>);
    static_assert(std::is_same_v<decltype(m_capi.putMessage), decltype(&capi20_put_message)>);
    static_assert(std::is_same_v<decltype(m_capi.getMessage), decltype(&capi20_get_message)>);
    static_assert(std::is_same_v<decltype(m_capi.registerDebugPrint), decltype(&register_dbg_vprintf)>);
    if (m_loaded)
        return true;
    m_loaded = m_library.load() && m_library.resolve("capi20_register", m_capi.registerApplication)
        && m_library.resolve("capi20_release", m_capi.release)
        && m_library.resolve("capi20_put_message", m_capi.putMessage)
        && m_library.resolve("capi20_get_message", m_capi.getMessage)
        && m_library.resolve("register_dbg_vprintf", m_capi.registerDebugPrint);
    if (!m_loaded && m_trace)
        m_trace(m_library.problem() + QLatin1Char(' ') + m_library.loaderError());
    return m_loaded;
}

unsigned LibCapiBackend::capiRegister(const CapiRegistration& registration, unsigned& applId)
{
    if (!load())
        return capi::kNotInstalled;
    // Before the first call: the library reports while it looks for drivers.
    g_trace = &m_trace;
    m_capi.registerDebugPrint(traceLine);
    // libcapi20 sizes its message buffer itself.
    return m_capi.registerApplication(registration.maxLogicalConnection, registration.maxBDataBlocks,
                                      registration.maxBDataLen, &applId);
}

unsigned LibCapiBackend::putMessage(unsigned applId, std::span<const std::uint8_t> message)
{
    if (!m_loaded)
        return capi::kIllegalApplication;
    return capi::putCopy(message, [this, applId](unsigned char* copy) { return m_capi.putMessage(applId, copy); });
}

unsigned LibCapiBackend::getMessage(unsigned applId, std::span<const std::uint8_t>& message)
{
    message = {};
    if (!m_loaded)
        return capi::kIllegalApplication;
    unsigned char* buffer = nullptr;
    const unsigned result = m_capi.getMessage(applId, &buffer);
    return capi::takeFetched(result, buffer, message);
}

unsigned LibCapiBackend::release(unsigned applId)
{
    return m_loaded ? m_capi.release(applId) : capi::kIllegalApplication;
}

} // namespace tarvo
