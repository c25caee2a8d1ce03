#include "ProgramRun.h"

#include "FirebirdFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <optional>
#include <utility>
#include <stdexcept>
#include <sys/stat.h>

namespace appbin_tests {
namespace {

void copyExecutable(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The file a link below /proc/<pid>/fd names, as the kernel writes it (the real path).
QString realPath(const QString& file)
{
    const QFileInfo info(file);
    return QFileInfo(info.path()).canonicalFilePath() + u'/' + info.fileName();
}

// The fields of a /proc stat file after the command name (which may hold blanks): state is [0].
QList<QByteArray> statFields(const QString& file)
{
    QFile stat(file);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The process's processor time in clock ticks and whether every thread sleeps; nullopt once it is gone.
std::optional<std::pair<qint64, bool>> activity(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    const QList<QByteArray> fields = statFields(folder + QStringLiteral("/stat"));
    if (fields.size() < 13)
        return std::nullopt;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong(); // utime, stime
    bool asleep = true;
    const QStringList tasks = QDir(folder + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QList<QByteArray> taskFields = statFields(folder + QStringLiteral("/task/") + task + QStringLiteral("/stat"));
        if (!taskFields.isEmpty() && taskFields[0] != "S")
            asleep = false;
    }
    return std::make_pair(ticks, asleep);
}

} // namespace

ProgramFolder::ProgramFolder(bool withDatabase)
{
    const QString bin = QString::fromUtf8(QO_BUILD_PROGRAM_FOLDER);
    copyExecutable(QString::fromUtf8(QO_APP_PROGRAM), program());
    for (const QString& helper : QString::fromUtf8(QO_HELPER_FILES).split(u':', Qt::SkipEmptyParts))
        copyExecutable(bin + u'/' + helper, path() + u'/' + helper);
    QDir().mkpath(path() + QStringLiteral("/Settings"));
    ::mkdir(QFile::encodeName(runtimeFolder()).constData(), 0700);
    if (withDatabase)
        provideDatabase();
}

QString ProgramFolder::program() const
{
    return path() + u'/' + QFileInfo(QString::fromUtf8(QO_APP_PROGRAM)).fileName();
}

void ProgramFolder::provideDatabase() const
{
    const QString temporary = database() + QStringLiteral(".part");
    testing_support::copyWithoutForcedWrites(QString::fromUtf8(QO_DELIVERED_DATABASE), temporary);
    if (!QFile::rename(temporary, database()))
        throw std::runtime_error("cannot rename the database into place");
}

ProgramRun::ProgramRun(const ProgramFolder& folder, const QStringList& arguments, const QProcessEnvironment& extra,
                       const QStringList& launcher)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program chooses its own lock folders below the private runtime folder.
    environment.remove(QStringLiteral("FIREBIRD_LOCK"));
    environment.remove(QStringLiteral("QO_RESTART_WAITS_FOR_LOCK"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.runtimeFolder());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(extra);
    FProcess.setProcessEnvironment(environment);
    FProcess.setWorkingDirectory(folder.path());
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    if (launcher.isEmpty())
        FProcess.start(folder.program(), arguments);
    else
        FProcess.start(launcher.first(), launcher.mid(1) + QStringList{folder.program()} + arguments);
    FStarted = FProcess.waitForStarted(20000);
    FPid = FProcess.processId();
}

ProgramRun::~ProgramRun()
{
    if (running()) {
        kill();
        FProcess.waitForFinished(60000);
    }
}

bool ProgramRun::waitUntilOpen(const QString& file, int ms)
{
    const QString wanted = realPath(file);
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(FPid);
    auto isOpen = [&] {
        if (!running())
            return false;
        const QStringList entries = QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (QFile::symLinkTarget(fdFolder + u'/' + entry) == wanted)
                return true;
        return false;
    };
    testing_support::processEventsUntil([&] { return isOpen() || !running(); }, ms);
    return isOpen();
}

bool ProgramRun::waitUntilIdle(const QString& database, int ms)
{
    QElapsedTimer clock;
    clock.start();
    if (!waitUntilOpen(database, ms))
        return false;
    qint64 lastTicks = -1;
    int idlePolls = 0;
    while (idlePolls < 5) {
        const auto now = activity(FPid);
        if (!now || !running() || clock.elapsed() > ms)
            return false;
        idlePolls = now->second && now->first == lastTicks ? idlePolls + 1 : 0;
        lastTicks = now->first;
        testing_support::processEventsUntil([] { return false; }, 100);
    }
    return true;
}

bool ProgramRun::waitForEnd(int ms)
{
    return testing_support::processEventsUntil([&] { return !running(); }, ms);
}

int ProgramRun::exitCode() const
{
    if (running() || FProcess.exitStatus() != QProcess::NormalExit)
        return -1;
    return FProcess.exitCode();
}

void ProgramRun::terminate()
{
    if (running())
        ::kill(pid_t(FPid), SIGTERM);
}

void ProgramRun::kill()
{
    if (running())
        ::kill(pid_t(FPid), SIGKILL);
}

QString ProgramRun::standardError()
{
    FError += FProcess.readAllStandardError();
    return QString::fromUtf8(FError);
}

bool ProgramRun::waitForError(const QString& text, int ms)
{
    testing_support::processEventsUntil([&] { return standardError().contains(text) || !running(); }, ms);
    return standardError().contains(text);
}

QStringList privateTmpLauncher(const QString& Keep, const QString& Prepare)
{
    // A folder below /tmp is bound into the new /tmp at the same place before the new one covers the old.
    const QString script = QStringLiteral(
        "set -e\n"
        "keep=$1; shift\n"
        "mount --make-rprivate /\n"
        "case $keep in\n"
        "/tmp/*)\n"
        "  new=$(mktemp -d \"$keep/tmp-XXXXXX\")\n"
        "  mount -t tmpfs -o mode=1777 none \"$new\"\n"
        "  mkdir -p \"$new/${keep#/tmp/}\"\n"
        "  mount --bind \"$keep\" \"$new/${keep#/tmp/}\"\n"
        "  mount --move \"$new\" /tmp ;;\n"
        "*) mount -t tmpfs -o mode=1777 none /tmp ;;\n"
        "esac\n")
                           + Prepare + QStringLiteral("\nexec \"$@\"\n");
    return {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
            QStringLiteral("-c"), script, QStringLiteral("private-tmp"), QFileInfo(Keep).canonicalFilePath()};
}

QString showTable(const QString& database, const QString& table)
{
    return testing_support::runIsql(database, QStringLiteral("SHOW TABLE %1;\n").arg(table));
}

} // namespace appbin_tests
