/*
 * Drives the Windows CAPI DLL through the CapiBackend interface. load() resolves the four entry
 * points once and is triggered by capiRegister, and the other calls answer kIllegalApplication
 * until that succeeds. Outgoing messages pass through capi::putCopy and fetched ones through
 * capi::takeFetched.
 */
#include "dll_capi_backend.h"

namespace tarvo {

DllCapiBackend::DllCapiBackend()
    : m_library(QStringLiteral("capi2032.dll"), QStringLiteral("Treiber der ISDN-Karte"))
{
}

bool DllCapiBackend::load()
{
    // m_register is set only after every resolve succeeded, so it also serves as the loaded flag;
    // a failed load is tried again on the next registration.
    if (m_register)
        return true;
    Register registerApplication = nullptr;
    const bool loaded = m_library.load() && m_library.resolve("CAPI_REGISTER", registerApplication)
        && m_library.resolve("CAPI_RELEASE", m_release) && m_library.resolve("CAPI_PUT_MESSAGE", m_put)
        && m_library.resolve("CAPI_GET_MESSAGE", m_get);
    if (loaded)
        m_register = registerApplication;
    return loaded;
}

unsigned DllCapiBackend::capiRegister(const CapiRegistration& registration, unsigned& applId)
{
    if (!load())
        return capi::kNotInstalled;
    // Unlike the Linux library, the DLL takes the message buffer size as its first argument.
    return m_register(registration.messageBufferSize, registration.maxLogicalConnection, registration.maxBDataBlocks,
                      registration.maxBDataLen, &applId);
}

unsigned DllCapiBackend::putMessage(unsigned applId, std::span<const std::uint8_t> message)
{
    if (!m_register)
        return capi::kIllegalApplication;
    return capi::putCopy(message, [this, applId](std::uint8_t* copy) { return m_put(applId, copy); });
}

unsigned DllCapiBackend::getMessage(unsigned applId, std::span<const std::uint8_t>& message)
{
    // Cleared first so the caller sees an empty span on every failure path.
    message = {};
    if (!m_register)
        return capi::kIllegalApplication;
    void* buffer = nullptr;
    const unsigned result = m_get(applId, &buffer);
    return capi::takeFetched(result, buffer, message);
}

unsigned DllCapiBackend::release(unsigned applId)
{
    return m_register ? m_release(applId) : capi::kIllegalApplication;
}

} // namespace tarvo
