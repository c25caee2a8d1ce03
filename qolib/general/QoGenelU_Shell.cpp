// Shell, processes and waiting: the general component's methods over the opener, the printer and the wait of
// platform/os (Shell.h), and counting running programs from /proc.

#include "QoGenelSystem.h"
#include "QoGenelU.h"

#include "DataSet.h"

#include "Classes.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

QString withoutExe(const QString& name)
{
    return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// The file name of a path; arguments may carry Windows paths, so "\" separates there too.
QString fileNameOf(const QString& path, bool argument)
{
    qsizetype cut = path.lastIndexOf(u'/');
    if (argument)
        cut = std::max(cut, path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isInterpreter(const QString& name)
{
    static const QRegularExpression interpreters(QStringLiteral(
        "^(sh|bash|dash|zsh|ksh|mksh|python[0-9.]*|perl[0-9.]*|ruby[0-9.]*|node|nodejs|php[0-9.]*|"
        "wine|wine64|wine-preloader|wine64-preloader|mono)$"));
    return interpreters.match(name).hasMatch();
}

// The names a process answers to: its executable's file name (argv[0] when the executable cannot be
// read), and the script's name when that executable is an interpreter. Never /proc/<pid>/comm, which
// is cut at 15 characters.
QStringList processNames(const QString& pidDir)
{
    QStringList arguments;
    QFile cmdline(pidDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray raw = cmdline.readAll();
        for (const QByteArray& argument : raw.split('\0'))
            arguments.append(QString::fromLocal8Bit(argument));
        if (!raw.isEmpty() && raw.endsWith('\0'))
            arguments.removeLast();
    }
    QString executable;
    char target[PATH_MAX];
    const ssize_t length = readlink(QFile::encodeName(pidDir + QStringLiteral("/exe")).constData(), target, sizeof(target));
    if (length > 0) {
        executable = fileNameOf(QFile::decodeName(QByteArray(target, int(length))), false);
        if (executable.endsWith(QStringLiteral(" (deleted)")))
            executable.chop(10);
    } else if (!arguments.isEmpty()) {
        executable = fileNameOf(arguments.first(), true);
    }
    QStringList names;
    if (executable.isEmpty())
        return names;
    names.append(executable);
    if (isInterpreter(executable) && arguments.size() > 1)
        names.append(fileNameOf(arguments.at(1), true));
    return names;
}

} // namespace

namespace qo {

void WebTo(const QString& Adress)
{
    qo::OpenWithDesktop(Adress);
}

void MailTo(const QString& Adress)
{
    qo::OpenWithDesktop(QStringLiteral("mailto:") + Adress);
}

bool RunCHMFile(const QString& ChmFile, QWidget* ActiveForm, const TStringList* ChmFormList)
{
    QString topic;
    if (ActiveForm && ChmFormList)
        topic = ChmFormList->Values(QString::fromLatin1(ActiveForm->metaObject()->className()));
    if (topic.isEmpty())
        return ShellExec(ChmFile, QString());
    return qo::OpenWithDesktop(ChmFile + QStringLiteral("::/") + topic);
}

int CalisanProgramSay(const QString& ExeName)
{
    const QString wanted = withoutExe(ExeName);
    if (wanted.isEmpty())
        return 0;
    const QDir proc(QStringLiteral("/proc"));
    int count = 0;
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        if (entry.toLongLong(&numeric) <= 0 || !numeric)
            continue;
        for (const QString& name : processNames(proc.filePath(entry))) {
            if (SameText(withoutExe(name), wanted)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int GetTerServExeCount()
{
    return 0;
}

bool IsRemoteSession()
{
    if (!qEnvironmentVariableIsEmpty("SSH_CONNECTION") || !qEnvironmentVariableIsEmpty("SSH_CLIENT"))
        return true;
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString host = display.left(std::max<qsizetype>(display.lastIndexOf(u':'), 0));
    return !host.isEmpty() && host != QStringLiteral("unix");
}

} // namespace qo

// ---------------------------------------------------------------- the methods

bool TQoGenelCmp::ShellExec(const QString& FileName, const QString& Params) const
{
    return qo::ShellExec(FileName, Params);
}

void TQoGenelCmp::WebTo(const QString& Adress) const
{
    qo::WebTo(Adress);
}

void TQoGenelCmp::MailTo(const QString& Adress) const
{
    qo::MailTo(Adress);
}

bool TQoGenelCmp::RunCHMFile(const QString& ChmFile, QWidget* ActiveForm, const TStringList* ChmFormList) const
{
    return qo::RunCHMFile(ChmFile, ActiveForm, ChmFormList);
}

int TQoGenelCmp::SpoolFile(const QString& FileName, const QString& PrinterName) const
{
    return qo::SpoolFile(FileName, PrinterName);
}

int TQoGenelCmp::CalisanProgramSay(const QString& ExeName) const
{
    return qo::CalisanProgramSay(ExeName);
}

int TQoGenelCmp::GetTerServExeCount() const
{
    return qo::GetTerServExeCount();
}

bool TQoGenelCmp::IsRemoteSession()
{
    return qo::IsRemoteSession();
}

void TQoGenelCmp::QoDelay(int MSec) const
{
    qo::QoDelay(MSec);
}

void TQoGenelCmp::QoAbort(QWidget* Form, TActionList* ActionList, TDataSet* Ds)
{
    if (Form)
        FFormFiltreBitir(Form, ActionList);
    if (Ds)
        while (Ds->ControlsDisabled())
            Ds->EnableControls();
    Abort();
}
