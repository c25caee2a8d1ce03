// SQL Server jobs: the server writes a full backup into the run folder, or keeps a chain per month (one full
// backup per differential base, named after the base's log sequence number, and a differential per run).
// The statements name the files by this program's paths: the server must see the same paths.

#include "D_Genel.h"

#include "Bcd.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileCopy.h"
#include "Genel.h"
#include "SqlServerGateway.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace {

const QString kFailed = QStringLiteral("MS SQLServer yedekleme işleminde problem meydana geldi.");
const QString kDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kFirstBackup = QStringLiteral("FIRSTBACKUP");

QString msSqlText(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

int msSqlNumber(const TDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsInteger();
}

// The database's name for folders, files and the LSN query: KAYNAK, or the text after its first ":" when the
// text before it has 2 or more characters and a "." (a "server.domain:name" source).
QString databaseName(const QString& Kaynak)
{
    const qsizetype colon = Kaynak.indexOf(u':');
    if (colon >= 2 && Kaynak.left(colon).contains(u'.'))
        return Kaynak.mid(colon + 1);
    return Kaynak;
}

// BACKUP DATABASE of the database Kaynak into File: full ("... " and "WITH COMPRESSION" or nothing) or
// differential ("... WITH DIFFERENTIAL" and ",COMPRESSION" or nothing).
QString backupStatement(const QString& Kaynak, const QString& File, bool Compress, bool Differential)
{
    const QString head = QStringLiteral("BACKUP DATABASE ") + engine::SqlServerBracketed(Kaynak) +
                         QStringLiteral(" TO DISK=") + engine::SqlServerNString(File);
    if (Differential)
        return head + QStringLiteral(" WITH DIFFERENTIAL") + (Compress ? QStringLiteral(",COMPRESSION") : QString());
    return head + u' ' + (Compress ? QStringLiteral("WITH COMPRESSION") : QString());
}

// The database's differential base LSN as its exact digits; FIRSTBACKUP without a row or a value.
QString readLsn(engine::SqlServerGateway& Server, const QString& Name)
{
    const QList<QVariantList> rows =
        Server.Query(QStringLiteral("SELECT differential_base_lsn FROM sys.master_files WHERE database_id=DB_ID(") +
                     engine::SqlServerNString(Name) + QStringLiteral(") AND TYPE=0"));
    if (rows.isEmpty() || rows.first().isEmpty())
        return kFirstBackup;
    const QVariant& value = rows.first().first();
    const QString lsn = value.metaType() == QMetaType::fromType<TBcd>() ? value.value<TBcd>().ToString(u'.')
                                                                        : value.toString();
    return lsn.isEmpty() ? kFirstBackup : lsn;
}

// The folder of a month's chain under Base (with its closing "/"): ADI_yyyy/Name_yyyy/mm_LSN<lsn>/.
QString msSqlChainFolder(const QString& Base, const QString& Adi, const QString& Name, TDateTime T, const QString& Lsn)
{
    const QString year = FormatDateTime(QStringLiteral("yyyy"), T);
    return Base + Adi + u'_' + year + u'/' + Name + u'_' + year + u'/' + FormatDateTime(QStringLiteral("mm"), T) +
           QStringLiteral("_LSN") + Lsn + u'/';
}

} // namespace

engine::SqlServerGateway& TD_Genel::SqlServerGateway()
{
    if (engine::SqlServerGateway* set = FSqlServerGateway.load())
        return *set;
    std::call_once(FAdConGatewayMade,
                   [this] { FAdConGateway = std::make_unique<engine::ADConnectionSqlServerGateway>(*AdCon); });
    return *FAdConGateway;
}

void TD_Genel::MSSQLYedekle(const TDataSet& Row)
{
    const TDateTime t = CurrentTime();
    BeginJobRun(t);
    const QString adi = msSqlText(Row, "ADI");
    const QString kaynak = msSqlText(Row, "KAYNAK");
    const QString hedef2 = msSqlText(Row, "HEDEF2");
    const QString f1 = RunFolderPath(Trim(msSqlText(Row, "HEDEF")), adi, t);
    const QString f2 = hedef2.isEmpty() ? QString() : RunFolderPath(hedef2, adi, t);
    const QString name = databaseName(kaynak);
    const QString backupFile = f1 + SourceFileName(kaynak) + QStringLiteral(".mdb");
    if (!JobNameUsable(Row))
        return;
    if (!HedefMinumumBoyutKontrol(f1, Row) || (!f2.isEmpty() && !HedefMinumumBoyutKontrol(f2, Row)))
        return;
    if (msSqlNumber(Row, "NBACKUP") == 1) {
        // The chain's folders and files are named after the database: a name that is no plain folder name
        // would put them (and the retention that follows them) outside the target.
        if (!JobNameFitsFolder(name)) {
            FailJob(Row, QStringLiteral("Veritabanı adı klasör adı olarak kullanılamaz."));
            return;
        }
        MSSQLZincirYedekle(Row, t, name);
        return;
    }

    if (!HedefDizinKontrol(Row))
        return;
    ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                    QStringLiteral("HEDEF=") + f1, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
    ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                    QStringLiteral("HEDEF=") + f1, QStringLiteral("PROGRESSMAX=0"), QStringLiteral("PROGRESS=0")});
    QString failure;
    try {
        NoteRunFile(backupFile); // also what a failed statement leaves of it
        engine::SqlServerGateway& server = SqlServerGateway();
        std::lock_guard<std::recursive_mutex> hold(server.Lock());
        server.Connect(engine::SqlServerConnectParams(Row));
        server.Execute(backupStatement(kaynak, backupFile, msSqlNumber(Row, "SQLCOMPRESS") == 1, false));
    } catch (const std::exception& e) {
        failure = kFailed + DBErrorMessage(ExceptionMessage(e));
    }
    // A backup that stays unzipped gets its line in the run folder's digest list (an archive gets its own).
    if (failure.isEmpty() && msSqlNumber(Row, "ZIP") != 1)
        if (const QString failed = WriteBackupDigest(backupFile, f1); !failed.isEmpty())
            failure = kFailed + u' ' + failed;
    if (!failure.isEmpty()) {
        FailJob(Row, failure);
        return;
    }

    if (msSqlNumber(Row, "ZIP") == 1) {
        const QString zipName = ChangeFileExt(backupFile, QStringLiteral(".zip"));
        ZipBackupFiles(Row, zipName, nullptr, t, f2, f1, backupFile);
        return;
    }
    MarkJobCompleted();
    YedekLogEkle(Row, kDone, 1);
    ProgressBildir({QStringLiteral("MESAJ=") + kDone});
    SonYedeklemeZamaniGuncelle(Row);
    CopyToSecondTarget(Row, backupFile, f2, engine::SecondTargetReport::Announcing);
    FtpQueueEkle(Row, backupFile, QString());
}

void TD_Genel::MSSQLZincirYedekle(const TDataSet& Row, TDateTime T, const QString& Name)
{
    // The chain's folders outlive a failed run: a month's full backup stays whatever follows it.
    KeepRunOnFailure();
    const QString adi = msSqlText(Row, "ADI");
    const QString kaynak = msSqlText(Row, "KAYNAK");
    const bool compress = msSqlNumber(Row, "SQLCOMPRESS") == 1;
    const QString base = IncludeTrailingPathDelimiter(Trim(msSqlText(Row, "HEDEF")));
    const QString hedef2 = Trim(msSqlText(Row, "HEDEF2"));
    const QString base2 = hedef2.isEmpty() ? QString() : IncludeTrailingPathDelimiter(hedef2);
    const QString temporary = base + QStringLiteral("Gcc_") + FormatDateTime(QStringLiteral("hhnnsszzz"), T) +
                              QStringLiteral(".mdb");
    const QString hour = FormatDateTime(QStringLiteral("dd_hh"), T) + u'/';

    engine::SqlServerGateway& server = SqlServerGateway();
    std::unique_lock<std::recursive_mutex> hold(server.Lock());
    QString lsn;
    try {
        server.Connect(engine::SqlServerConnectParams(Row));
        lsn = readLsn(server, Name);
    } catch (const std::exception& e) {
        hold.unlock();
        YedekLogEkle(Row, kFailed + DBErrorMessage(ExceptionMessage(e)), 2);
        return;
    }
    const auto fail = [&](const QString& Message) {
        hold.unlock();
        YedekLogEkle(Row, Message, 2);
        ProgressBildir({QStringLiteral("HATA=TRUE"), QStringLiteral("HATAMESAJ=") + Message});
    };

    QStringList made;
    for (const bool differential : {false, true}) {
        // The folders follow the base LSN as it stands now: pass 1 may have renewed it.
        QString folder = msSqlChainFolder(base, adi, Name, T, lsn);
        QString folder2 = base2.isEmpty() ? QString() : msSqlChainFolder(base2, adi, Name, T, lsn);
        // The month's full backup, which the differentials of this base need beside them.
        const QString monthly = folder + Name + u'_' + FormatDateTime(QStringLiteral("yyyymm"), T) + QStringLiteral(".mdb");
        const QString monthly2 = folder2;
        QString file;
        if (differential) {
            folder += hour;
            if (!folder2.isEmpty())
                folder2 += hour;
            file = folder + Name + u'_' + FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), T) + QStringLiteral(".mdb");
        } else {
            file = folder + Name + u'_' + FormatDateTime(QStringLiteral("yyyymm"), T) + QStringLiteral(".mdb");
        }
        if (QFileInfo(file).isFile())
            continue; // this month's chain of this base is in place
        ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                        QStringLiteral("HEDEF=") + folder, QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
        const QString writeFolder = differential ? folder : base;
        if (!CreateChainFolder(writeFolder)) {
            fail(QStringLiteral("Hedef dizin oluşturulamadı."));
            return;
        }
        ProgressBildir({QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                        QStringLiteral("HEDEF=") + writeFolder, QStringLiteral("PROGRESSMAX=0"),
                        QStringLiteral("PROGRESS=0")});
        try {
            if (differential) {
                NoteRunFile(file);
                server.Execute(backupStatement(kaynak, file, compress, true));
                // A differential without its line in the hour's digest list is none.
                if (const QString failed = WriteBackupDigest(file, folder); !failed.isEmpty()) {
                    QFile::remove(file);
                    fail(kFailed + u' ' + failed);
                    return;
                }
            } else {
                NoteRunFile(temporary);
                server.Execute(backupStatement(kaynak, temporary, compress, false));
                lsn = readLsn(server, Name); // this backup is the new base
                folder = msSqlChainFolder(base, adi, Name, T, lsn);
                folder2 = base2.isEmpty() ? QString() : msSqlChainFolder(base2, adi, Name, T, lsn);
                file = folder + Name + u'_' + FormatDateTime(QStringLiteral("yyyymm"), T) + QStringLiteral(".mdb");
                CreateChainFolder(folder);
                NoteRunCopy(file);
                const os::FileCopyResult copy = os::copyFile(temporary, file);
                if (copy.outcome != os::FileCopyResult::Copied) {
                    // Without the month's full backup no differential of the chain can be restored: the job
                    // fails and the temporary file stays.
                    const QString reason = copy.outcome == os::FileCopyResult::SourceMissing
                                               ? QString::fromLocal8Bit(std::strerror(ENOENT))
                                               : copy.errorText;
                    fail(kFailed + u' ' + temporary + QStringLiteral(" -> ") + file + QStringLiteral(" : ") + reason);
                    return;
                }
                // The month's full backup without its line in the month's digest list is none: it goes, and the
                // temporary file stays, as when the copy fails.
                if (const QString failed = WriteBackupDigest(file, folder); !failed.isEmpty()) {
                    QFile::remove(file);
                    fail(kFailed + u' ' + failed);
                    return;
                }
                Pause(500);
                QFile::remove(temporary);
            }
        } catch (const std::exception& e) {
            fail(kFailed + DBErrorMessage(ExceptionMessage(e)));
            return;
        }
        made << file;
        Pause(500);
        // A differential goes to target 2 only beside its full backup there: one whose copy failed at an earlier
        // run is copied again first.
        if (differential && !folder2.isEmpty() && !SecondTargetHolds(monthly, monthly2) &&
            !CopyToSecondTarget(Row, monthly, monthly2, engine::SecondTargetReport::Silent))
            continue;
        CopyToSecondTarget(Row, file, folder2, engine::SecondTargetReport::Silent);
    }
    hold.unlock();

    YedekLogEkle(Row, kDone, 1);
    ProgressBildir({QStringLiteral("MESAJ=") + kDone});
    SonYedeklemeZamaniGuncelle(Row);
    QStringList present;
    for (const QString& file : std::as_const(made))
        if (QFileInfo(file).isFile())
            present << file;
    FtpQueueFiles(Row, present, FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), T));
}
