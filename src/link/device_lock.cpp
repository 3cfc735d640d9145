#include "device_lock.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#endif

namespace tarvo {

bool lockDevice(qintptr handle)
{
#ifdef Q_OS_UNIX
    // flock, as other serial programs use it: it goes with the descriptor,
    // so a crashed program leaves no stale lock behind.
    int result = 0;
    do
        result = ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Only a lock someone else holds says the device is taken; a file
    // system that cannot lock at all is no reason to refuse the port.
    return result == 0 || errno != EWOULDBLOCK;
#else
    // Windows opens a COM port for one program only anyway.
    Q_UNUSED(handle);
    return true;
#endif
}

} // namespace tarvo
