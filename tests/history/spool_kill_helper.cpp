// A monitor's history writer alone, for a test to kill with SIGKILL at any
// moment: writes numbered calls from FIRST on, one per millisecond, through
// the spool in FOLDER into a store, and prints "added N" once add() has
// returned for call N.
//   spool_kill_helper FOLDER FIRST file   the store is a FileCallStore in FOLDER
//   spool_kill_helper FOLDER FIRST hang   the store never returns from a write
#include "file_call_store.h"
#include "history_records.h"
#include "history_writer.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTimer>
#include <cstdio>

using namespace tarvo;

namespace {

// A server that took the connection and then went silent.
class HangingStore final : public CallStore {
public:
    bool store(const QList<CallRecord>&, QString*) override
    {
        QSemaphore never;
        never.acquire();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString folder = args[1];
    qint64 next = args[2].toLongLong();
    const bool hang = args[3] == QLatin1String("hang");
    HistoryWriter writer(folder, [folder, hang](QString*) -> std::unique_ptr<CallStore> {
        if (hang)
            return std::make_unique<HangingStore>();
        return std::make_unique<FileCallStore>(folder);
    });
    writer.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        writer.add(numberedCall(next));
        std::printf("added %lld\n", static_cast<long long>(next));
        std::fflush(stdout);
        ++next;
    });
    timer.start(1);
    return app.exec();
}
