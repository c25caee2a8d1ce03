#pragma once
// The built program started as a user starts it, in a program folder of the test's own.
//
// ProgramFolder: a temporary folder holding copies (never links: the program folder follows the
// executable's real path) of the built executable and the helper programs in their folders, the data folder
// "Settings/" with a copy of the delivered database (mode 0600) unless asked otherwise, and a private
// runtime folder (XDG_RUNTIME_DIR: the single-instance lock and the embedded engine's lock folder).
//
// ProgramRun: one start of the program in that folder on the offscreen platform, its standard error
// captured. Stopped by SIGTERM (or SIGKILL); one still running when the object goes is killed. Read the
// database only after every run on it has ended (an embedded attachment locks the file).

#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace appbin_tests {

class ProgramFolder {
public:
    explicit ProgramFolder(bool withDatabase = true);
    QString path() const { return FDir.file(QStringLiteral("program")); }
    QString program() const;
    QString database() const { return path() + QStringLiteral("/Settings/KORVANIS.FDB"); }
    QString runtimeFolder() const { return FDir.file(QStringLiteral("runtime")); }
    // The test's own folder that holds the program folder and the runtime folder.
    QString workFolder() const { return FDir.path(); }
    // Puts a copy of the delivered database (without forced writes) into place as a whole: written under
    // another name, then renamed.
    void provideDatabase() const;

private:
    testing_support::TempDir FDir;
};

class ProgramRun {
public:
    // Starts the program of folder with arguments; extra variables join its environment. A launcher (a program
    // and its arguments that end by running the program in their own process, e.g. setpriv) starts it.
    ProgramRun(const ProgramFolder& folder, const QStringList& arguments = {},
               const QProcessEnvironment& extra = QProcessEnvironment(), const QStringList& launcher = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return FStarted; }
    qint64 pid() const { return FPid; }
    bool running() const { return FProcess.state() != QProcess::NotRunning; }
    // True once the program holds file open (for the database: it has connected); false when it ended
    // or ms passed first.
    bool waitUntilOpen(const QString& file, int ms = 20000);
    // True once the program holds database open and has then sat idle (every thread asleep, no processor
    // time used) for half a second: its start-up has finished. False when it ended or ms passed first.
    bool waitUntilIdle(const QString& database, int ms = 30000);
    // True when the program ended within ms.
    bool waitForEnd(int ms = 20000);
    // The exit code of a normal end; -1 while running or after a crash or a signal.
    int exitCode() const;
    void terminate(); // SIGTERM
    void kill();      // SIGKILL
    // Standard error so far.
    QString standardError();
    // True once standard error holds text; false when the program ended or ms passed first.
    bool waitForError(const QString& text, int ms = 20000);

private:
    QProcess FProcess;
    QByteArray FError;
    qint64 FPid = 0;
    bool FStarted = false;
};

// A launcher for ProgramRun that gives the program a /tmp of its own: an empty tmpfs (mode 1777) in a mount namespace
// of its own (root only), so that what the program makes there (its lock folders when it has no runtime folder of
// its own) vanishes with it and the real /tmp is never touched. The test's folder Keep stays visible at its path.
// Prepare, fixed shell commands of the test, runs in that /tmp before the program starts (e.g. to make a folder
// there as another account).
QStringList privateTmpLauncher(const QString& Keep, const QString& Prepare = QString());

// The column lines of table as isql-fb's SHOW TABLE prints them.
QString showTable(const QString& database, const QString& table);

} // namespace appbin_tests
