#pragma once
// A backup job run for tests: the data module on a copy of the delivered database, a recording application
// view, a fixed clock, pauses that only record, job rows inserted by column name, and readers of what the
// run left in the history, the upload queue and the job row.

#include "DateUtils.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "RecordingApplicationView.h"
#include "TestSupport.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

class BackupJobFixture : public ::testing::Test {
public:
    struct HistoryRow {
        int type = 0;
        QString message;
        bool operator==(const HistoryRow& other) const = default;
    };

protected:
    BackupJobFixture();
    ~BackupJobFixture() override;

    // A directory job row (BLKODU Id, automatic, no change control, no server) with Values over it; KAYNAK
    // defaults to source(), HEDEF to target(1), HEDEF2 to empty. Insert jobs before the first run.
    void addJob(const QVariantMap& Values, qint64 Id = 1);
    // A server row (BLKODU Key) of an FTP server on 127.0.0.1:Port for User and Password (ciphered), passive,
    // uploading into the job's own folder, with Values over it.
    void addFtpServer(qint64 Key, int Port, const QString& User, const QString& Password, const QVariantMap& Values = {});
    // Runs Yedekle on job Id as the worker does: the module connects at the first run, the job list is read
    // afresh each time.
    void run(qint64 Id = 1);
    // The worker's job list (the module connected), positioned on job Id.
    TDataSet& job(qint64 Id = 1);

    // The history of job Id in the order written.
    QList<HistoryRow> history(qint64 Id = 1);
    // One column of job Id's row, or of the only queue row; QVariant() when null.
    QVariant jobValue(const QString& Column, qint64 Id = 1);
    // The queue rows as "BACKUPFILENAME|PARSEZIP_ZAMANSTR|BLYEDEKKODU|IPTAL" ("<null>" for a null stamp).
    QStringList queue();
    // The keys of the waiting queue rows (IPTAL 0), oldest first.
    QList<qint64> waitingUploads();
    // What the worker does after the jobs of a run: every waiting row uploaded, then server retention for job
    // Id (the run begun with BeginRunPass).
    void uploadAndKeepServer(qint64 Id);
    // The program started again: a new data module with the same seams, connected at the next job().
    void restartModule();

    // Folders of the test: the sources live under source(), the targets are target(1) and target(2).
    QString source(const QString& Name = QString()) const;
    QString target(int Number) const;
    // The run folder of the clock's current time (now) in target Number, with a closing "/", for job name Adi.
    QString runFolder(int Number, const QString& Adi) const;
    // Writes a file (its folders made), returns its path.
    QString put(const QString& Path, const QByteArray& Bytes = "içerik");
    // The paths the digest list (SHA256SUMS) of Folder names, in its order; none without a list.
    static QStringList digestListPaths(const QString& Folder);
    // Whether `sha256sum -c --strict SHA256SUMS` run in Folder passes (a list there naming at least one file);
    // Output gets what it said.
    static bool digestListChecks(const QString& Folder, QString* Output = nullptr);
    // What is wrong with the digest lists below Root: a list that `sha256sum -c` fails, a file (other than a list)
    // that no list in its folder or a folder above it (up to Root) names by its path below that folder. Empty when
    // nothing is.
    static QString digestListProblems(const QString& Root);
    // The program's own output, "" when it could not run.
    static QString runProgram(const QString& Program, const QStringList& Arguments, int* ExitCode = nullptr);

    // What the progress window would see: the error flag and text of the error pair.
    bool errorPairSent() { return view.Progress().Progress_Hata(); }
    QString errorText() { return view.Progress().Progress_HataMesaj(); }

    TempDir dir;
    QString file;
    RecordingApplicationView view;
    std::unique_ptr<TD_Genel> module;
    TDateTime now = EncodeDateTime(2024, 5, 17, 14, 30, 0, 0); // the run time of the jobs: "2024_05_17_14_30"
    QList<int> pauses;

private:
    bool FConnected = false;
};

// Lets GoogleTest print history rows readably.
inline void PrintTo(const BackupJobFixture::HistoryRow& Row, std::ostream* Os)
{
    *Os << "{" << Row.type << ", \"" << Row.message.toStdString() << "\"}";
}

} // namespace testing_support
