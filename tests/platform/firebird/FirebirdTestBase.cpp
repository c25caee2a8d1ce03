#include "FirebirdTestBase.h"

#include "Exceptions.h"

#include <QMutex>
#include <atomic>
#include <thread>

void FirebirdTest::expectUnitsOnTwoThreadsWhole(const std::function<UnitOfWork(int threadNo)>& makeWorker)
{
    create({QStringLiteral("CREATE TABLE UNITS (THREADNO INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                           "PRIMARY KEY (THREADNO, SEQ))")});
    conn->transaction->Commit();
    std::atomic<int> failures{0};
    QStringList errors;
    QMutex errorLock;
    auto run = [&](int threadNo) {
        try {
            const UnitOfWork unit = makeWorker(threadNo);
            for (int i = 0; i < kUnits; ++i) {
                db::FirebirdGuard guard(*conn->database);
                if (!conn->transaction->Active())
                    conn->transaction->StartTransaction();
                if (!unit(i))
                    ++failures;
                conn->transaction->CommitRetaining();
            }
        } catch (const std::exception& e) {
            QMutexLocker guard(&errorLock);
            errors << ExceptionMessage(e);
        }
    };
    std::thread a(run, 1), b(run, 2);
    a.join();
    b.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(failures.load(), 0);

    testing_support::FirebirdConnection check(path);
    for (int threadNo : {1, 2}) {
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM UNITS WHERE THREADNO = %1 "
                                              "AND SEQ BETWEEN 0 AND %2").arg(threadNo).arg(kUnits - 1)),
                  QVariant(kUnits));
    }
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM UNITS")), QVariant(2 * kUnits));
}
