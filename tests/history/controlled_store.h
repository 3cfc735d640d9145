#pragma once

#include "call_store.h"
#include "store_worker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <memory>

namespace tarvo {

// Stands in for a store that is down, slow or working, as a test switches
// it; the SQLite and PostgreSQL stores are tested against a real file and
// a real server. Shared by the test and every store the writer's factory
// makes, on whatever thread.
struct StoreControl {
    mutable QMutex mutex;
    QList<CallRecord> stored;  // every record taken, repeats included
    int attempts = 0;          // calls of store()
    int opens = 0;             // calls of the factory
    int alive = 0;             // stores made and not yet destroyed
    bool refuses = false;      // store() fails
    bool cannotOpen = false;   // the factory fails
    bool blocks = false;       // store() waits for `gate`
    QSemaphore entered;        // released when a blocking store() begins
    QSemaphore gate;

    QList<CallRecord> storedRecords() const
    {
        QMutexLocker lock(&mutex);
        return stored;
    }
    int attemptCount() const
    {
        QMutexLocker lock(&mutex);
        return attempts;
    }
    int openCount() const
    {
        QMutexLocker lock(&mutex);
        return opens;
    }
    int aliveCount() const
    {
        QMutexLocker lock(&mutex);
        return alive;
    }
    void set(bool StoreControl::*flag, bool value)
    {
        QMutexLocker lock(&mutex);
        this->*flag = value;
    }
};

class ControlledStore final : public CallStore {
public:
    explicit ControlledStore(std::shared_ptr<StoreControl> control) : m_control(std::move(control))
    {
        QMutexLocker lock(&m_control->mutex);
        ++m_control->alive;
    }
    ~ControlledStore() override
    {
        QMutexLocker lock(&m_control->mutex);
        --m_control->alive;
    }

    bool store(const QList<CallRecord>& records, QString* problem) override
    {
        bool blocks = false;
        {
            QMutexLocker lock(&m_control->mutex);
            ++m_control->attempts;
            blocks = m_control->blocks;
        }
        if (blocks) {
            m_control->entered.release();
            m_control->gate.acquire();
        }
        QMutexLocker lock(&m_control->mutex);
        if (m_control->refuses) {
            *problem = QStringLiteral("Server antwortet nicht");
            return false;
        }
        m_control->stored += records;
        return true;
    }

    static CallStoreFactory factory(std::shared_ptr<StoreControl> control)
    {
        return [control](QString* problem) -> std::unique_ptr<CallStore> {
            QMutexLocker lock(&control->mutex);
            ++control->opens;
            if (control->cannotOpen) {
                *problem = QStringLiteral("Verbindung abgelehnt");
                return nullptr;
            }
            lock.unlock();
            return std::make_unique<ControlledStore>(control);
        };
    }

private:
    std::shared_ptr<StoreControl> m_control;
};

} // namespace tarvo
