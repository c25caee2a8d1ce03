#pragma once
// Python's standard modules as the outside reader of the texts and files the script classes write.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace outside_reader {

// Runs /usr/bin/python3 -c Program with Arguments and Input on its standard input; its standard output
// (trimmed), or "python failed: ..." when it does not end within ten seconds or ends with an error.
inline QString runPython(const QString& Program, const QStringList& Arguments = {}, const QByteArray& Input = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Program} + Arguments);
    if (!python.waitForStarted(10000))
        return QStringLiteral("python failed: not started");
    python.write(Input);
    python.closeWriteChannel();
    if (!python.waitForFinished(10000)) {
        python.kill();
        python.waitForFinished(2000);
        return QStringLiteral("python failed: no end");
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace outside_reader
