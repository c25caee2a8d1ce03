// The data module's side of the helper programs: the progress timer that shows their progress files, and
// zipping through the split-zip helper (archives in parts, or through a 7-Zip installation).

#include "D_Genel.h"

#include "Classes.h"
#include "Crypto.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "Genel.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

namespace {

struct ProgressFile {
    qint64 Percent = 0;
    QString Message;
};

// The progress file's values: MAX and POSITION (0 when missing or no number) and MESSAGE, read into
// Scratch. No value when the file is missing, unreadable or its last line has no line end yet.
std::optional<ProgressFile> readProgressFile(const QString& FileName, TStringList& Scratch)
{
    if (FileName.isEmpty())
        return std::nullopt;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    Scratch.SetText(rtl::decodeText(bytes, TEncoding::UTF8));
    const auto number = [&](const QString& Key) {
        bool ok = false;
        const qint64 value = Scratch.Values(Key).trimmed().toLongLong(&ok);
        return ok ? value : 0;
    };
    const qint64 max = number(QStringLiteral("MAX"));
    const qint64 position = number(QStringLiteral("POSITION"));
    return ProgressFile{max > 0 ? Round(double(position) / double(max) * 100.0) : position,
                        Scratch.Values(QStringLiteral("MESSAGE"))};
}

} // namespace

void TD_Genel::TimerCloudProgressTimer([[maybe_unused]] QObject* Sender)
{
    try {
        if (const auto cloud = readProgressFile(CloudProgressFileName.Value(), *ProgressStringList))
            ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=%1").arg(cloud->Percent),
                            QStringLiteral("MESAJ=") + cloud->Message});
    } catch (const std::exception&) {
        // the next tick tries again
    }
    try {
        if (const auto zip = readProgressFile(ZipperProgressFileName.Value(), *ProgressStringList)) {
            if (zip->Percent != -1)
                ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=%1").arg(zip->Percent)});
            else if (zip->Message != QLatin1String("-1"))
                ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("MESAJ=") + zip->Message});
        }
    } catch (const std::exception&) {
        // the next tick tries again
    }
}

void TD_Genel::YedekParcaliZiple(const TDataSet& Row, const QString& ZipName, const QStringList* Files, TDateTime RunTime,
                                 const QString& Target2Folder, [[maybe_unused]] const QString& RunFolder,
                                 const QString& SingleFile)
{
    if (Files)
        ZipThroughHelper(Row, ZipName, *Files, Files->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), RunTime,
                         Target2Folder, nullptr);
    else
        ZipThroughHelper(Row, ZipName, {SingleFile}, SingleFile, RunTime, Target2Folder, nullptr);
}

bool TD_Genel::ZipWithHelper(const TDataSet& Row, const QString& ZipName, const QStringList& Files, TDateTime RunTime,
                             const QString& Target2Folder, [[maybe_unused]] const QString& RunFolder, const QString* Digest)
{
    return ZipThroughHelper(Row, ZipName, Files, Files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), RunTime,
                            Target2Folder, Digest);
}

bool TD_Genel::ZipThroughHelper(const TDataSet& Row, const QString& ZipName, const QStringList& Files,
                                const QString& FileText, TDateTime RunTime, const QString& Target2Folder,
                                const QString* Digest)
{
    // An undecipherable password leaves the routine here.
    const QString stored = Row.FieldByName(QStringLiteral("ZIPPAROLA_ENC"))->AsString();
    const QString password = stored.isEmpty() ? QString() : DecryptFromBase64(stored);
    const qint64 partBytes = std::max<qint64>(Row.FieldByName(QStringLiteral("ZIP_PARCAMB"))->AsLargeInt(), 0) * 1048576;
    // 7-Zip reads its names a line each and stores a line break as "_": such a file could not come back under
    // its name, so the run names it instead.
    QStringList broken;
    for (const QString& f : Files)
        if (f.contains(u'\n') || f.contains(u'\r'))
            broken << QString(f).replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    if (!broken.isEmpty()) {
        FailJob(Row, QStringLiteral("Zip işleminde problem meydana geldi. Adında satır sonu olan dosyalar 7-Zip ile "
                                    "arşivlenemez: ") +
                         broken.join(QStringLiteral(", ")));
        return false;
    }
    // The archive's files (parts, or one file) are noted before the helper makes them; those that stood there
    // before (a run into an existing run folder) are never this run's.
    NoteRunFiles(QFileInfo(ZipName).path(), QFileInfo(ZipName).fileName(), false);

    ProgressBildir({QStringLiteral("CANCELTYPE=DIZINZIP2")});
    TQoZipperResult result;
    QStringList parts;
    QString failure;
    try {
        result = MirtoselCommand(QStringLiteral("ZIPCREATE"),
                                 {QStringLiteral("ZIPPASS=") + password, QStringLiteral("ZIPNAME=") + ZipName,
                                  QStringLiteral("ZIPBYTE=%1").arg(partBytes),
                                  QStringLiteral("ZIPFILES=") + EncodeBase64UTF8(FileText),
                                  QStringLiteral("SEVENZIPPATH=") + SevenZipPath()});
        Pause(2000);
        if (result.Result) {
            for (const QString& part : result.Message.split(QStringLiteral("|_|"), Qt::SkipEmptyParts))
                parts << part;
            // Each part's line in the run folder's digest list before anything counts the set done.
            for (const QString& part : std::as_const(parts))
                if (failure.isEmpty() && QFileInfo(part).isFile())
                    failure = WriteBackupDigest(part, QFileInfo(ZipName).path());
        }
        if (result.Result && failure.isEmpty()) {
            MarkJobCompleted();
            if (!Digest)
                for (const QString& f : Files)
                    QFile::remove(f); // the archive replaces the raw backup files
        }
    } catch (const std::exception& e) {
        failure = QStringLiteral("Zip işleminde problem meydana geldi.") + ExceptionMessage(e);
    }
    if (!failure.isEmpty()) {
        FailJob(Row, failure);
        return false;
    }
    if (!result.Result) {
        if (Cancelled())
            FailJob(Row, QStringLiteral("Kullanıcı tarafından iptal edildi."), false);
        else
            FailJob(Row, QStringLiteral("Zip işleminde problem meydana geldi. Dönen Mesaj:") + result.Message +
                             engine::DiskFullReason(ZipName, result.Message));
        return false;
    }

    YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
    ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
    SonYedeklemeZamaniGuncelle(Row);
    if (Digest)
        ChangeMD5Guncelle(Row, *Digest);
    // A part the helper named that is not there is skipped for the copy and the queue. The set is reported
    // copied once every part is; the first failure ends the copy (and takes what it made there).
    if (!Target2Folder.isEmpty()) {
        bool copied = false;
        for (const QString& part : std::as_const(parts)) {
            if (!QFileInfo(part).isFile())
                continue;
            copied = CopyToSecondTarget(Row, part, Target2Folder, engine::SecondTargetReport::Silent);
            if (!copied)
                break;
        }
        if (copied) {
            YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)"), 1);
            ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.(Hedef 2)")});
        }
    }
    QStringList made;
    for (const QString& part : std::as_const(parts))
        if (QFileInfo(part).isFile())
            made << part;
    FtpQueueFiles(Row, made, FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), RunTime));
    return true;
}
