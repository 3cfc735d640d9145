#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tarvo {

// CAPI 2.0 result codes the program itself produces.
namespace capi {
inline constexpr unsigned kOk = 0;
inline constexpr unsigned kNotInstalled = 0x1009;
inline constexpr unsigned kIllegalApplication = 0x1101;
inline constexpr unsigned kQueueEmpty = 0x1104;
inline constexpr unsigned kOsResourceError = 0x1108;

// What a CAPI library's CAPI_GET_MESSAGE handed out: a whole message, whose
// header says how long it is; an empty queue where it gave no buffer.
inline unsigned takeFetched(unsigned result, const void* buffer, std::span<const std::uint8_t>& message)
{
    message = {};
    if (result != kOk)
        return result;
    if (!buffer)
        return kQueueEmpty;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    message = {bytes, static_cast<std::size_t>(bytes[0] | bytes[1] << 8)};
    return kOk;
}

// CAPI_PUT_MESSAGE of the libraries takes a writable buffer.
template <typename Put>
unsigned putCopy(std::span<const std::uint8_t> message, Put&& put)
{
    std::vector<std::uint8_t> copy(message.begin(), message.end());
    return put(copy.data());
}
} // namespace capi

// What CAPI_REGISTER is asked for.
struct CapiRegistration {
    unsigned messageBufferSize = 3072;
    unsigned maxLogicalConnection = 2;
    unsigned maxBDataBlocks = 7;
    unsigned maxBDataLen = 2048;
};

// The four CAPI 2.0 operations the card listener uses. Results are 0 for
// success, else a CAPI error code.
class CapiBackend {
public:
    virtual ~CapiBackend() = default;

    virtual unsigned capiRegister(const CapiRegistration& registration, unsigned& applId) = 0;
    virtual unsigned putMessage(unsigned applId, std::span<const std::uint8_t> message) = 0;
    // The next message, without waiting. It stays valid until the next call;
    // its size is what arrived, which a well-formed header never exceeds.
    virtual unsigned getMessage(unsigned applId, std::span<const std::uint8_t>& message) = 0;
    virtual unsigned release(unsigned applId) = 0;

    // Why the card is gone for good (its peer vanished or spoke nonsense);
    // empty while it may still work.
    virtual QString lostReason() const { return {}; }

    // Why no card can be reached on this machine at all (its CAPI library
    // is missing or incomplete), as one German sentence; empty where a
    // card may merely be absent.
    virtual QString unavailableReason() const { return {}; }
};

// Receives the lines a CAPI library writes about itself.
using CapiTrace = std::function<void(const QString& line)>;

// The backend for this machine: the simulated card when TARVO_CAPI_SOCKET
// names a socket, else the platform's CAPI library, loaded when the card
// first registers.
std::unique_ptr<CapiBackend> makeCapiBackend(const CapiTrace& trace);

} // namespace tarvo
