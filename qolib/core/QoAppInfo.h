#pragma once
// The catalogue of the maker's programs that install side by side under one root folder (TUtils::Folder()->Root):
// each product's code, folder, executable, names and known versions (the catalogue's release and minimum, the
// installed one, the newest on the web service, the one in a local setup store), and the update of an installed
// program from a signed zip package.
//
// Executables have no extension here: ExeName is the stem ("prog"), ExeName9 the stem with the generation
// ("prog9"). The installed version of another program is the first line of its executable's ".version" file
// (TUtils::ExeVersion), which Update writes after installing.
//
// Update installs only a package whose detached Ed25519 signature (the package's address + ".sig", kept beside
// the package as ".sig") verifies under the update key (compiled in from the CMake setting
// QO_UPDATE_PUBLIC_KEY; without one every package is refused). The package is extracted into a staging folder
// beside the program folder first and must hold the executable; only when every entry is out are the files moved
// into place (those they replace kept in "<program folder>.update-previous" until the end), and any failure puts
// back what was moved, each step checked. What cannot be put back stays where it was kept and the log names it.
// An install cut short (the process killed, the power lost) is finished by the next Update when it was moving
// files in, and undone when it was putting them back, from what it left beside the program folder; what was kept
// and could not be put back is put back then, and no package is installed while that fails. Packages are
// downloaded over https only.
//
// Threads: the catalogue belongs to the user-interface thread; its lock is not taken by these operations.

#include "HelperQoCache.h"
#include "HelperQoVersion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TAppInfoList;

class TAppInfo : public TAbstractLockable {
public:
    // The entry of ACode (upper-cased) filled from the catalogue's row (an unknown code leaves it empty); the
    // executable stem gets the generation appended when it is not 9. The global list takes the new entry (and
    // owns it) when it has none of that code; otherwise the caller owns it. Then AfterConstruction.
    TAppInfo(const QString& ACode, quint8 ATarvexVersion);
    ~TAppInfo() override = default;
    // The global list's entry of ACode; nullptr when ACode is not in the code list (case-blind); else a new entry.
    static TAppInfo* News(const QString& ACode, quint8 ATarvexVersion);

    // Empties the web, setup-store and installed versions, then Refresh.
    void AfterConstruction();
    // Re-reads the installed version; true when an installed program's version is known.
    bool Refresh();

    bool IsSelf() const { return FIsSelf; }
    // Marks the entry as the running program: the executable stem becomes the running executable's, the
    // control-panel entry fills the global list (AddAll), then AfterConstruction again.
    void SetIsSelf(bool Value);
    bool IsCode(const QString& aCode) const;
    // The registry product: its uninstall entry names a version; any other: IsSelf or ExeFile exists.
    bool IsInstall() const;
    // The installed version is at least vMax.
    bool IsLastVersiyon() const;
    // -1 below vMin (when known), 1 above vMax (when known), else 0; AVersions empty judges the installed version.
    int IsUsable(const QString& AVersions) const;
    // Refresh, then -1 below vMin, -2 above vMax, 1 when not the release version, 0 when it is.
    qint16 CheckVersiyon(const QString& AVersions);
    // Adds a version (newest first); an equal one is dropped, lending its address to the old one that had none.
    void AddVersions(const QString& AVersion, const QString& AURL);
    // Fills NameTranslate from Name when still empty; returns this entry.
    TAppInfo* TranslateApp();
    // Finishes or undoes an install that was cut short first (see the header comment), then updates the program to
    // vMax from its package. 0 not installed, 1 up to date or updated, -1 no address, -2 download failed (or not
    // https), -3 download error, -4 package refused (signature, damaged, without the executable; logged as a
    // damaged zip) or not installed (the previous version put back, or what could not be put back named in the
    // log); each result writes its log line. Never throws.
    qint16 Update(bool AfterRun = false);

    // Fields and their properties.
    quint8 _TarvexVersion() const { return FTarvexVersion; }
    const QString& _NameTranslate() const { return FNameTranslate; }
    const QString& _Code() const { return FCode; }
    const QString& _FolderName() const { return FFolderName; }
    const QString& _ExeName() const { return FExeName; }
    const QString& _NameOrg() const { return FNameOrg; }
    QObject* TempObject() const { return FTempObject; }
    void SetTempObject(QObject* Value) { FTempObject = Value; }
    QList<TVersiyonRec> AllVersions; // newest first
    bool IsInstallOldVersion = false;

    // The string properties, by index (0 Company ... 17 ExeFile9); paths end in "/" for folders.
    QString GetStr(int Index) const;
    QString Company() const { return GetStr(0); }
    QString SoftwareGroup() const { return GetStr(1); }
    QString Code() const { return GetStr(2); }
    QString Name() const { return GetStr(3); }
    QString NameApp() const { return GetStr(4); }
    QString NameFull() const { return GetStr(5); }
    QString VersionApp() const { return GetStr(6); }
    QString VersionFull() const { return GetStr(7); }
    QString AppFolder() const { return GetStr(8); }
    QString ExeName() const { return GetStr(9); }
    QString ExeFile() const { return GetStr(10); }
    QString SetupName() const { return GetStr(11); }
    QString SetupFile() const { return GetStr(12); }
    QString NameEng() const { return GetStr(13); }
    QString NameAppEng() const { return GetStr(14); }
    QString NameFullEng() const { return GetStr(15); }
    QString ExeName9() const { return GetStr(16); }
    QString ExeFile9() const { return GetStr(17); }

    // The version properties, by index: 0 vRelease, 1 vInstalled (vRelease for the running program), 2 vWeb,
    // 3 vKpSetup, 4 vMin (the installed version when installed and at least the minimum, else the minimum),
    // -1 vMax (the newest of AllVersions, else vRelease).
    TVersiyonRec GetVer(int Index) const;
    TVersiyonRec vRelease() const { return GetVer(0); }
    TVersiyonRec vInstalled() const { return GetVer(1); }
    TVersiyonRec vWeb() const { return GetVer(2); }
    TVersiyonRec vKpSetup() const { return GetVer(3); }
    TVersiyonRec vMin() const { return GetVer(4); }
    TVersiyonRec vMax() const { return GetVer(-1); }

private:
    friend class TAppInfoList;

    bool IsRegistryProduct() const;

    quint8 FTarvexVersion = 9;
    QString FNameTranslate;
    QString FCode;
    QString FFolderName;
    QString FExeName;
    QString FNameOrg;
    QString FNameEng;
    TVersiyonRec FvRelease;
    TVersiyonRec FvWeb;
    TVersiyonRec FvKP;
    TVersiyonRec FvInstalled;
    TVersiyonRec FvMin;
    QObject* FTempObject = nullptr;
    bool FIsSelf = false;
};

class TAppInfoList : public TAbstractLockable {
public:
    // The global list owns its entries; any other list only refers to entries the global list owns.
    explicit TAppInfoList(bool AIsGlobal = false);
    ~TAppInfoList() override;

    // The entry of ACode, else the entry of ACode's first three characters (XYZ9 finds XYZ); case-sensitive.
    TAppInfo* Find(const QString& ACode) const;
    // The entry whose executable AExeName ("/x/prog9", "C:\X\prog9.exe") names, ignoring case, a trailing
    // ".exe" and the generation 9.
    TAppInfo* FindExe(const QString& AExeName) const;
    // The entry whose SetupName ("xyzsetup.exe") ASetupName names ("XYZ9Setup.exe" too), ignoring case.
    TAppInfo* FindSetup(const QString& ASetupName) const;
    // Find, else TAppInfo::News(ACode, 9), which joins this list; nullptr for a code outside the code list.
    TAppInfo* AddOrGet(const QString& ACode);
    bool Add(const QStringList& Codes);
    // Every code of the code list, on the global list.
    void AddAll();
    // AddOrGet of the Index-th code of the code list.
    TAppInfo* Items(int Index);
    // AddOrGet of AKod on the global list, then its AddVersions; returns this list.
    TAppInfoList* AddVersions(const QString& AKod, const QString& AVersion, const QString& AURL);
    // The control-panel entry (JQT).
    TAppInfo* _KP();
    // Reads KPAdres + "/setupfiles.json" ({"xyzsetup":"26.02.06", ...}) and gives each matching entry its
    // setup-store version and address (KPAdres + "/xyzsetup.exe"). False when the text is no JSON object.
    bool LoadKPVersiyon(const QString& KPAdres);
    // The same with the file's text already read.
    bool LoadKPVersiyonText(const QString& KPAdres, const QString& Text);
    // Asks the web API once for the newest versions (a task, this thread's events running meanwhile) and
    // gives each entry its web version and address; true once loaded.
    bool LoadWebLastVersiyon();

    bool IsLoadLastVersions() const { return FIsLoadLastVersions; }
    bool IsGlobal = false;
    QList<TAppInfo*> List;

private:
    bool FIsLoadLastVersions = false;
};

// The code list of the catalogue, in its fixed order, and the roles the code relies on.
const QStringList& AppInfoCodes();
inline constexpr char16_t kAppCodeControlPanel[] = u"JQT";
inline constexpr char16_t kAppCodeInstaller[] = u"KRL";
inline constexpr char16_t kAppCodeRegistryProduct[] = u"VTS";
// This program's own entry (the product code the version service knows it by).
inline constexpr char16_t kAppCodeSelf[] = u"QOYDK5";

// The global list (created on first use) and the running application's entry (nullptr unless set).
TAppInfoList* AppInfoList();
TAppInfo* CurrentApp();
void SetCurrentApp(TAppInfo* App);

namespace qo {
// Frees the global list and its entries and clears CurrentApp (the unit's end; tests start afresh).
void releaseAppInfoList();
// The raw 32-byte Ed25519 key packages are checked against; an empty key refuses every package. Any thread.
QByteArray UpdatePublicKey();
void SetUpdatePublicKey(const QByteArray& RawKey);
// Tests only: the rename an update moves files with (empty: the system's rename(2)). A stand-in that fails chosen
// renames shows how an update meets failures that no file system here produces on demand. Set it while no update
// runs.
using UpdateRename = std::function<bool(const QString& From, const QString& To)>;
void SetUpdateRenameForTests(UpdateRename Rename);
} // namespace qo
