#include "FirebirdTestBase.h"

#include "Exceptions.h"

#include <QMutex>
#include <atomic>
#include <thread>

namespace testing_support {

QStringList runUnitsOnTwoThreads(FirebirdConnection& connection, int units,
                                 const std::function<UnitOfWork(int threadNo)>& makeWorker, int& failures)
{
    std::atomic<int> failed{0};
    QStringList errors;
    QMutex errorLock;
    auto run = [&](int threadNo) {
        try {
            const UnitOfWork unit = makeWorker(threadNo);
            for (int i = 0; i < units; ++i) {
                db::FirebirdGuard guard(*connection.database);
                if (!connection.transaction->Active())
                    connection.transaction->StartTransaction();
                if (!unit(i))
                    ++failed;
                connection.transaction->CommitRetaining();
            }
        } catch (const std::exception& e) {
            QMutexLocker guard(&errorLock);
            errors << ExceptionMessage(e);
        }
    };
    std::thread a(run, 1), b(run, 2);
    a.join();
    b.join();
    failures = failed.load();
    return errors;
}

} // namespace testing_support
