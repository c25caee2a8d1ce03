// The product catalogue, its global list and the verified self-update.

#include "QoAppInfo.h"

#include "ExecutablePath.h"
#include "HelperQo.h"
#include "HttpClient.h"
#include "Interfaces.h"
#include "ProgramVersion.h"
#include "QoCryptoCore.h"
#include "SysUtils.h"
#include "UDownThread.h"
#include "ZipReader.h"
#include "uLogThread.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>
#include <unistd.h>

#ifndef QO_UPDATE_PUBLIC_KEY
#define QO_UPDATE_PUBLIC_KEY ""
#endif

namespace {

const QString kAppMaker = QStringLiteral("ZEPRALON");
const QString kAppFamily = QStringLiteral("Tarvex");

// One product of the catalogue: code, folder under the root, executable stem (empty: none of its own), newest
// release and minimum version, English and Turkish name.
struct AppCatalogueRow {
    const char16_t* code;
    const char16_t* folder;
    const char16_t* exe;
    const char* release;
    const char* minimum;
    const char16_t* nameEng;
    const char16_t* nameTr;
};

// The maker's products. JQT is the control panel, KRL the installer, VTS the database server that has no
// executable of its own and is known by its uninstall entry (kAppRegistryUninstallName); QOYDK5 is this program.
const AppCatalogueRow kAppCatalogue[] = {
    {u"JQT", u"KontrolPaneli", u"kontrolpaneli", "26.02.06", "26.01.01", u"Control Panel", u"Kontrol Paneli"},
    {u"KRL", u"Kurulum", u"kurulum", "26.02.06", "26.01.01", u"Setup", u"Kurulum"},
    {kAppCodeSelf, u"Yedekleme", u"qoyedekleme", QO_PROGRAM_VERSION, "5.0.0", u"Backup", u"Yedekleme"},
    {u"VTS", u"VeritabaniSunucusu", u"", "3.0.11", "3.0.0", u"Database Server", u"Veritabanı Sunucusu"},
};
const QString kAppRegistryUninstallName = QStringLiteral("ZEPRALON Veritabani Sunucusu");

const AppCatalogueRow* appCatalogueRow(const QString& code)
{
    for (const AppCatalogueRow& row : kAppCatalogue) {
        if (QString::fromUtf16(row.code) == code)
            return &row;
    }
    return nullptr;
}

struct AppGlobals {
    std::unique_ptr<TAppInfoList> list;
    TAppInfo* current = nullptr;
    qo::UpdateRename rename; // a test's stand-in; empty: rename(2)
    std::mutex keyLock;
    QByteArray key = QByteArray::fromHex(QO_UPDATE_PUBLIC_KEY);
};

AppGlobals& appGlobals()
{
    static AppGlobals globals;
    return globals;
}

bool appIsHttps(const QString& url)
{
    return QUrl(url).scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

// Downloads url into file through the download thread, this thread's events running meanwhile.
bool appDownload(const QString& url, const QString& file)
{
    auto status = std::make_shared<TDownloadStatus>(dsIdle);
    auto* thread = new TDownloadThread(url, file);
    thread->SetProgress([status](TDownloadThread*, qint64, qint64, int, TDownloadStatus s, const QString&) {
        *status = s;
    });
    bool stop = false;
    thread->StartWait(stop);
    return *status == dsCompleted && QFileInfo(file).isFile();
}

// The package's signature: the ".sig" file beside it, else fetched from url + ".sig" (https only) and kept.
QByteArray appPackageSignature(const QString& package, const QString& url)
{
    const QString sigFile = package + QStringLiteral(".sig");
    QFile kept(sigFile);
    if (kept.open(QIODevice::ReadOnly))
        return kept.read(1024);
    if (!appIsHttps(url))
        return {};
    net::HttpRequest request;
    request.url = QUrl(url + QStringLiteral(".sig")).toEncoded();
    request.bodyLimit = 1024;
    net::HttpClient client;
    const net::HttpReply reply = client.send(request);
    if (!reply.ok())
        return {};
    QSaveFile out(sigFile);
    if (out.open(QIODevice::WriteOnly) && out.write(reply.body) == reply.body.size())
        out.commit();
    return reply.body;
}

bool appPackageVerifies(const QString& package, const QByteArray& signature, const QByteArray& key)
{
    QFile file(package);
    if (key.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return qo::crypto::ed25519Verify(QByteArray(), signature, key);
    const uchar* data = file.map(0, file.size());
    if (data)
        return qo::crypto::ed25519Verify(reinterpret_cast<const char*>(data), file.size(), signature, key);
    return qo::crypto::ed25519Verify(file.readAll(), signature, key);
}

bool appRename(const QString& from, const QString& to)
{
    if (const qo::UpdateRename& standIn = appGlobals().rename)
        return standIn(from, to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes file unless it is gone already; false when it stays.
bool appRemoveFile(const QString& file)
{
    return ::unlink(QFile::encodeName(file).constData()) == 0 || errno == ENOENT;
}

// Keeps what stands at file also at keep (replacing what stood there): a hard link where the file system allows
// one, else a copy with the same permissions. The file itself never moves.
bool appKeepCopy(const QString& file, const QString& keep)
{
    if (!appRemoveFile(keep))
        return false;
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(keep).constData()) == 0)
        return true;
    return QFile::copy(file, keep);
}

// Whether file is a program this process may start: a regular file (not a link) with the execute right.
bool appCanRun(const QString& file)
{
    const QFileInfo info(file);
    return info.isFile() && !info.isSymLink() && ::access(QFile::encodeName(file).constData(), X_OK) == 0;
}

// The install of a package into a program folder, and the completion of one that was cut short (the process
// killed, the power lost). Beside the program folder it keeps:
//   "<folder>.update-unpacking" the package while it is unpacked; renamed to staging once it stands there whole;
//   "<folder>.update-staging"  the package's files not moved into place yet;
//   "<folder>.update-added"    an empty file for each package file that replaces nothing, made before anything
//                              moves, so that undoing knows what to take away;
//   "<folder>.update-previous" made once every file is out in staging and marked; it keeps what each file moved in
//                              replaced, until the end. Its existence says that moving may have begun.
// The states they leave tell a later update what happened: staging and previous both stand: files were being
// moved in, and the rest are moved in; previous alone: a roll-back was putting files back (it removes staging
// first, whole), and it is finished; staging alone: nothing was moved when it still holds files, and it goes;
// staging without files (and no previous): the install was finished, only its end was cut short. The end of an
// install removes previous first, whole, then the marks, then staging (so that marks alone are what a finished
// roll-back leaves). A folder goes whole by a rename to "<folder>.update-discard", which is then deleted.
class PackageInstall {
public:
    PackageInstall(const QString& AppFolder, const QString& ExeFile, bool IsSelf)
        : FApp(AppFolder), FExe(ExeFile), FOldExe(ExeFile + QStringLiteral(".old")), FIsSelf(IsSelf)
    {
        const QString base = ExcludeTrailingPathDelimiter(AppFolder);
        FUnpacking = base + QStringLiteral(".update-unpacking");
        FStaging = base + QStringLiteral(".update-staging");
        FAdded = base + QStringLiteral(".update-added");
        FPrevious = base + QStringLiteral(".update-previous");
        FDiscard = base + QStringLiteral(".update-discard");
    }

    // Finishes or undoes what an install that was cut short left. True when nothing of it is left (Note says what
    // was done; empty when there was nothing to do). False when files could not be put back: they stay kept, and
    // Detail names them.
    bool Recover(QString& Note, QString& Detail)
    {
        QDir(FDiscard).removeRecursively();
        const bool unpacking = exists(FUnpacking);
        QDir(FUnpacking).removeRecursively();
        // Something else under that name is nothing this install made: it is left alone, and so is the program.
        if (exists(FPrevious) && (!QFileInfo(FPrevious).isDir() || QFileInfo(FPrevious).isSymLink())) {
            Detail = QStringLiteral("Önceki bir güncellemenin yerine konamayan dosyaları duruyor: ") + FPrevious;
            return false;
        }
        if (!exists(FPrevious)) {
            // Staging stands only with the whole package in it: emptied, every file of it was moved in.
            const bool finished = exists(FStaging) && StagedFiles().isEmpty();
            const bool left = unpacking || exists(FStaging) || exists(FAdded);
            QDir(FStaging).removeRecursively();
            QDir(FAdded).removeRecursively();
            if (finished)
                Note = QStringLiteral("Yarıda kalan güncelleme tamamlanmıştı; yeni sürüm yerinde, geride kalan geçici "
                                      "dosyaları silindi.");
            else if (left)
                Note = QStringLiteral("Yarıda kalan güncellemenin açtığı dosyalar silindi; program değişmedi.");
            return true;
        }
        if (exists(FStaging)) {
            if (MoveIn(Detail)) {
                Note = QStringLiteral("Yarıda kalan güncelleme tamamlandı.");
                return true;
            }
            Detail = QStringLiteral("Yarıda kalan güncelleme tamamlanamadı. ") + Detail;
            return !exists(FPrevious);
        }
        const QStringList lost = PutBack();
        if (!lost.isEmpty()) {
            Detail = QStringLiteral("Önceki bir güncellemenin yerine konamayan dosyaları duruyor: ") + FPrevious +
                     QStringLiteral(" (") + lost.join(QStringLiteral(", ")) + u')';
            return false;
        }
        Note = QStringLiteral("Yarıda kalan güncelleme geri alındı; önceki sürüm yerinde.");
        return true;
    }

    // Extracts Package into staging, then moves every file into place over the one it replaces, so that a file
    // (the executable above all) stands under its name at every moment; the running executable is also kept as
    // ExeFile + ".old" when IsSelf. A package that cannot be read, or whose executable is no file this process may
    // run, is refused before anything is moved (Refused set). Any later failure, and an installed executable that
    // cannot be run, puts back what was moved. False on failure, with Detail saying more where there is more to
    // say. Call it once Recover left nothing.
    bool Install(const QString& Package, QString& Detail, bool& Refused)
    {
        Refused = true;
        archive::ZipReader zip;
        if (!zip.open(Package) || !zip.extract(FUnpacking)) {
            QDir(FUnpacking).removeRecursively();
            return false;
        }
        // Without its executable, or with one that cannot be started, the update would leave the program unable to
        // start.
        const QString exeRelative = QDir(FApp).relativeFilePath(FExe);
        const QString newExe = FUnpacking + u'/' + exeRelative;
        if (!QFileInfo(newExe).isFile() || QFileInfo(newExe).isSymLink())
            Detail = QStringLiteral("Pakette program dosyası yok: ") + exeRelative;
        else if (!appCanRun(newExe))
            Detail = QStringLiteral("Paketteki program dosyası çalıştırılamıyor: ") + exeRelative;
        if (!Detail.isEmpty()) {
            QDir(FUnpacking).removeRecursively();
            return false;
        }
        Refused = false;
        if (!appRename(FUnpacking, FStaging)) {
            QDir(FUnpacking).removeRecursively();
            Detail = QStringLiteral("Güncelleme yapılamadı; önceki sürüm yerinde bırakıldı.");
            return false;
        }
        for (const QString& relative : StagedFiles())
            if (!exists(FApp + relative) && !MarkAdded(relative)) {
                QDir(FStaging).removeRecursively();
                QDir(FAdded).removeRecursively();
                Detail = QStringLiteral("Güncelleme yapılamadı; önceki sürüm yerinde bırakıldı.");
                return false;
            }
        if (!QDir().mkdir(FPrevious)) {
            QDir(FStaging).removeRecursively();
            QDir(FAdded).removeRecursively();
            Detail = QStringLiteral("Güncelleme yapılamadı; önceki sürüm yerinde bırakıldı.");
            return false;
        }
        return MoveIn(Detail);
    }

private:
    static bool exists(const QString& Path) { return QFileInfo::exists(Path) || QFileInfo(Path).isSymLink(); }

    // The files below Folder, relative to it.
    static QStringList FilesBelow(const QString& Folder)
    {
        QStringList files;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Folder).relativeFilePath(it.next());
        return files;
    }
    QStringList StagedFiles() const { return FilesBelow(FStaging); }

    bool MarkAdded(const QString& Relative)
    {
        const QString marker = FAdded + u'/' + Relative;
        if (!QDir().mkpath(QFileInfo(marker).path()))
            return false;
        QFile file(marker);
        return file.open(QIODevice::WriteOnly);
    }

    // Removes Folder whole: renamed aside first (false when it cannot be), then deleted.
    bool Discard(const QString& Folder)
    {
        if (!exists(Folder))
            return true;
        QDir(FDiscard).removeRecursively();
        if (!appRename(Folder, FDiscard))
            return false;
        QDir(FDiscard).removeRecursively();
        return true;
    }

    // Moves the staged files into place, keeping each file it replaces in previous first (and the executable as
    // ".old"), then checks the executable; the end removes previous first. Any failure rolls back.
    bool MoveIn(QString& Detail)
    {
        const QStringList files = StagedFiles();
        if (FIsSelf && files.contains(QDir(FApp).relativeFilePath(FExe)) && QFileInfo::exists(FExe)) {
            if (!appKeepCopy(FExe, FOldExe))
                return RollBack(QString(), Detail);
            FExeKept = true;
        }
        for (const QString& relative : files) {
            const QString target = FApp + relative;
            if (!QDir().mkpath(QFileInfo(target).path()))
                return RollBack(QString(), Detail);
            if (exists(target)) {
                const QString keep = FPrevious + u'/' + relative;
                if (!QDir().mkpath(QFileInfo(keep).path()) || !appKeepCopy(target, keep))
                    return RollBack(QString(), Detail);
            } else if (!QFileInfo::exists(FAdded + u'/' + relative) && !MarkAdded(relative)) {
                return RollBack(QString(), Detail);
            }
            // One rename over the file that stands there: never a moment without it.
            if (!appRename(FStaging + u'/' + relative, target))
                return RollBack(QString(), Detail);
        }
        if (!appCanRun(FExe))
            return RollBack(QStringLiteral("Yeni program dosyası çalıştırılamıyor: ") + FExe + QStringLiteral(". "), Detail);
        // Done once previous is gone: what stays of the marks and staging is only deleted later, staging last (it
        // tells a later update that this one was finished).
        if (!Discard(FPrevious))
            return RollBack(QString(), Detail);
        QDir(FAdded).removeRecursively();
        QDir(FStaging).removeRecursively();
        return true;
    }

    // Puts back what was moved in: staging goes first, whole (from then on a later update finishes the roll-back
    // rather than the install), then every kept file returns over the new one and every file that replaced
    // nothing goes. Every step is checked: what cannot be put back stays where it was kept, and Detail names it.
    bool RollBack(const QString& Why, QString& Detail)
    {
        if (!Discard(FStaging))
            QDir(FStaging).removeRecursively();
        const QStringList lost = PutBack();
        if (lost.isEmpty()) {
            Detail = Why + QStringLiteral("Güncelleme yapılamadı; önceki sürüm yerinde bırakıldı.");
        } else {
            Detail = Why + QStringLiteral("Güncelleme yapılamadı ve geri alınamadı; yerine konamayanlar: ") +
                     lost.join(QStringLiteral(", "));
        }
        return false;
    }

    // Returns every kept file over the file that replaced it and removes every file that replaced nothing; then,
    // when all went back, removes previous and the marks. The running executable's ".old" goes once the program
    // it kept stands again. What stays where it was kept (the running executable: named as its ".old"); empty when
    // all went back.
    QStringList PutBack()
    {
        QStringList lost;
        bool exeReplaced = false, exeLost = false;
        for (const QString& relative : FilesBelow(FPrevious)) {
            const QString target = FApp + relative;
            const bool isExe = target == FExe;
            exeReplaced = exeReplaced || isExe;
            if (appRename(FPrevious + u'/' + relative, target))
                continue;
            if (FIsSelf && isExe && QFileInfo::exists(FOldExe)) {
                exeLost = true;
                lost << FOldExe; // the copy beside the program
            } else {
                lost << FPrevious + u'/' + relative;
            }
        }
        for (const QString& relative : FilesBelow(FAdded)) {
            if (appRemoveFile(FApp + relative))
                QFile::remove(FAdded + u'/' + relative);
            else
                lost << FApp + relative;
        }
        if (FIsSelf && !exeLost && (FExeKept || exeReplaced))
            appRemoveFile(FOldExe);
        if (lost.isEmpty()) {
            if (!Discard(FPrevious))
                QDir(FPrevious).removeRecursively();
            QDir(FAdded).removeRecursively();
        }
        return lost;
    }

    QString FApp, FExe, FOldExe, FUnpacking, FStaging, FAdded, FPrevious, FDiscard;
    bool FIsSelf = false;
    bool FExeKept = false; // this install kept the running executable as ".old"
};

void appWriteVersionFile(const QString& exeFile, const TVersiyonRec& version)
{
    QString text = QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor, 2, 10, QChar(u'0')).arg(version.Release, 2, 10, QChar(u'0'));
    if (version.Beta != 0)
        text += QStringLiteral(".%1").arg(version.Beta);
    QSaveFile out(exeFile + QStringLiteral(".version"));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(text.toUtf8() + "\n");
        out.commit();
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------ TAppInfo

TAppInfo::TAppInfo(const QString& ACode, quint8 ATarvexVersion) : FTarvexVersion(ATarvexVersion)
{
    FCode = ACode.toUpper();
    if (const AppCatalogueRow* row = appCatalogueRow(FCode)) {
        FFolderName = QString::fromUtf16(row->folder);
        FExeName = QString::fromUtf16(row->exe);
        if (!FExeName.isEmpty() && ATarvexVersion != 9)
            FExeName += QString::number(ATarvexVersion);
        FNameOrg = QString::fromUtf16(row->nameTr);
        FNameEng = QString::fromUtf16(row->nameEng);
        FvRelease.Parse(QString::fromLatin1(row->release));
        FvMin.Parse(QString::fromLatin1(row->minimum));
    }
    TAppInfoList* global = AppInfoList();
    bool known = false;
    for (TAppInfo* e : global->List)
        known = known || e->FCode == FCode;
    if (!known)
        global->List.append(this);
    AfterConstruction();
}

TAppInfo* TAppInfo::News(const QString& ACode, quint8 ATarvexVersion)
{
    if (TAppInfo* known = AppInfoList()->Find(ACode))
        return known;
    bool listed = false;
    for (const QString& code : AppInfoCodes())
        listed = listed || SameText(code, ACode);
    if (!listed)
        return nullptr;
    return new TAppInfo(ACode, ATarvexVersion);
}

void TAppInfo::AfterConstruction()
{
    FvWeb.Clear();
    FvKP.Clear();
    FvInstalled.Clear();
    Refresh();
}

bool TAppInfo::IsRegistryProduct() const
{
    return FCode == QString::fromUtf16(kAppCodeRegistryProduct);
}

bool TAppInfo::Refresh()
{
    if (FExeName.isEmpty()) {
        FvInstalled.Clear();
        if (IsRegistryProduct())
            FvInstalled.Parse(TUtils::ExeVersionRegistry(kAppRegistryUninstallName));
        return false;
    }
    if (IsInstall()) {
        FvInstalled.Parse(TUtils::ExeVersion(ExeFile(), QStringLiteral("ProductVersion")));
        return FvInstalled.FVersiyonInt != 0;
    }
    const TAppInfo* current = CurrentApp();
    if (current && current->FCode == QString::fromUtf16(kAppCodeInstaller)) {
        for (int generation : {9, 8, 7}) {
            const QString file = AppFolder() + FExeName + QString::number(generation);
            IsInstallOldVersion = QFileInfo::exists(file);
            if (IsInstallOldVersion) {
                FvInstalled.Parse(TUtils::ExeVersion(file, QStringLiteral("ProductVersion")));
                break;
            }
        }
    }
    return false;
}

void TAppInfo::SetIsSelf(bool Value)
{
    FIsSelf = Value;
    FExeName = ChangeFileExt(ExtractFileName(qo::executablePath()), QString());
    if (FCode == QString::fromUtf16(kAppCodeControlPanel))
        AppInfoList()->AddAll();
    AfterConstruction();
}

bool TAppInfo::IsCode(const QString& aCode) const
{
    return SameText(aCode, FCode);
}

bool TAppInfo::IsInstall() const
{
    if (IsRegistryProduct())
        return !TUtils::ExeVersionRegistry(kAppRegistryUninstallName).isEmpty();
    return FIsSelf || QFileInfo(ExeFile()).isFile();
}

bool TAppInfo::IsLastVersiyon() const
{
    return vInstalled() >= vMax();
}

int TAppInfo::IsUsable(const QString& AVersions) const
{
    TVersiyonRec version;
    if (!AVersions.isEmpty())
        version.Parse(AVersions);
    else if (IsInstall())
        version = vInstalled();
    const TVersiyonRec minimum = vMin(), maximum = vMax();
    if (minimum.FVersiyonInt != 0 && version < minimum)
        return -1;
    if (maximum.FVersiyonInt != 0 && version > maximum)
        return 1;
    return 0;
}

qint16 TAppInfo::CheckVersiyon(const QString& AVersions)
{
    Refresh();
    TVersiyonRec version;
    if (!AVersions.isEmpty())
        version.Parse(AVersions);
    else
        version = IsInstall() ? vInstalled() : FvRelease;
    if (version < vMin())
        return -1;
    if (version > vMax())
        return -2;
    return version == FvRelease ? 0 : 1;
}

void TAppInfo::AddVersions(const QString& AVersion, const QString& AURL)
{
    TVersiyonRec record;
    record.SetVersion(AVersion, AURL);
    qsizetype at = 0;
    for (; at < AllVersions.size(); ++at) {
        TVersiyonRec& old = AllVersions[at];
        if (old == record) {
            if (old.FURL.isEmpty())
                old.FURL = AURL;
            return;
        }
        if (old < record)
            break;
    }
    AllVersions.insert(at, record);
}

TAppInfo* TAppInfo::TranslateApp()
{
    if (FNameTranslate.isEmpty())
        FNameTranslate = Name();
    return this;
}

QString TAppInfo::GetStr(int Index) const
{
    switch (Index) {
    case 0: return kAppMaker;
    case 1: return kAppFamily;
    case 2: return FCode + QString::number(FTarvexVersion);
    case 3: {
        ITranslate* translate = GlobalTranslate();
        return translate ? translate->Translate(FNameOrg) : FNameOrg;
    }
    case 4: return kAppFamily + u' ' + Name();
    case 5: return kAppMaker + u' ' + NameApp();
    case 6: return NameApp() + u' ' + FvRelease.ToText();
    case 7: return kAppMaker + u' ' + VersionApp();
    case 8: return TUtils::Folder()->Root() + FFolderName + u'/';
    case 9: return FExeName;
    case 10: return AppFolder() + ExeName();
    case 11: return FCode.toLower() + QStringLiteral("setup.exe");
    case 12: return TUtils::Folder()->Setup() + SetupName();
    case 13: return FNameEng.isEmpty() ? FNameOrg : FNameEng;
    case 14: return kAppFamily + u' ' + NameEng();
    case 15: return kAppMaker + u' ' + kAppFamily + u' ' + NameEng();
    case 16: return FExeName + u'9';
    case 17: return AppFolder() + ExeName9();
    default: return {};
    }
}

TVersiyonRec TAppInfo::GetVer(int Index) const
{
    switch (Index) {
    case 0: return FvRelease;
    case 1: return FIsSelf ? FvRelease : FvInstalled;
    case 2: return FvWeb;
    case 3: return FvKP;
    case 4: return IsInstall() && vInstalled() >= FvMin ? vInstalled() : FvMin;
    case -1: return AllVersions.isEmpty() ? FvRelease : AllVersions.first();
    default: return {};
    }
}

qint16 TAppInfo::Update(bool /*AfterRun*/)
{
    TQoLogger& log = TUtils::xLog();
    const auto finish = [&](qint16 result) {
        switch (result) {
        case 0: log.Error(QStringLiteral("Program Yüklü Değil")); break;
        case 1: log.Success(QStringLiteral("Son versiyon")); break;
        case -1: log.Error(QStringLiteral("Download Linki bulunamadı")); break;
        case -2: log.Error(QStringLiteral("Dosya indirme başarısız")); break;
        case -3: log.Error(QStringLiteral("Dosya indirme hata oluştu")); break;
        default: log.Error(QStringLiteral("Bozuk Zip Dosyası (açılamadı)")); break;
        }
        return result;
    };
    const auto refused = [&] {
        log.Error(QStringLiteral("Paket imzası doğrulanamadı"));
        return finish(-4);
    };
    try {
        if (!IsInstall())
            return finish(0);
        // An install that was cut short is finished or undone first, whatever this call does next: the program
        // that runs now may be the new one among files of the old.
        PackageInstall install(AppFolder(), ExeFile(), FIsSelf);
        bool packageRefused = false;
        QString note, problem;
        const bool recovered = install.Recover(note, problem);
        if (!problem.isEmpty())
            log.Error(problem);
        if (!note.isEmpty())
            log.Success(note);
        if (!recovered)
            return qint16(-4);
        if (IsLastVersiyon())
            return finish(1);
        const TVersiyonRec newest = vMax();
        if (newest.FURL.isEmpty())
            return finish(-1);
        const QByteArray key = qo::UpdatePublicKey();
        if (key.isEmpty())
            return refused();
        log.Trace(QStringLiteral("Program güncelleme --> ") + Code() + newest.ToText());
        const QString package =
            AppFolder() + QStringLiteral("Updates/") + Code() + newest.ToText() + QStringLiteral(".zip");
        if (!QFileInfo::exists(package)) {
            if (!appIsHttps(newest.FURL))
                return finish(-2);
            QDir().mkpath(ExtractFilePath(package));
            try {
                if (!appDownload(newest.FURL, package))
                    return finish(-2);
            } catch (...) {
                return finish(-3);
            }
        }
        if (!QFileInfo::exists(package))
            return finish(-3);
        if (!appPackageVerifies(package, appPackageSignature(package, newest.FURL), key)) {
            QFile::remove(package);
            QFile::remove(package + QStringLiteral(".sig"));
            return refused();
        }
        if (QString detail; !install.Install(package, detail, packageRefused)) {
            if (!detail.isEmpty())
                log.Error(detail);
            // A package that could be read but not put in place is no damaged package.
            return packageRefused ? finish(-4) : qint16(-4);
        }
        appWriteVersionFile(ExeFile(), newest);
        log.Success(QStringLiteral("Prpgram güncellendi : %1 --> %2").arg(FvRelease.ToText(), newest.ToText()));
        Refresh();
        return finish(1);
    } catch (...) {
        return finish(-4);
    }
}

// -------------------------------------------------------------------------------------------- TAppInfoList

TAppInfoList::TAppInfoList(bool AIsGlobal) : IsGlobal(AIsGlobal) {}

TAppInfoList::~TAppInfoList()
{
    if (IsGlobal)
        qDeleteAll(List);
}

TAppInfo* TAppInfoList::Find(const QString& ACode) const
{
    for (TAppInfo* e : List) {
        if (e->FCode == ACode)
            return e;
    }
    const QString prefix = ACode.left(3);
    for (TAppInfo* e : List) {
        if (e->FCode == prefix)
            return e;
    }
    return nullptr;
}

TAppInfo* TAppInfoList::FindExe(const QString& AExeName) const
{
    QString stem = AExeName.mid(qMax(AExeName.lastIndexOf(u'/'), AExeName.lastIndexOf(u'\\')) + 1);
    if (stem.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        stem.chop(4);
    for (TAppInfo* e : List) {
        const QString exe = e->ExeName();
        if (exe.isEmpty())
            continue;
        if (SameText(stem, exe) || (stem.endsWith(u'9') && SameText(stem.left(stem.size() - 1), exe)))
            return e;
    }
    return nullptr;
}

TAppInfo* TAppInfoList::FindSetup(const QString& ASetupName) const
{
    QString name = ASetupName.mid(qMax(ASetupName.lastIndexOf(u'/'), ASetupName.lastIndexOf(u'\\')) + 1);
    name = ChangeFileExt(name, QString()).toLower().replace(QStringLiteral("9setup"), QStringLiteral("setup")) +
           QStringLiteral(".exe");
    for (TAppInfo* e : List) {
        if (SameText(name, e->SetupName()))
            return e;
    }
    return nullptr;
}

TAppInfo* TAppInfoList::AddOrGet(const QString& ACode)
{
    if (TAppInfo* known = Find(ACode))
        return known;
    TAppInfo* entry = TAppInfo::News(ACode, 9);
    if (entry && !IsGlobal)
        List.append(entry);
    return entry;
}

bool TAppInfoList::Add(const QStringList& Codes)
{
    for (const QString& code : Codes)
        AddOrGet(code);
    return true;
}

void TAppInfoList::AddAll()
{
    AppInfoList()->Add(AppInfoCodes());
}

TAppInfo* TAppInfoList::Items(int Index)
{
    const QStringList& codes = AppInfoCodes();
    return Index >= 0 && Index < codes.size() ? AddOrGet(codes[Index]) : nullptr;
}

TAppInfoList* TAppInfoList::AddVersions(const QString& AKod, const QString& AVersion, const QString& AURL)
{
    if (TAppInfo* entry = AppInfoList()->AddOrGet(AKod))
        entry->AddVersions(AVersion, AURL);
    return this;
}

TAppInfo* TAppInfoList::_KP()
{
    return AddOrGet(QString::fromUtf16(kAppCodeControlPanel));
}

bool TAppInfoList::LoadKPVersiyon(const QString& KPAdres)
{
    return LoadKPVersiyonText(KPAdres, TUtils::StrGetHttp(KPAdres + QStringLiteral("/setupfiles.json")));
}

bool TAppInfoList::LoadKPVersiyonText(const QString& KPAdres, const QString& text)
{
    if (text.isEmpty() || !text.startsWith(u'{'))
        return false;
    const nlohmann::ordered_json files = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (files.is_discarded() || !files.is_object())
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        TAppInfo* entry = AppInfoList()->FindSetup(name + QStringLiteral(".exe"));
        if (!entry)
            continue;
        const QString version =
            QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
        entry->FvKP.SetVersion(version, KPAdres + u'/' + name + QStringLiteral(".exe"));
    }
    return true;
}

bool TAppInfoList::LoadWebLastVersiyon()
{
    if (FIsLoadLastVersions)
        return true;
    TQoTask* task = Run([](TQoTask* t) {
        nlohmann::ordered_json answer;
        TUtils::TarvexApiAppVersiyonlar(answer);
        t->Json()["answer"] = std::move(answer);
    });
    task->SetName(QStringLiteral("TAppList.LoadWebLastVersiyon"))
        ->OnSuccess([this](TQoTask* t) {
            const nlohmann::ordered_json& answer = t->Json()["answer"];
            if (!answer.is_object() || !answer.value("success", false))
                return;
            const auto data = answer.find("data");
            if (data != answer.end() && data->is_array()) {
                const auto text = [](const nlohmann::ordered_json& item, const char* name) {
                    const auto v = item.find(name);
                    return v != item.end() && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
                };
                for (const nlohmann::ordered_json& item : *data) {
                    if (!item.is_object())
                        continue;
                    if (TAppInfo* entry = AddOrGet(text(item, "PROG_KODU")))
                        entry->FvWeb.SetVersion(text(item, "VERSIYON"), text(item, "DOWNLOAD_URL"));
                }
            }
            FIsLoadLastVersions = true;
        })
        ->OnException([this](TQoTask*, const Exception&) { FIsLoadLastVersions = false; });
    try {
        task->StartWait(true);
    } catch (const Exception&) {
        FIsLoadLastVersions = false;
    }
    return FIsLoadLastVersions;
}

// ------------------------------------------------------------------------------------------------- globals

const QStringList& AppInfoCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const AppCatalogueRow& row : kAppCatalogue)
            list << QString::fromUtf16(row.code);
        return list;
    }();
    return codes;
}

TAppInfoList* AppInfoList()
{
    AppGlobals& g = appGlobals();
    if (!g.list)
        g.list = std::make_unique<TAppInfoList>(true);
    return g.list.get();
}

TAppInfo* CurrentApp()
{
    return appGlobals().current;
}

void SetCurrentApp(TAppInfo* App)
{
    appGlobals().current = App;
}

namespace qo {

void releaseAppInfoList()
{
    AppGlobals& g = appGlobals();
    g.current = nullptr;
    g.list.reset();
}

QByteArray UpdatePublicKey()
{
    AppGlobals& g = appGlobals();
    std::lock_guard guard(g.keyLock);
    return g.key;
}

void SetUpdatePublicKey(const QByteArray& RawKey)
{
    AppGlobals& g = appGlobals();
    std::lock_guard guard(g.keyLock);
    g.key = RawKey;
}

void SetUpdateRenameForTests(UpdateRename Rename)
{
    appGlobals().rename = std::move(Rename);
}

} // namespace qo
