#include "FakeSqlServerGateway.h"

#include "DBTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <thread>

namespace testing_support {

void FakeSqlServerGateway::noteGuard()
{
    bool free = false;
    std::thread([&] {
        free = FLock.try_lock();
        if (free)
            FLock.unlock();
    }).join();
    if (free)
        ++UnguardedCalls;
}

void FakeSqlServerGateway::Connect(const QStringList& Params)
{
    noteGuard();
    Connects << Params;
    if (!ConnectError.isEmpty())
        throw EDatabaseError(ConnectError);
}

QList<QVariantList> FakeSqlServerGateway::Query(const QString& Sql, const QVariantList& Values)
{
    noteGuard();
    Statements << Sql;
    BoundValues << Values;
    if (!FailingText.isEmpty() && Sql.contains(FailingText))
        throw EDatabaseError(FailingMessage);
    if (Sql.contains(QLatin1String("SYS.DATABASES"), Qt::CaseInsensitive)) {
        const QString name = Values.isEmpty() ? QString() : Values.first().toString();
        if (ExistingDatabases.contains(name))
            return {QVariantList{name, 5}};
        return {};
    }
    if (Sql.startsWith(QLatin1String("RESTORE FILELISTONLY")))
        return FileListRows;
    if (!Sql.contains(QLatin1String("differential_base_lsn")) || LsnAnswers.isEmpty())
        return {};
    const std::optional<QString> answer = LsnAnswers.at(std::min(FNextAnswer++, LsnAnswers.size() - 1));
    if (!answer)
        return {};
    return {QVariantList{*answer}};
}

void FakeSqlServerGateway::Execute(const QString& Sql)
{
    noteGuard();
    Statements << Sql;
    BoundValues << QVariantList();
    if (!FailingText.isEmpty() && Sql.contains(FailingText))
        throw EDatabaseError(FailingMessage);
    static const QRegularExpression disk(QStringLiteral("TO DISK=N'((?:[^']|'')*)'"));
    const QRegularExpressionMatch match = disk.match(Sql);
    if (!match.hasMatch())
        return;
    const QString path = match.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
    QFile file(path);
    if (!QFileInfo(QFileInfo(path).path()).isDir() || !file.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Cannot open backup device '%1'. Operating system error 3(The system "
                                            "cannot find the path specified.).")
                                 .arg(path));
    file.write("yedek: " + Sql.toUtf8());
}

} // namespace testing_support
