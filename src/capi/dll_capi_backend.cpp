#include "dll_capi_backend.h"


namespace tarvo {

DllCapiBackend::DllCapiBackend()
    : m_library(QStringLiteral("capi2032"))
{
}

bool DllCapiBackend::load()
{
    if (m_register)
        return true;
    if (!m_library.load())
        return false;
    m_register = reinterpret_cast<Register>(m_library.resolve("CAPI_REGISTER"));
    m_release = reinterpret_cast<Release>(m_library.resolve("CAPI_RELEASE"));
    m_put = reinterpret_cast<Put>(m_library.resolve("CAPI_PUT_MESSAGE"));
    m_get = reinterpret_cast<Get>(m_library.resolve("CAPI_GET_MESSAGE"));
    if (m_register && m_release && m_put && m_get)
        return true;
    m_register = nullptr;
    return false;
}

unsigned DllCapiBackend::capiRegister(const CapiRegistration& registration, unsigned& applId)
{
    if (!load())
        return capi::kNotInstalled;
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
