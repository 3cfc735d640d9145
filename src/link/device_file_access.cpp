#include "device_file_access.h"

#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvo {

bool deviceAccessDenied(const QString& path)
{
#ifdef Q_OS_UNIX
    // The effective ids decide, as they did for the open that failed.
    return ::faccessat(AT_FDCWD, path.toLocal8Bit().constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString deviceFileGroup(const QString& path)
{
    return QFileInfo(path).group();
}

bool mayBeSerialDevice(const QString& path)
{
    if (QFileInfo(path).isDir())
        return false;
#ifdef Q_OS_UNIX
    // Serial devices are terminals to the system.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
#else
    return true;
#endif
}

} // namespace tarvo
