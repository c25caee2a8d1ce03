// The helper programs' file protocols: the cloud helper (qofendralu) and the split-zip helper (qomirtosel),
// the globals their progress and cancel files are named by, and the cancels of the progress window.

#include "Genel.h"

#include "AtomicFile.h"
#include "Classes.h"
#include "D_Genel.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "NextCloudAPI.h"
#include "ProcessRunner.h"
#include "QoGenelFolders.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <mutex>
#include <optional>
#include <sys/stat.h>

engine::LockedString CloudProgressFileName;
engine::LockedString ZipperProgressFileName;
engine::LockedString ZipperCancelFileName;
engine::NextCloudAPISlot UploadNextCloudAPI;

namespace engine {

QString LockedString::Value() const
{
    QMutexLocker lock(&FLock);
    return FValue;
}

void LockedString::SetValue(const QString& Value)
{
    QMutexLocker lock(&FLock);
    FValue = Value;
}

void LockedString::With(const std::function<void(const QString& Value)>& Use) const
{
    QMutexLocker lock(&FLock);
    Use(FValue);
}

std::shared_ptr<TNextCloudAPI> NextCloudAPISlot::Client() const
{
    QMutexLocker lock(&FLock);
    return FClient;
}

void NextCloudAPISlot::SetClient(std::shared_ptr<TNextCloudAPI> Client)
{
    std::shared_ptr<TNextCloudAPI> previous;
    {
        QMutexLocker lock(&FLock);
        previous = std::exchange(FClient, std::move(Client));
    }
    // previous is freed here, outside the lock, unless someone still holds it.
}

} // namespace engine

namespace {

const QString kCloudHelper = QStringLiteral("Fendralu");
const QString kZipHelper = QStringLiteral("Mirtosel");

// The upload helper that the progress window may end; null while none runs.
std::mutex gCloudUploadLock;
os::ProcessRunner* gCloudUpload = nullptr;

// A helper's private folder (DataDizini() + Helper + "/", mode 0700). A folder that cannot be made shows
// when the parameter file is written into it.
QString privateFolder(const QString& Helper)
{
    const QString folder = qo::DataDizini() + Helper + u'/';
    if (QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// The files of one helper command; all of them go when the object does, with what the helpers make beside
// them (".tmp" while they write a file, ".list" for the split zip's file list).
class HelperFiles {
public:
    explicit HelperFiles(const QString& Helper) : FFolder(privateFolder(Helper)) {}
    ~HelperFiles()
    {
        for (const QString& file : std::as_const(FFiles))
            for (const QString& suffix : {QString(), QStringLiteral(".tmp"), QStringLiteral(".list")})
                QFile::remove(file + suffix);
    }
    HelperFiles(const HelperFiles&) = delete;
    HelperFiles& operator=(const HelperFiles&) = delete;

    // A fresh name: the stem and ten random characters, no extension.
    QString Make(const QString& Stem)
    {
        FFiles << FFolder + Stem + RandomName(10);
        return FFiles.last();
    }

private:
    QString FFolder;
    QStringList FFiles;
};

// Writes a parameter file: UTF-8 with its mark, a CR LF after every line, mode 0600.
void writeParameterFile(const QString& FileName, const QStringList& Lines)
{
    for (const QString& line : Lines)
        if (line.contains(u'\r') || line.contains(u'\n'))
            throw EInvalidArgument(QStringLiteral("Yardımcı program parametresi satır sonu içeremez: ") +
                                   line.section(u'=', 0, 0));
    rtl::saveFileAtomically(FileName, rtl::encodeText(Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TEncoding::UTF8),
                            true);
}

// The text of a helper's file (with or without the mark), "" when it does not exist. Lines end in CR LF.
QString helperFileText(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    TStringList lines;
    lines.SetText(rtl::decodeText(file.readAll(), TEncoding::UTF8));
    return lines.Text();
}

QString valueOf(const QString& Text, const QString& Key)
{
    TStringList lines;
    lines.SetText(Text);
    return lines.Values(Key);
}

// Registers the running upload helper for CancelCloudHelper while it lives.
class CancellableUpload {
public:
    explicit CancellableUpload(os::ProcessRunner* Runner)
    {
        std::lock_guard lock(gCloudUploadLock);
        FPrevious = std::exchange(gCloudUpload, Runner);
    }
    ~CancellableUpload()
    {
        std::lock_guard lock(gCloudUploadLock);
        gCloudUpload = FPrevious;
    }
    CancellableUpload(const CancellableUpload&) = delete;
    CancellableUpload& operator=(const CancellableUpload&) = delete;

private:
    os::ProcessRunner* FPrevious = nullptr;
};

enum class Cancel { ByStopOnly, ByProgressWindow };

// Runs a helper program on its parameter file and waits for it, serving the calling thread's events. The
// engine's stop ends it, and so does an expired time-out (TimeoutMs >= 0).
os::ProcessRunner::Outcome runHelper(const QString& Helper, const QString& Program, const QString& ParameterFile,
                                     int TimeoutMs, Cancel By)
{
    os::ProcessRunner runner;
    os::ProcessRunner::Options options;
    options.endWithParent = true;
    const QString program = qo::ProgramDizini() + Helper + u'/' + Program;
    if (!runner.start(program, {ParameterFile}, options)) {
        DebugLog(QStringLiteral("Yardımcı program başlatılamadı: %1 (%2)").arg(program, runner.errorString()));
        return os::ProcessRunner::Outcome::NotStarted;
    }
    std::optional<engine::RunStop::Scope> stop;
    if (D_Genel)
        stop.emplace(D_Genel->StopSignal(), [&runner] { runner.end(); });
    std::optional<CancellableUpload> cancellable;
    if (By == Cancel::ByProgressWindow)
        cancellable.emplace(&runner);
    return runner.wait(TimeoutMs);
}

// One cloud-helper command whose files are kept in Files.
QString cloudCommand(HelperFiles& Files, const QString& Command, const QString& CloudType, qint64 CloudId,
                     const QStringList& Lines, int TimeoutMs, Cancel By)
{
    const QString parameters = Files.Make(QStringLiteral("params"));
    const QString result = Files.Make(QStringLiteral("result"));
    writeParameterFile(parameters, QStringList{QStringLiteral("COMMAND=") + Command, QStringLiteral("CLOUDTYPE=") + CloudType,
                                               QStringLiteral("CLOUDID=") + QString::number(CloudId),
                                               QStringLiteral("OUTFILE=") + result} +
                                       Lines);
    if (runHelper(kCloudHelper, QStringLiteral("qofendralu"), parameters, TimeoutMs, By) ==
        os::ProcessRunner::Outcome::TimedOut)
        return QStringLiteral("RESULT=ERROR\r\nDESC=") + engine::kHelperTimedOut + QStringLiteral("\r\n");
    return helperFileText(result);
}

TCloudResult cloudResult(const QString& Text)
{
    return {valueOf(Text, QStringLiteral("RESULT")) == QLatin1String("OK"), valueOf(Text, QStringLiteral("DESC"))};
}

void postCloudProgress(WPARAM Running)
{
    if (D_Genel)
        D_Genel->PostToMainForm(WM_CLOUDPROGRESS, Running);
}

// A byte count of the quota answer: 0 when missing; Valid false when present but no number.
qint64 quotaNumber(const QString& Text, const QString& Key, bool& Valid)
{
    TStringList lines;
    lines.SetText(Text);
    if (lines.IndexOfName(Key) < 0)
        return 0;
    bool ok = false;
    const qint64 number = lines.Values(Key).trimmed().toLongLong(&ok);
    Valid = Valid && ok;
    return ok ? number : 0;
}

} // namespace

QString FendraluCommand(const QString& Command, const QString& CloudType, qint64 CloudId, const QStringList& Lines,
                        int TimeoutMs)
{
    HelperFiles files(kCloudHelper);
    return cloudCommand(files, Command, CloudType, CloudId, Lines, TimeoutMs, Cancel::ByStopOnly);
}

TCloudResult CloudLogin(const QString& CloudType, qint64 CloudId)
{
    return cloudResult(FendraluCommand(QStringLiteral("LOGIN"), CloudType, CloudId, {}, engine::CloudLoginTimeoutMs));
}

TCloudResult CloudLogout(const QString& CloudType, qint64 CloudId)
{
    return cloudResult(FendraluCommand(QStringLiteral("LOGOUT"), CloudType, CloudId, {}, engine::CloudLogoutTimeoutMs));
}

TCloudResult CloudUpload(const QString& Tip, qint64 CloudId, const QString& BackupName, const TCloudWDVInfo& WDVInfo,
                         const QString& FileName, bool Replace)
{
    const auto ended = qScopeGuard([] { postCloudProgress(0); });
    HelperFiles files(kCloudHelper);
    const QString progress = files.Make(QStringLiteral("progress"));
    // Cleared before the files go: the timer never reads a finished upload's file.
    const auto cleared = qScopeGuard([] {
        CloudProgressFileName.SetValue(QString());
        UploadNextCloudAPI.SetClient(nullptr);
    });
    CloudProgressFileName.SetValue(progress);
    const auto client = std::make_shared<TNextCloudAPI>();
    UploadNextCloudAPI.SetClient(client);
    postCloudProgress(1);

    if (Tip == QLatin1String("WEBDAV"))
        return engine::WebDavUpload(*client, BackupName, WDVInfo, FileName, Replace);
    QStringList lines{QStringLiteral("UPLOADFILENAME=") + FileName, QStringLiteral("BACKUPNAME=") + BackupName,
                      QStringLiteral("PROGRESSFILENAME=") + progress};
    if (Replace)
        lines << QStringLiteral("REPLACE=1");
    return cloudResult(cloudCommand(files, QStringLiteral("UPLOAD"), Tip, CloudId, lines, -1, Cancel::ByProgressWindow));
}

TCloudQuotaResult CloudQuota(const QString& Tip, qint64 CloudId, const TCloudWDVInfo& WDVInfo)
{
    if (Tip == QLatin1String("WEBDAV"))
        return engine::WebDavQuota(WDVInfo);
    TCloudQuotaResult quota;
    const QString text = FendraluCommand(QStringLiteral("QUOTA"), Tip, CloudId, {}, engine::CloudQuotaTimeoutMs);
    bool numbers = true;
    quota.TotalSize = quotaNumber(text, QStringLiteral("QUOTA"), numbers);
    quota.Used = quotaNumber(text, QStringLiteral("USED"), numbers);
    // A malformed answer is no success, though the drive's numbers may simply be unknown (missing).
    quota.Result = valueOf(text, QStringLiteral("RESULT")) == QLatin1String("OK") && numbers;
    quota.Message = valueOf(text, QStringLiteral("DESC"));
    return quota;
}

TQoZipperResult MirtoselCommand(const QString& Command, const QStringList& Lines)
{
    const auto ended = qScopeGuard([] { postCloudProgress(0); });
    HelperFiles files(kZipHelper);
    const QString parameters = files.Make(QStringLiteral("params"));
    const QString result = files.Make(QStringLiteral("result"));
    const QString progress = files.Make(QStringLiteral("progress"));
    const QString cancel = files.Make(QStringLiteral("cancel"));
    // Cleared before the files go: a late cancel writes nothing, the timer reads nothing.
    const auto cleared = qScopeGuard([] {
        ZipperProgressFileName.SetValue(QString());
        ZipperCancelFileName.SetValue(QString());
    });
    // Named before the start is announced, so that a cancel at once finds its file name.
    ZipperProgressFileName.SetValue(progress);
    ZipperCancelFileName.SetValue(cancel);
    postCloudProgress(1);

    writeParameterFile(parameters, QStringList{QStringLiteral("COMMAND=") + Command, QStringLiteral("OUTFILE=") + result,
                                               QStringLiteral("PROGRESSFILE=") + progress,
                                               QStringLiteral("ZIPCANCELNAME=") + cancel} +
                                       Lines);
    runHelper(kZipHelper, QStringLiteral("qomirtosel"), parameters, -1, Cancel::ByStopOnly);
    const QString text = helperFileText(result);
    return {valueOf(text, QStringLiteral("RESULT")) == QLatin1String("OK"), valueOf(text, QStringLiteral("DESC"))};
}

void CancelCloudHelper()
{
    std::lock_guard lock(gCloudUploadLock);
    if (gCloudUpload)
        gCloudUpload->end();
}

void CancelSplitZip()
{
    ZipperCancelFileName.With([](const QString& FileName) {
        if (FileName.isEmpty())
            return;
        rtl::saveFileAtomically(FileName, QByteArrayLiteral("CANCEL\r\n"), true);
    });
}
