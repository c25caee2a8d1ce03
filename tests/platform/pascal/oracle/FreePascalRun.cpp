#include "FreePascalRun.h"

#include "PascalTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pascal_test {

FreePascalRun runFreePascal(const QString& program, bool link, int runMs)
{
    FreePascalRun result;
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty()) {
        ADD_FAILURE() << "fpc not found: run scripts/setup --tests";
        return result;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return result;
    }
    const QString source = dir.filePath(QStringLiteral("p.pas"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(program.toUtf8()) < 0) {
        ADD_FAILURE() << "cannot write " << source.toStdString();
        return result;
    }
    file.close();
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.setWorkingDirectory(dir.path());
    compiler.start(fpc, {QStringLiteral("-Mdelphiunicode"), QStringLiteral("-Cr"), link ? QStringLiteral("-O1") : QStringLiteral("-s"),
                         QStringLiteral("-Fu") + testDir() + QStringLiteral("/oracle"), QStringLiteral("-FU") + dir.path(),
                         QStringLiteral("-FE") + dir.path(), source});
    if (!compiler.waitForFinished(30000)) {
        compiler.kill();
        compiler.waitForFinished(5000);
        ADD_FAILURE() << "fpc did not finish within 30 s";
        return result;
    }
    result.messages = QString::fromLocal8Bit(compiler.readAll());
    result.compiled = compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0;
    if (!link || !result.compiled)
        return result;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir.path());
    run.start(dir.filePath(QStringLiteral("p")), {});
    if (!run.waitForFinished(runMs)) {
        run.kill();
        run.waitForFinished(5000);
        ADD_FAILURE() << "the compiled program did not finish within " << runMs / 1000 << " s";
        return result;
    }
    result.output = QString::fromUtf8(run.readAllStandardOutput());
    result.ran = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    return result;
}

} // namespace pascal_test
