// Opening files and addresses with the desktop, printing through lp, and waiting while the calling thread's
// events are served.

#include "Shell.h"

#include "ProcessRunner.h"
#include "SysUtils.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>

namespace {

bool shellStartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}

// Hands a document, folder or address to the desktop's opener.
bool shellOpenWithDesktop(const QString& target)
{
    return shellStartDetached(QStringLiteral("xdg-open"), {target});
}

bool shellIsAddress(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

// An executable file that the system can run itself (a binary or a script with "#!"); other files
// with the executable bit (as on FAT drives) are documents.
bool shellIsRunnable(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7F" "ELF", 4) || head.startsWith("#!");
}

} // namespace

namespace qo {

bool OpenWithDesktop(const QString& Target)
{
    return shellOpenWithDesktop(Target);
}

bool OpenWithDesktopChecked(const QString& Target, int AnswerMs)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    os::ProcessRunner runner;
    os::ProcessOptions options;
    options.discardOutput = true;
    if (!runner.start(opener, {Target}, options))
        return false;
    if (!runner.waitFor(AnswerMs)) {
        runner.release();
        return true;
    }
    return runner.outcome() == os::ProcessRunner::Outcome::Finished && runner.exitCode() == 0;
}

bool ShellCommand(const QString& FileName, const QString& Params, QString& Program, QStringList& Arguments)
{
    Program.clear();
    Arguments.clear();
    if (Trim(FileName).isEmpty())
        return false;
    auto desktop = [&](const QString& target) {
        Program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        Arguments = {target};
        return !Program.isEmpty();
    };
    const QFileInfo info(FileName);
    if (info.exists()) {
        if (!shellIsRunnable(info))
            return desktop(info.absoluteFilePath());
        Program = info.absoluteFilePath();
    } else if (shellIsAddress(FileName)) {
        return desktop(FileName);
    } else if (!FileName.contains(u'/')) {
        Program = QStandardPaths::findExecutable(FileName);
    }
    if (Program.isEmpty())
        return false;
    Arguments = QProcess::splitCommand(Params);
    return true;
}

bool ShellExec(const QString& FileName, const QString& Params)
{
    QString program;
    QStringList arguments;
    return ShellCommand(FileName, Params, program, arguments) && shellStartDetached(program, arguments);
}

int SpoolFile(const QString& FileName, const QString& PrinterName)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return ENOENT;
    QStringList arguments;
    if (!PrinterName.isEmpty())
        arguments.append(QStringLiteral("-d") + PrinterName); // one argument: a name never reads as an option
    arguments.append(info.absoluteFilePath());
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments);
    if (!lp.waitForStarted())
        return ENOENT;
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished();
        return ETIMEDOUT;
    }
    if (lp.exitStatus() != QProcess::NormalExit)
        return EIO;
    return lp.exitCode();
}

void QoDelay(int MSec)
{
    if (MSec < 0)
        return;
    QEventLoop loop; // gives a thread without an event dispatcher one, so its posted events are served
    QElapsedTimer clock;
    clock.start();
    do {
        QTimer wake; // ends a round's wait when no event arrives within a second
        wake.setSingleShot(true);
        wake.start(1000);
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (clock.elapsed() <= MSec);
}

} // namespace qo
