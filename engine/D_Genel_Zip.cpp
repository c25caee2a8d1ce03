// Zipping a backup: the zip engine (ZipMaster1) in this process, or the split-zip helper program for parts
// and 7-Zip; the choice between them is the same for every backup kind.

#include "D_Genel.h"

#include "Crypto.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "QoStorage.h"
#include "SysUtils.h"
#include "WriteFailure.h"
#include "ZipWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {

int zipNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// The job's zip password; raises ECryptoError for a stored text that does not decipher.
QString zipPassword(const TDataSet& Row)
{
    const QString stored = Row.FieldByName(QStringLiteral("ZIPPAROLA_ENC"))->AsString();
    return stored.isEmpty() ? QString() : DecryptFromBase64(stored);
}

// The files of a database kind's archive: Files, or SingleFile when there is no list.
QStringList filesToZip(const QStringList* Files, const QString& SingleFile)
{
    return Files ? *Files : QStringList{SingleFile};
}

} // namespace

namespace engine {

ZipProgressDetails ZipProgressDetailsOf(const archive::ZipProgress& Progress)
{
    ZipProgressDetails details;
    details.ProgType = ZipProgressType::ProgressUpdate;
    details.TotalPerCent = Progress.percent;
    details.TotalPosition = Progress.bytesDone;
    details.ItemName = Progress.itemName;
    return details;
}

} // namespace engine

void TD_Genel::CreateZipEngine()
{
    FZipEngine = std::make_shared<archive::ZipWriter>();
    ZipMaster1 = FZipEngine.get();
    ZipMaster1->setProgressHandler(
        [this](const archive::ZipProgress& Progress) { ZipMaster1Progress(this, engine::ZipProgressDetailsOf(Progress)); });
}

QString TD_Genel::SevenZipPath() const
{
    return FsAyar->StoredValue(QStringLiteral("SEVENZIPDIR")).toString();
}

bool TD_Genel::UsesSplitZipHelper(const TDataSet& Row) const
{
    return zipNumber(Row, "ZIP_PARCAMB") >= 10 || !Trim(SevenZipPath()).isEmpty();
}

void TD_Genel::ZipBackupFiles(const TDataSet& Row, const QString& ZipName, const QStringList* Files,
                              TDateTime RunTime, const QString& Target2Folder, const QString& RunFolder,
                              const QString& SingleFile)
{
    if (UsesSplitZipHelper(Row))
        YedekParcaliZiple(Row, ZipName, Files, RunTime, Target2Folder, RunFolder, SingleFile);
    else
        YedekZiple(Row, ZipName, Files, Target2Folder, RunFolder, SingleFile);
}

void TD_Genel::YedekZiple(const TDataSet& Row, const QString& ZipName, const QStringList* Files,
                          const QString& Target2Folder, const QString& RunFolder, const QString& SingleFile)
{
    ZipWithEngine(Row, ZipName, filesToZip(Files, SingleFile), Target2Folder, RunFolder, nullptr);
}

bool TD_Genel::ZipWithEngine(const TDataSet& Row, const QString& ZipName, const QStringList& Files,
                             const QString& Target2Folder, [[maybe_unused]] const QString& RunFolder,
                             const QString* Digest, const QStringList& Folders)
{
    // The list is replaced, never appended to: an archive holds only this job's files.
    ZipMaster1->clearFiles();
    for (const QString& f : Files)
        if (QFileInfo::exists(f))
            ZipMaster1->addFile(f);
    for (const QString& folder : Folders)
        if (QFileInfo(folder).isDir())
            ZipMaster1->addFolder(folder);
    ZipMaster1->setPassword(zipPassword(Row)); // an undecipherable password leaves the routine here

    ProgressBildir({QStringLiteral("CANCELTYPE=DIZINZIP")});
    bool written = false;
    QString failure;
    try {
        // A cancel token left from the previous step (the progress window repeats its cancel until the next
        // step clears the flag) is stale unless this step is cancelled too.
        if (!Cancelled())
            ZipMaster1->resetCancel();
        // The engine's stop (the program's end) cancels the archive being written.
        const engine::RunStop::Scope stop(FStop, [this] { ZipMaster1->cancel(); });
        NoteRunFile(ZipName);
        NoteRunFiles(QFileInfo(ZipName).path(), QFileInfo(ZipName).fileName() + QLatin1String(archive::ZipWriter::TemporaryInfix),
                     true);
        written = ZipMaster1->write(ZipName);
        // The archive's line in the run folder's digest list before anything counts it done.
        if (written)
            failure = WriteBackupDigest(ZipName, QFileInfo(ZipName).path());
        if (written && failure.isEmpty()) {
            MarkJobCompleted();
            if (!Digest)
                for (const QString& f : ZipMaster1->files())
                    QFile::remove(f); // the archive replaces the raw backup files
        }
    } catch (const std::exception& e) {
        failure = QStringLiteral("Zip işleminde problem meydana geldi.") + ExceptionMessage(e);
    }
    if (!failure.isEmpty()) {
        FailJob(Row, failure);
        return false;
    }
    if (!written) {
        if (Cancelled()) {
            ZipMaster1->resetCancel();
            FailJob(Row, QStringLiteral("Kullanıcı tarafından iptal edildi."), false);
        } else {
            // The code as the job logs always showed it, then what the user can act on: the file and why.
            const QString path = ZipMaster1->errorPath().isEmpty() ? ZipName : ZipMaster1->errorPath();
            FailJob(Row, QStringLiteral("Zip işleminde problem meydana geldi. Error Code:") +
                             QString::number(ZipMaster1->errorCode()) +
                             engine::WriteFailureReason(path, ZipMaster1->systemError()));
        }
        return false;
    }

    YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
    ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
    SonYedeklemeZamaniGuncelle(Row);
    if (Digest)
        ChangeMD5Guncelle(Row, *Digest);
    CopyToSecondTarget(Row, ZipName, Target2Folder, engine::SecondTargetReport::Reporting);
    FtpQueueEkle(Row, ZipName, QString());
    return true;
}
