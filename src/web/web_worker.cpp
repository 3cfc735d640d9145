#include "web_worker.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tarvo {

void startWebWorker(QThread& thread)
{
#ifdef Q_OS_LINUX
    // Run by the new thread itself: Linux sets the niceness of one thread by its id.
    QObject::connect(&thread, &QThread::started, [] { setpriority(PRIO_PROCESS, gettid(), 10); });
#endif
    thread.start();
}

} // namespace tarvo
