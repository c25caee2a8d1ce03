#pragma once
// TQoGenelCmp: the library's general-purpose component. One instance per program carries the settings
// the library needs (database kind, character set, how messages are shown, translation) and the
// library's helper methods. The methods are grouped by subject; each group is implemented in its own
// source file QoGenelU_<Group>.cpp. Unless a method says otherwise it runs on the user-interface thread.
// The groups that need little or nothing of the component forward to free functions of the same names
// in narrow headers (QoGenelText.h, QoGenelNumbers.h, QoGenelSystem.h, QoGenelFolders.h, QoGenelSql.h,
// QoGenelMessages.h, QoGenelControls.h, QoGenelTranslate.h), which say what each does; code that needs
// only such a group includes its header instead of this one.

#include "Classes.h"
#include "DBNavigator.h"
#include "DateUtils.h"
#include "FieldClass.h"
#include "Messages.h"
#include "QoFiltreDateType.h"
#include "QoGenelFiles.h"
#include "QoGenelMessages.h"
#include "QoGenelNumbers.h"
#include "QoGenelSql.h"
#include "QoGenelSystem.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QAction;
class QIODevice;
class TGraphic;
class TJPEGImage;
class TImage;
class TImage32;
class TBlobField;
class TJvDBGrid;
class TQoMemoryData;
class TXMLDocument;
class TStBarCode;
class TPSExec;
class TPSPascalCompiler;
class TPSRuntimeClassImporter;
class QComboBox;
class TCustomComboBox;
class TsCheckBox;
class QFont;
class TImageList;
class TJvFormStorage;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TQoStorage;
class TToolButton;
class TTreeView;
class TsGauge;
class TsPageControl;
class TsStatusBar;
class TsTabSheet;
class TsToolBar;
class TActionList;
class TADConnection;
class TForm;
using TADCustomConnection = TADConnection;
class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
class TField;
class TIBCustomDataSet;
class TIBDatabase;
class TIBDataSet;
class TIBSQL;
class TIBTransaction;
class TFileSearch;
class TJvBalloonHint;
class TJvCustomCalcEdit;
class TColumn;
class TJvDBGrid;
class QAction;
class TMemIniFile;
class TQoAdConnection;
class TQoAdQuery;
class TQoIBQuery;
class TThreadStringList;
class TTimer;
class TQoAdminUser;
namespace net {
class HttpClient;
}
enum TMsgDlgType : int;


class TQoGenelCmp : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("FileSearch.h")
    Q_MOC_INCLUDE("JvBalloonHint.h")
    Q_PROPERTY(TDatabaseType DatabaseType MEMBER FDatabaseType)
    Q_PROPERTY(QString DBUserName MEMBER FDBUserName)
    Q_PROPERTY(QString DBPassword MEMBER FDBPassword)
    Q_PROPERTY(QString DBCharSet MEMBER FDBCharSet)
    Q_PROPERTY(QString DBCollate MEMBER FDBCollate)
    Q_PROPERTY(bool DBIsUnicode READ DBIsUnicode WRITE SetDBIsUnicode)
    Q_PROPERTY(QString DBServer MEMBER FDBServer)
    Q_PROPERTY(TsDBNavigator* DBNavigator16 MEMBER FDBNavigator16)
    Q_PROPERTY(TsDBNavigator* DBNavigator32 MEMBER FDBNavigator32)
    Q_PROPERTY(TFileSearch* FileSearch READ FileSearch WRITE SetFileSearch)
    Q_PROPERTY(bool Yetkili MEMBER FYetkili)
    Q_PROPERTY(bool YetkiliDuzeyi MEMBER FYetkiliDuzeyi)
    Q_PROPERTY(QStringList Yetkiler READ YetkilerStrings WRITE SetYetkilerStrings)
    Q_PROPERTY(quint16 Cevap MEMBER FCevap)
    Q_PROPERTY(bool SoruSor MEMBER FSoruSor)
    Q_PROPERTY(TJvBalloonHint* BalloonHint MEMBER FBalloonHint)
    Q_PROPERTY(quint16 MesajTipi MEMBER FMesajTipi)
    Q_PROPERTY(bool Analyzer_Unique MEMBER FAnalyzer_Unique)
    Q_PROPERTY(bool Analyzer_Counter MEMBER FAnalyzer_Counter)
    Q_PROPERTY(QString KobikomDomain MEMBER FKobikomDomain)
    Q_PROPERTY(int SDKEdition MEMBER FSDKEdition)
    Q_PROPERTY(QString SDKDevCode MEMBER FSDKDevCode)
    Q_PROPERTY(QStringList SDKDevPasswords MEMBER FSDKDevPasswords)
public:
    // The enumerations that the free functions share carry their values.
    enum TDatabaseType { dbtFirebird = qo::dbtFirebird, dbtSQLServer = qo::dbtSQLServer };
    Q_ENUM(TDatabaseType)
    enum TMesajHookType {
        mhtMesajBilgi = qo::mhtMesajBilgi, mhtMesajBilgiExit = qo::mhtMesajBilgiExit,
        mhtMesajBilgiExitF = qo::mhtMesajBilgiExitF, mhtMesajYesNo = qo::mhtMesajYesNo, mhtMesajOnay = qo::mhtMesajOnay
    };
    Q_ENUM(TMesajHookType)
    enum TMesajGosterONAYTipi { mtKayitSil = qo::mtKayitSil, mtFormClose = qo::mtFormClose };
    Q_ENUM(TMesajGosterONAYTipi)
    enum TMSSQLDBEnginge {
        msDBEngVrsOther, msDBEngVrs2005, msDBEngVrs2008, msDBEngVrs2012, msDBEngVrs2014, msDBEngVrs2016,
        msDBEngVrs2017, msDBEngVrs2017Over
    };
    Q_ENUM(TMSSQLDBEnginge)
    enum TSQLFilterTypeA {
        sftEsitA, sftKucukA, sftBuyukA, sftEsitDegilA, sftKucukEsitA, sftBuyukEsitA, sftLike1A, sftNotLike1A,
        sftLike2A, sftNotLike2A, sftIsNullA, sftIsNotNullA
    };
    Q_ENUM(TSQLFilterTypeA)
    enum TDsKontrolStateA { dksEditInsert, dksEdit, dksInsert };
    Q_ENUM(TDsKontrolStateA)
    enum TSayiYuvarlaDrmA : int { sydOtomatik = qo::sydOtomatik, sydAsagi = qo::sydAsagi, sydYukari = qo::sydYukari };
    Q_ENUM(TSayiYuvarlaDrmA)
    enum TWindowsVersion {
        wvOlder = qo::wvOlder, wvNT40 = qo::wvNT40, wvWin95 = qo::wvWin95, wvWin98 = qo::wvWin98,
        wvWinME = qo::wvWinME, wvServer2000 = qo::wvServer2000, wvWinXP = qo::wvWinXP,
        wvServer2003 = qo::wvServer2003, wvWinXP64 = qo::wvWinXP64, wvServer2008 = qo::wvServer2008,
        wvVista = qo::wvVista, wvServer2008R2 = qo::wvServer2008R2, wvWindows7 = qo::wvWindows7,
        wvServer2012 = qo::wvServer2012, wvWindows8 = qo::wvWindows8, wvServer2012R2 = qo::wvServer2012R2,
        wvWindows81 = qo::wvWindows81, wvServer2019 = qo::wvServer2019, wvWindows10 = qo::wvWindows10,
        wvNewer = qo::wvNewer
    };
    Q_ENUM(TWindowsVersion)
    enum TQoFileHeader { fhUnknown, fhUTF8, fhUTF8_BI, fhUTF8_LI, fhAscii };
    Q_ENUM(TQoFileHeader)
    enum TQoGenelDateType { adtDefault = qo::adtDefault, adtTimeStamp = qo::adtTimeStamp, adtDateOrTime = qo::adtDateOrTime };
    Q_ENUM(TQoGenelDateType)
    enum TQoFormGosterimTipi { afgtNull, afgtSigdirBaslikGizle, afgtSigdir, afgtOrjBoyut };
    Q_ENUM(TQoFormGosterimTipi)
    enum TStepState { ssBeforeCreate, ssAfterCreate, ssLoaded, ssCompleted };
    Q_ENUM(TStepState)
    enum TMessageType { HTTP_POST, HTTP_GET };
    Q_ENUM(TMessageType)

    // The message hook: may take over a message or question before it is shown (see the messages).
    using TMesajHook =
        std::function<void(bool& AAccept, TMesajHookType AMesajTuru, const QString& AMesajAciklama, int& ADialogResult)>;
    using TFormBoyut = std::function<void(QWidget* Form, TQoFormGosterimTipi FormDurum, bool Maximized)>;
    using TTarvexFormYetkiKontrol = std::function<bool(const QMetaObject* Form, int FormDrmKodu)>;

    // Creates the hidden message window; the first instance constructed becomes QoGenelVarsayilan.
    explicit TQoGenelCmp(QObject* AOwner = nullptr);
    // Releases the hidden window; finalises the shared context menu when this instance initialised it;
    // clears QoGenelVarsayilan when it is this instance.
    ~TQoGenelCmp() override;

    // ---------------------------------------------------------------- core (QoGenelU.cpp)
    // Published properties (see the Q_PROPERTY list); getters and setters where writing does more.
    TDatabaseType DatabaseType() const { return FDatabaseType; }
    void SetDatabaseType(TDatabaseType Value) { FDatabaseType = Value; }
    QString DBUserName() const { return FDBUserName; }
    void SetDBUserName(const QString& Value) { FDBUserName = Value; }
    QString DBPassword() const { return FDBPassword; }
    void SetDBPassword(const QString& Value) { FDBPassword = Value; }
    QString DBCharSet() const { return FDBCharSet; }
    void SetDBCharSet(const QString& Value) { FDBCharSet = Value; }
    QString DBCollate() const { return FDBCollate; }
    void SetDBCollate(const QString& Value) { FDBCollate = Value; }
    bool DBIsUnicode() const { return FDBIsUnicode; }
    // Also sets the query unit's switch GenelDBIsUnicode.
    void SetDBIsUnicode(bool Value);
    QString DBServer() const { return FDBServer; }
    void SetDBServer(const QString& Value) { FDBServer = Value; }
    TsDBNavigator* DBNavigator16() const { return FDBNavigator16; }
    void SetDBNavigator16(TsDBNavigator* Value) { FDBNavigator16 = Value; }
    TsDBNavigator* DBNavigator32() const { return FDBNavigator32; }
    void SetDBNavigator32(TsDBNavigator* Value) { FDBNavigator32 = Value; }
    // The language-file component; nullptr means no translation. Becomes nullptr by itself when the
    // component is destroyed. Reading is safe from any thread.
    TFileSearch* FileSearch() const { return FFileSearch.load(); }
    void SetFileSearch(TFileSearch* Value);
    bool Yetkili() const { return FYetkili; }
    void SetYetkili(bool Value) { FYetkili = Value; }
    bool YetkiliDuzeyi() const { return FYetkiliDuzeyi; }
    void SetYetkiliDuzeyi(bool Value) { FYetkiliDuzeyi = Value; }
    quint16 Cevap() const { return FCevap; }
    void SetCevap(quint16 Value) { FCevap = Value; }
    bool SoruSor() const { return FSoruSor; }
    void SetSoruSor(bool Value) { FSoruSor = Value; }
    TJvBalloonHint* BalloonHint() const { return FBalloonHint; }
    void SetBalloonHint(TJvBalloonHint* Value) { FBalloonHint = Value; }
    // 1 shows information as message boxes; any other value as a five-second balloon at a given control.
    quint16 MesajTipi() const { return FMesajTipi; }
    void SetMesajTipi(quint16 Value) { FMesajTipi = Value; }
    bool Analyzer_Unique() const { return FAnalyzer_Unique; }
    void SetAnalyzer_Unique(bool Value) { FAnalyzer_Unique = Value; }
    bool Analyzer_Counter() const { return FAnalyzer_Counter; }
    void SetAnalyzer_Counter(bool Value) { FAnalyzer_Counter = Value; }

    // Raised by FormGoster with the form as Sender: once per form it creates, and once per component its
    // walk prepares.
    TNotifyEvent AfterFormCreateTrigger;
    TNotifyEvent AfterFormComponentCreateTrigger;

    // Public fields.
    HWND Handle = 0;               // the hidden message window
    QString DBPath;
    TDateTime ServerDate = 0;       // the server clock
    QObject* Master_DB = nullptr;   // the main database
    bool ProgramiKapat = false;
    TQoFormGosterimTipi FormGosterimTipi = afgtNull;
    bool FormMaximized = false;
    bool FilterForm_PSRC = false;
    bool VeritabaniDilIslemi = false; // set while the bulk language-file extraction runs
    TQoAdQuery* OzelAlanQuery = nullptr;
    TFiltreDateType DBDateType = dtTimeStamp;
    TActionList* MainActionList = nullptr;
    TQoAdminUser* QoAdminUser = nullptr;
    QObject* TabMenu = nullptr;
    TFormBoyut OnFormBoyutlandir;
    // The login user, which names the per-user folders (this program never sets it). Reading and setting
    // are safe from any thread: a folder method that runs while it changes sees the old or the new name.
    QString LoginUserName() const
    {
        std::lock_guard<std::mutex> guard(FLoginUserNameLock);
        return FLoginUserName;
    }
    void SetLoginUserName(const QString& Value)
    {
        std::lock_guard<std::mutex> guard(FLoginUserNameLock);
        FLoginUserName = Value;
    }
    // The staff member behind the login user.
    QString LoginUserPass, PersonelAdi, PersonelSoyadi, PersonelDahili, PersonelBlKodu, DBInstance;
    bool DBOSAuthent = false;
    QString Server_IP, Server_Port;
    TStringList Server_UserList, Server_ActiveUserList;
    QString Server_ExeSurum, ProgramTuru;
    QString* ProgramSurum = nullptr;
    QString Server_UpdatePort;
    bool IsSetupFileExists = false;
    bool Yetki_SQLLikeYY = true;
    bool Yetki_KaydDegs = false;
    bool Yetki_VT_Islem = false;
    // Enlarge standard message boxes (message 0x141B).
    bool TouchScreen = false;
    // The component's one lock: serialises the worker-thread connection set-up and query creation.
    std::recursive_mutex ThreadCriticalSec;
    TMesajHook FOnMessageHook;
    TMesajHook FOnMessageHookTemp; // a second slot, never read by the component

    // The window procedure of the hidden window. Handles:
    //   0x1417 a deferred notification: WParam is the handle of a callable from RegisterNotifyEvent,
    //          called with the component as Sender (an unknown handle calls nothing);
    //   0x1420 the same through a record from NewNotifyRecord, which the handler frees in any case;
    //   0x1418 the skin settings dialog: WParam is a skin manager's SettingsHandle (a callable registered
    //          through RegisterNotifyEvent that opens its dialog); an unknown handle does nothing;
    //   0x141B with TouchScreen: moves the open message box 25 px up and makes it 50 px taller; when it is
    //          the active window its Yes, No, Cancel and OK buttons become 50 px taller too.
    // Other messages get Result 0.
    virtual void WndProc(TMessage& Message);

    // Callables for the deferred notifications. Safe from any thread. RegisterNotifyEvent's handle stays
    // valid until UnregisterNotifyEvent; a record lives until a 0x1420 message to a component handles it.
    // Sender null means the component. Handles are above 0xFFFF.
    static WPARAM RegisterNotifyEvent(TNotifyEvent Method);
    static void UnregisterNotifyEvent(WPARAM Handle);
    static WPARAM NewNotifyRecord(TNotifyEvent Method, QObject* Sender = nullptr);
    static bool NotifyRecordExists(WPARAM Handle);

    // Copies DBDateType, DatabaseType, DBUserName, DBPassword, DBCharSet, DBCollate, DBIsUnicode (the field
    // only, not the query unit's switch), DBServer, Yetkili, YetkiliDuzeyi, MesajTipi, DBPath, ServerDate,
    // the server clock's start, FormGosterimTipi, VeritabaniDilIslemi, LoginUserName to PersonelBlKodu,
    // Server_ExeSurum, ProgramTuru, ProgramSurum, Server_UpdatePort and IsSetupFileExists; nothing else.
    virtual void Assign(const TQoGenelCmp* AQoGenel);

    // Hands the component what it works with and prepares the shared parts, in this order: stores the
    // arguments; points the administrator store (when given) at IniDizini() + "AdminUser.qof", which loads it
    // (its errors pass on), and registers the form-timing switch "FORMCREATE_TIMESTEP" there; gives the speed
    // buttons among the large navigator's first ten components their translated captions by index;
    // installs the busy cursor as screen cursor 1 (failures ignored); adds the Ctrl+Alt+F9 action
    // (ActionDBFieldStr, running GetActiveDBField) to the main action list and to the list's owner form, whose
    // window (MDI children included) it then serves (when a list is given); initialises the shared context
    // menu. May be called again; it then repeats every step, keeping one Ctrl+Alt+F9 action.
    void SetComponent(TJvBalloonHint* BalloonHintA, TFileSearch* FileSearchA, TsDBNavigator* DBNavigator16A,
                      TsDBNavigator* DBNavigator32A, QObject* MasterDBA, QWidget* AFiltreForm,
                      TQoAdQuery* AOzelAlanQuery, TFiltreDateType DBDateTypeA, TActionList* MainActionListA,
                      TQoAdminUser* AQoAdminUser);

    // Starts the program's own executable anew (without arguments; through the restart hand-over of
    // SingleInstance.h the new instance waits for the single-instance lock) and ends this process at once,
    // with exit code 0, or 1 when the new instance could not be started.
    [[noreturn]] void ApplicationRestart();
    // Ends this process at once with ExitCode: no form is closed and no finalisation runs. The failure
    // paths (a refused start-up login, a lost connection) pass a non-zero code.
    [[noreturn]] void ApplicationTerminate(int ExitCode = 0);
    // The component named AName (case-blind) among this component's descendants, else inside owned frames;
    // nullptr when none.
    QObject* _FindComponent(const QString& AName) const;
    // True when Yetkili or YetkiliDuzeyi is set.
    Q_INVOKABLE bool YetkilimiFunc() const { return FYetkili || FYetkiliDuzeyi; }
    // The current user's rights by name (compared without regard to case); empty unless someone fills it.
    TStringList& Yetkiler() { return FYetkiler; }
    const TStringList& Yetkiler() const { return FYetkiler; }
    QStringList YetkilerStrings() const { return FYetkiler.ToStringList(); }
    void SetYetkilerStrings(const QStringList& Value)
    {
        FYetkiler.Clear();
        FYetkiler.AddStrings(Value);
    }

    // ---------------------------------------------------------------- translation (QoGenelU_Translate.cpp)
    // The text in the current user-interface language: qo::Translate with this component's language file
    // (QoGenelTranslate.h). Safe from any thread.
    Q_INVOKABLE QString _(const QString& Value) const;
    // qo::LangStrEncode and qo::LangStrDecode. Any thread.
    Q_INVOKABLE QString LangStrEncode(const QString& Value) const;
    Q_INVOKABLE QString LangStrDecode(const QString& Value) const;
    // Translates Control and everything on it (nothing without a language file). User-interface thread.
    void ControlDilYukle(QWidget* Control) const;
    // True without a language file or when its name (any folder, any case) is "türkçe.lng" or "turkce.lng".
    Q_INVOKABLE bool TurkceAraYuz() const;
    // Moves the language chosen at the first start ("LANGUAGEFILE" of "SelectedLang.Ini" in the program
    // folder) into StoredComp under FieldName and deletes the file. A TQoStorage is saved; any other object
    // stores nothing (the file is deleted all the same). Nothing without the file; file errors propagate.
    void IlkCalistirmaDilAyarla(QObject* StoredComp, const QString& FieldName);
    // The same for an ini file: the value goes under FieldName in the section with the empty name.
    void IlkCalistirmaDilAyarla(TMemIniFile* StoredComp, const QString& FieldName);
    // Developer tools, active only while the marker file "programci_dil_dosyasi.txt" stands in the program
    // folder: adds the captions of a form's sort fields (combo "ComboSIRA2" in the frame "FR_FilterSort1",
    // from its second item) and their table parts to the language file DosyaAdi ("item= "), each once.
    void VeritabaniDilDosyasiCikarTek(const QString& DosyaAdi, QWidget* Form);
    // Runs the former over the form that each named menu action of MainForm opens in its MDI area,
    // resumably (work list "dil_dosyasi_menuler.txt" in TempDizini); appends "Database_Ekler.lng" from
    // beside DosyaAdi; shows "İşlem tamamlandı.". MainForm null: the application's first main window.
    void VeritabaniDilDosyasiCikarToplu(const QString& DosyaAdi, QWidget* MainForm = nullptr);

    // ---------------------------------------------------------------- messages and questions (QoGenelU_Messages.cpp)
    // The functions of QoGenelMessages.h with this component's context (messageContext): FOnMessageHook,
    // BalloonHint, the language file, the hidden window and MesajTipi for the "B" methods.
    qo::MessageContext messageContext();
    Q_INVOKABLE void MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    Q_INVOKABLE void MesajBilgiB(const QString& Mesaj, QWidget* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control = nullptr);
    template <class DataSet>
    void MesajBilgiExitDs(DataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr)
    {
        qo::MesajBilgiExitDs(Ds, Sart, Mesaj, MesajTipiA, Control, messageContext());
    }
    Q_INVOKABLE bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    Q_INVOKABLE int MesajYESNO(const QString& Mesaj, int Pos, int Iconx);
    Q_INVOKABLE int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState);
    int OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message,
                    const QStringList& ButtonCaptions, const QList<int>& ButtonResults, int DefaultResult);
    // The message that offers not to show itself again (TK_DSA_MesajF), with this component's settings
    // folder and translation.
    Q_INVOKABLE void DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi);
    // qo::AddError for LoginUserName.
    Q_INVOKABLE void AddError(const QString& Error);
    void TabMesaj(QWidget* Form, QChar& Key);
    void ControlExitMessage();
    static QEvent::Type ControlExitEventType();

    // ---------------------------------------------------------------- program folders (QoGenelU_Folders.cpp)
    // The functions of QoGenelFolders.h for LoginUserName. Safe from any thread.
    Q_INVOKABLE QString ProgramDizini() const;
    // Whether FormGoster records form-creation times (the administrator store's "FORMCREATE_TIMESTEP").
    bool FormCreateTimeStep() const { return AU_FormCreateTimeStep; }
    void SetFormCreateTimeStep(bool Value) { AU_FormCreateTimeStep = Value; }
    Q_INVOKABLE QString DataDizini() const;
    Q_INVOKABLE QString IniDizini() const;
    Q_INVOKABLE QString FormAyarDizini() const;
    Q_INVOKABLE QString GridDizini() const;
    Q_INVOKABLE QString KisayolDizini() const;
    Q_INVOKABLE QString RaporIniDizini() const;
    Q_INVOKABLE QString RaporDizini() const;
    Q_INVOKABLE QString DefDizaynDizini() const;
    Q_INVOKABLE QString TempDizini() const;
    Q_INVOKABLE QString TempFileDizini() const;
    Q_INVOKABLE QString CommonDataDizini() const;
    Q_INVOKABLE QString UtilsDizini() const;
    Q_INVOKABLE QString WindowsTempDizini() const;

    // ---------------------------------------------------------------- text helpers (QoGenelU_Text.cpp)
    // The functions of QoGenelText.h (EnDeCrypt: CryptoUtils.h); MadSifreCoz translates through this
    // component's language file. Any thread that owns the arguments.
    Q_INVOKABLE QStringList SplitString(const QString& S, const QString& Delimiters) const;
    Q_INVOKABLE bool StringEmpty(const QString& Text) const;
    Q_INVOKABLE QString StringGetPart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringDeletePart(const QString& Value, const QString& BlockName) const;
    Q_INVOKABLE QString StringSetPart(const QString& OldValue, const QString& BlockName,
                                      const QString& BlockValue) const;
    void StringListExtendedSort(class TStringList& SList) const;
    Q_INVOKABLE QString HttpEncode(const QString& Text) const;
    Q_INVOKABLE QString HttpDecode(const QString& Text) const;
    Q_INVOKABLE QString UrlEncode(const QString& Text) const;
    Q_INVOKABLE QString UrlDecode(const QString& Text) const;
    Q_INVOKABLE QString EncodeLineBreak(const QString& Value, const QString& Seperator) const;
    Q_INVOKABLE QString DecodeLineBreak(const QString& Value, const QString& Seperator) const;
    Q_INVOKABLE QString EnDeCrypt(const QString& Value) const;
    Q_INVOKABLE QString MadSifrele(const QString& DataStr, const QString& PasswordStr) const;
    Q_INVOKABLE QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const;
    QString StreamToBase64(class QIODevice& AStream) const;
    std::unique_ptr<class QBuffer> Base64ToDecodeStream(const QString& Base64) const;
    Q_INVOKABLE void Base64ToDecodeFile(const QString& Base64, const QString& AFileName) const;
    Q_INVOKABLE QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) const;
    Q_INVOKABLE bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr,
                                  bool Default) const;
    Q_INVOKABLE int BooleanToInt(bool Bool, int TrueValue, int FalseValue) const;
    Q_INVOKABLE bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) const;
    Q_INVOKABLE QString BytesToString(const QByteArray& AValue, const QString& AByteEncoding = QString()) const;
    Q_INVOKABLE QString ColorToHTML(int aColor) const;
    Q_INVOKABLE bool QoIn(const QString& Value, const QStringList& InValue) const;
    Q_INVOKABLE QVariant QoIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) const;
    Q_INVOKABLE QString QoLowerCase(const QString& Value) const;
    Q_INVOKABLE QString QoUpperCase(const QString& Value) const;
    Q_INVOKABLE QString FUPEng(const QString& AStr) const;
    Q_INVOKABLE QChar CharFUpEng(QChar AStr) const;
    Q_INVOKABLE bool IsNumeric(const QString& AValue) const;
    long double VarToFloat(const QVariant& Value, long double Default) const;
    Q_INVOKABLE int VarToInteger(const QVariant& Value, int Default) const;
    Q_INVOKABLE qint64 VarToLargeint(const QVariant& Value, qint64 Default) const;
    Q_INVOKABLE QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) const;
    Q_INVOKABLE QString AdSoyadAyir(const QString& Str, int DonusTipi) const;
    Q_INVOKABLE QString GenerateRandomString() const;
    Q_INVOKABLE void OutputString(const QString& AValue) const;

    // ---------------------------------------------------------------- rounding, tax and number formatting (QoGenelU_Numbers.cpp)
    // The functions of QoGenelNumbers.h; BorcAlacakHesapla translates through this component's
    // language file. Any thread; SayiYuvarla is static, so worker threads call it without an instance.
    static long double SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru);
    long double QoABS(long double Value, int Ondalik) const;
    long double QoFrac(long double Value) const;
    long double QoMin(long double Value1, long double Value2, bool ZeroCnt) const;
    long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik) const;
    long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const;
    QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                              const QString& AlacakStr, const QString& SifirStr) const;
    QString NumaraUret(long double Numara, int BasSay) const;
    long double SQLdenSayiCevir(const QString& Value, long double DefaultValue) const;

    // ---------------------------------------------------------------- expressions and search scores (QoGenelU_Expressions.cpp)
    // The functions of QoGenelExpressions.h. ExecuteMathScript: AScript as a number, or evaluated as one
    // expression over the declarations of PSScriptCompImport (never run as a program); when it is neither,
    // shows "Hatalı işlem girişi." (translated) once through MesajBilgi (type 1) and returns ADefault.
    // User-interface thread (it may show a message box).
    long double ExecuteMathScript(const QString& AScript, long double ADefault);
    // Hands the expression's value back (MathScriptDeger).
    void MathScriptSonuc(long double AValue);
    // The expression program's declarations and their bindings, for a script component that runs it.
    void PSScriptCompImport(QObject* Sender, TPSPascalCompiler* x);
    void PSScriptExecImport(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x);
    long double StringSearchScoreBase(const QString& aSourceStr, const QString& aSearchStr) const;
    void StringSearchScoreList(TStringList* aSourceList, TStringList* aDestList, const QString& aSearchSt,
                               long double aMinScore, int aFirstLine) const;

    // ---------------------------------------------------------------- system information (QoGenelU_System.cpp)
    // The functions of QoGenelSystem.h. Any thread.
    Q_INVOKABLE QString GetMachine() const;
    Q_INVOKABLE QString BiosDate() const;
    Q_INVOKABLE QString GetDiskSerialNumber(int aDiskNo) const;
    Q_INVOKABLE QString GetLocalIP() const;
    Q_INVOKABLE QString GetMACAddress() const;
    Q_INVOKABLE bool Is64BitOS() const;
    Q_INVOKABLE bool IsOSNT() const;
    Q_INVOKABLE TWindowsVersion GetWindowsVersion() const;
    TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version) const;
    Q_INVOKABLE bool ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi) const;
    Q_INVOKABLE QString GetWindowsCurrentUser() const;
    Q_INVOKABLE QString GetWindowsInstallDate() const;
    Q_INVOKABLE QString GetWindowsSerialNumber() const;
    Q_INVOKABLE int GetTarvexVersion() const;
    Q_INVOKABLE QVariantList GetWIN32_WBEM(const QString& aTable) const;
    Q_INVOKABLE QVariantList GetWIN32_WBEM_DiskDrive() const;
    Q_INVOKABLE QVariantList GetWIN32_WBEM_Windows() const;

    // ---------------------------------------------------------------- stored documents and custom fields (QoGenelU_Documents.cpp)
    // The document table's current row holds a file in the blob Field (a zlib stream, RFC 1950, when the table
    // has no ZIPLI_DOSYA column or 1 there), its name in DOSYAADI and its record's key in BAGKODU.
    // Stores FileName into a new row (AddEdit) or the current row: a ".bmp" is converted to JPEG and a picture
    // other than GIF scaled to ImageMaxWidth (when above 0) first, both into unique temporary files under
    // TempFileDizini that are removed on every path; compressed with DosyayiZiple. With AddEdit and a limit
    // (KapasiteSiniri KB, above 0) that the stored size exceeds: shows "Maksimum %d KB boyutunda dosya
    // ekleyebilirsiniz." and stores nothing. ASetDosyaAdi stores the name (".jpg" after a conversion; a name
    // longer than 75 characters cut to 71 plus its extension). DOSYA_KAPASITE gets the size before compression
    // and ZIPLI_DOSYA 1 or 0 when the table has them. DosyaBoyutFIELD is not read. A file that cannot be read
    // (missing, a folder) raises EFOpenError whatever its kind, and nothing is stored. Errors pass on.
    void GDBAddEditFile(const QString& FileName, const QString& BagKodu, TBlobField* Field, bool AddEdit,
                        int KapasiteSiniri, bool DosyayiZiple, const QString& DosyaBoyutFIELD, int ImageMaxWidth,
                        bool ASetDosyaAdi);
    // Loads the current row's document (decompressed unless OZELKODU is "UNZIPPED") into Image when FileName is
    // a picture or a PDF: a TImage or TQRImage gets GraphicFromStream's picture (none for a PDF), a TImage32 its
    // bitmap through TempFileDizini/"imgtemp" + the extension, a TBlobField the bytes. With Open the document
    // is written (mode 0600) as TempFileDizini + the file-name part of FileName alone and opened by the
    // desktop (EInOutError "... belgesini açabilecek bir uygulama bulunamadı." when its opener answers that it
    // found none); with SaveAfterLoad its default application is started and awaited (events dispatched, the
    // main form disabled meanwhile) and the file stored back into the row. An application that ends well within
    // a few seconds, or later leaving the file unchanged, has handed the document over: the wait window stays until
    // the user ends it, and the file is stored only when it changed, the user told either way; one that fails
    // leaving it unchanged raises EInOutError naming the document. ShellCommand is not used. Errors pass on.
    void GDBFileLoad(const QString& FileName, QObject* Image, TBlobField* Field, bool SaveAfterLoad, bool Open,
                     const QString& ShellCommand);
    // Writes the current row's document to SaveFileName (mode 0600), or to the file a save dialog offers under
    // FileName's name when SaveFileName is empty (nothing when the dialog is cancelled); decompressed when the
    // table has no ZIPLI_DOSYA column or 1 there. Errors pass on.
    void GDBFileSaveAs(const QString& FileName, TBlobField* Field, const QString& SaveFileName);
    // Adds to FDataset (closed) one data field per custom-field definition of Modul that it lacks (named
    // "OZELALANTANIM_" + the definition's key, labelled by its caption; type codes 1, 7, 8 text, 2 integer,
    // 3 float, 4 date and 5 time (date or time fields on a TQoMemoryData, else timestamps), 6 small integer;
    // others none), and with Grid one column per new field (caption, width 70 for dates, 55 and 99 drop-down
    // rows for times, the choices as its pick list). Database errors pass on.
    void OzelAlanTanimCreate(TQoAdConnection* Connection, TDataSet* FDataset, const QString& Modul, TJvDBGrid* Grid);

    // ---------------------------------------------------------------- dataset, text and XML conversion (QoGenelU_Convert.cpp)
    // The functions of QoGenelConvert.h; DataSetToXml writes dates by this component's DBDateType.
    void StringToDataSet(TDataSet* aDs, const QString& aFieldName, const QString& AValue, const QString& aBreakChar,
                         int MaxSize) const;
    QString StringToDataSetReplace(const QString& AText, TDataSet* ADataSet) const;
    bool DataSetToXml(TDataSet* ADataSet, TStringList* AXmlList, TDatabaseType ADatabaseType) const;
    void CreateXMLToDataSet(TXMLDocument* XMLDoc, const QString& XMLName, TQoMemoryData* DataSet,
                            const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile) const;
    TFieldClass StrToFieldClass(const QString& FieldClass) const;

    // ---------------------------------------------------------------- files, pictures and archives (QoGenelU_Files.cpp)
    // The functions of QoGenelFiles.h; ConvertToJPG and ConvertToJPG2 show their messages through this
    // component.
    Q_INVOKABLE bool FileIsPicture(const QString& FileName) const;
    qo::TQoFileHeader GetFileHeader(const QString& FileName) const;
    Q_INVOKABLE QString FileLoadToString(const QString& IniFile, const QString& ValueKey) const;
    Q_INVOKABLE void StringSaveToFile(const QString& Str, const QString& FileName) const;
    Q_INVOKABLE bool DeleteFolder(const QString& AFolder) const;
    Q_INVOKABLE QString GetFileDefaultApp(const QString& Extension) const;
    Q_INVOKABLE QString GetAssociation(const QString& DocFileName) const;
    std::unique_ptr<TGraphic> GraphicFromStream(QIODevice& Stream) const;
    void ConvertToJPG(const QString& ResYolu, TJPEGImage* JPG);
    Q_INVOKABLE void ConvertToJPG2(const QString& OrgFile, const QString& DestFile);
    // OutputGraphic: a TImage32 or TImage control (OutputControl) and/or a picture object.
    bool SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                         QObject* OutputControl, TGraphic* OutputGraphic, bool ShowException) const;
    QString StBarCodeToBase64(TStBarCode* AStBarCode) const;
    // Sets aAction's image (its icon and its dynamic property "ImageIndex") to a badge of aImageList showing
    // the number of documents of BagKodu: aRecordCount when positive, else DosyaSayisiAl of AsDBDosya (when
    // given), else 0. No documents: image aDefaultIndex. A badge is drawn once per count (a red ellipse with the
    // count in bold white at the top right of image aDefaultIndex), added to aImageList and remembered in
    // FileImageIconList (count=index); a failure while drawing or adding it leaves image aDefaultIndex.
    // Database errors of the count pass on.
    void MakeFileImageIcon(QObject* AsDBDosya, const QString& BagKodu, QAction* aAction, TImageList* aImageList,
                           int aDefaultIndex, int aRecordCount);
    int ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword,
                 bool ADizinleriEkle) const;
    int ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword,
                    bool ADizinleriEkle) const;
    // The badge cache of MakeFileImageIcon.
    TStringList FileImageIconList;

    // ---------------------------------------------------------------- shell, processes and waiting (QoGenelU_Shell.cpp)
    // The functions of QoGenelSystem.h (RunCHMFile: user-interface thread; the others any thread).
    Q_INVOKABLE bool ShellExec(const QString& FileName, const QString& Params) const;
    Q_INVOKABLE void WebTo(const QString& Adress) const;
    Q_INVOKABLE void MailTo(const QString& Adress) const;
    bool RunCHMFile(const QString& ChmFile, QWidget* ActiveForm, const class TStringList* ChmFormList) const;
    Q_INVOKABLE int SpoolFile(const QString& FileName, const QString& PrinterName) const;
    Q_INVOKABLE int CalisanProgramSay(const QString& ExeName) const;
    Q_INVOKABLE int GetTerServExeCount() const;
    static bool IsRemoteSession();
    Q_INVOKABLE void QoDelay(int MSec) const;
    // Ends Form's wait state (when given), re-enables Ds's data controls (when given) however often they
    // were disabled, then raises the silent abort.
    [[noreturn]] void QoAbort(QWidget* Form, class TActionList* ActionList, class TDataSet* Ds = nullptr);

    // ---------------------------------------------------------------- wait state (QoGenelU_Wait.cpp)
    // The optional wait form (not owned): shown by FFormFiltreBasla with its label "RxLabel1" set to the
    // message; without it the form gets a wait panel "PanelFILTRE" (TPanelFiltreA).
    QWidget* K_FiltreForm = nullptr;
    // Shows the wait message (default: the translation of "Lütfen Bekleyiniz...") and disables Form and
    // the visible actions of ActList. A second start only changes the wait form's text (a panel keeps
    // its first text). Form and ActList may be null. Never throws.
    void FFormFiltreBasla(QWidget* Form, class TActionList* ActList, const QString& Mesaj = QString());
    // Ends the wait state however often it was started: removes the panels (or closes the wait form)
    // and enables Form and the visible actions of ActList. Never throws.
    void FFormFiltreBitir(QWidget* Form, class TActionList* ActList);

    // ---------------------------------------------------------------- filter conditions (QoGenelU_Filters.cpp)
    // The functions of QoGenelFilters.h: a form's filter controls collected into a query's SQL text, cleared,
    // and their group membership.
    QString FFormSQLKodAktar(TDataSet* Ds, QWidget* Form, const QString& FiltreGrubu);
    Q_INVOKABLE QString CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu);
    Q_INVOKABLE void FFormTemizle(QWidget* Form, const QString& FiltreGrubu);
    Q_INVOKABLE bool CompFiltreGrubuKontrol(QObject* AComp, const QString& FiltreGrubu);
    Q_INVOKABLE bool QoFiltreCompCustomized(QObject* Control);

    // ---------------------------------------------------------------- filter form settings (QoGenelU_FilterSettings.cpp)
    // A list form's sort page, custom filters, operator customisation and named criteria. The controls of the
    // controls library are reached by class name and published property: the sort frame TFR_FiltreSiralama
    // ("FR_FilterSort1" with "ComboSIRA1".."5", TQoLangComboBox, and "CheckTERS1".."5"), the filter edits
    // (TQoFiltreEdit, TQoFiltreComboBox, TQoFiltreLangCombo, TQoFiltreDateEdit, TQoFiltreCalcEdit,
    // TQoFiltreTimeEdit) and the extra filter popup. Files live in IniDizini. User-interface thread.
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
    // A sheet "TabSIRA" captioned with the translation of "Sıralama", added to Page (moved to PageIndex
    // unless -1), holding the sort frame "FR_FilterSort1" at its top; the frame's combos drop down with
    // ComboDropDown, and they and its check boxes get KeyPress. The sheet belongs to Page's form.
    TsTabSheet* CreateFilterSortPage(TsPageControl* Page, int PageIndex, const TKeyPressEvent& KeyPress);
    // Fills the sort combos (the first one must be given, later ones may be null) with Ds's fields that
    // have an origin and are no BLOB or memo: "Yok" first with an empty entry, then one item per field in
    // caption order; the entry is GetOrigin of the field's origin, the caption its translation (+ " (" +
    // table + ")" when the fields come from two tables or more, or a custom field's BASLIK from
    // OzelAlanQuery). Further combos get copies of the first.
    void FFormSiralamaComboAktar(TDataSet* Ds, const QList<TCustomComboBox*>& Combos);
    // Sorts a combo's items together with their parallel list ("FieldList" of a TQoLangComboBox, "Values" of
    // a TQoFiltreComboBox or TJvDBComboBox) by caption: Turkish order, letter case ignored, equal captions
    // kept in order. Any other combo is left alone.
    void FFormSiraComboSirala(QObject* Combo) const;
    // Writes the sort choice of the five combos and check boxes (null ones count as none) under the key
    // Prefix + the form class (the container's, or its form's for a sort frame) cut to 30 characters into
    // the record file "FilterSort.Ini": the record of that key is replaced, a new key appended. The file is
    // rewritten whole and atomically: a failed write raises and leaves it as it was.
    void FFormSiralamaKaydet(QObject* Container, const QList<TCustomComboBox*>& Combos, const QList<TsCheckBox*>& Checks,
                             const QString& Prefix);
    // Reads that record into the controls: each combo selects the item of its stored field (none when the
    // combo lacks it), each box takes its tick; without a record every combo shows "Yok" and no box is
    // ticked. A damaged file is read only as far as whole records go. File errors raise.
    void FFormSiralamaYukle(QObject* Container, const QList<TCustomComboBox*>& Combos, const QList<TsCheckBox*>& Checks,
                            const QString& Prefix);
    // The ORDER BY clause of Form's sort combos (Prefix + "ComboSIRA<k>", "CheckTERS<k>"), each field once;
    // appended as a line to the SQL of Ds (a TQoTempData's QO_SQL, a TQoAdQuery's or a TQoIBQuery's SQL)
    // and returned; empty when nothing is chosen. The text holds only entries of the combos' own lists.
    QString FFormSiralamaSQLAktar(QWidget* Form, TDataSet* Ds, const QString& Prefix);
    // Saves a form's filter settings (the sort choice, the customisation, the custom filters) and frees its
    // custom filter boxes.
    void FFormAyarKaydet(QWidget* Form, const QString& Prefix);
    // Loads them: fills and sets the sort combos, recreates the custom filters (Tables and FilterGroups are
    // parallel: a table and the filter group of custom filters on its fields), restores the customisation
    // and, when FormGoster stored an extra filter popup, that popup's default criteria.
    void FFormAyarYukle(QWidget* Form, const QStringList& Tables, const QStringList& FilterGroups, TDataSet* Ds,
                        const TKeyPressEvent& KeyPress, const QString& Prefix);
    // Origin without any double quote.
    Q_INVOKABLE QString GetOrigin(const QString& Origin) const;
    // Adds a custom filter for FieldName (TABLE.FIELD) of type FieldTyp to ParentC (a scroll area's content
    // or the widget itself, stacked at its top): a group box tagged 1111 captioned GoruntuAdi with a text
    // filter, or two bound filters (">=" and "<=") for numbers, dates, times, and date and time pairs for
    // time stamps; the first edit tagged 1112. Nothing when the form already has this field's filter.
    void FFormOzelFiltreCreate(const QString& GoruntuAdi, const QString& FieldName, TFieldType FieldTyp, QWidget* ParentC,
                               const TKeyPressEvent& KeyPress, const QString& FiltreGrubu);
    // Remembers the form's custom filters ("FilterCustField.ini") or the "ComboOZEL" choice
    // ("FilterCustCriter.ini").
    void FFormOzelKriterKaydet(QWidget* Form);
    // Recreates them: custom filters only for fields that Ds has and Combo lists; or fills "ComboOZEL" from
    // Combo, selects the stored entry and calls its OnChange with Form (errors of that step are ignored).
    void FFormOzelKriterYukle(QWidget* Form, TCustomComboBox* Combo, const QStringList& Tables, TDataSet* Ds,
                              const TKeyPressEvent& KeyPress, const QStringList& FilterGroups);
    // Saves the operators of customisable filters and every filter's list separator to
    // "FilterCustCriter" + FileEkParam + ".ini"; nothing while the form's NesneOzellestirmeYuklendi is true.
    void FFormOzellestirmeKaydet(QWidget* Form, const QString& FileEkParam);
    // Restores them onto customisable filters; stored values that are not an operator the filter offers, or
    // not a character, are ignored, and without Yetki_SQLLikeYY the second like operators load as the first.
    void FFormOzellestirmeYukle(QWidget* Form, const QString& FileEkParam);
    // Frees the custom filter boxes (tag 1111) the form owns, last first.
    void FFormFiltreFree(QWidget* Form);
    // Writes the values of the form's filter controls as the section SectionName of IniFileName (asks before
    // replacing it); with SectionName empty asks for a name (class + FormPrefix + "|" + name). A cancelled
    // question or dialog writes nothing; a blank name is reported and ends in the silent abort (EAbort).
    void FFormPopupKriteriKaydet(QWidget* Form, const QString& IniFileName, const QString& SectionName);
    // Clears the form through its "TemizleA" action, sets its filter controls from the section, restores the
    // customisation kept with it and marks the form's NesneOzellestirmeYuklendi.
    void FFormPopupKriteriYukle(QWidget* Form, const QString& IniFileName, const QString& SectionName);
    // Test values: texts "123", list combos item 1, numbers 1 to 99, dates from 100 days ago to yesterday.
    void FFormRasgeleVeriDoldur(QWidget* AForm);
    // The extra filter popup FormGoster last stored (its filter-options button); null when none or freed.
    QObject* QoFFormExtPopup() const { return FQoFFormExtPopup.data(); }
    void SetQoFFormExtPopup(QObject* Value) { FQoFFormExtPopup = Value; }

    // ---------------------------------------------------------------- menus, actions and control helpers (QoGenelU_Controls.cpp)
    // The functions of QoGenelControls.h (AccellTemizle: QoGenelText.h).
    void ActionListEnabled(class TActionList* ActLst, bool Enabled) const;
    Q_INVOKABLE QString AccellTemizle(const QString& MenuCaption) const;
    void ThemeControlRefresh(QWidget* Control) const;
    void PanelBackground(const QList<QWidget*>& Panels) const;
    void SetFocus(QWidget* Comp) const;

    // ---------------------------------------------------------------- form display and control handlers (QoGenelU_FormShow.cpp, QoGenelU_Controls.cpp)
    // FormGoster's step callback: the form (before its creation the caller's variable, possibly null) and
    // the step reached.
    using TStepStateEvent = std::function<void(TForm* AForm, TStepState AStepLine)>;
    // Opens a form of FClass (a TForm with a Q_INVOKABLE constructor taking the owner) into Form, or
    // brings the open one forward. Traces "<class>:FormGoster-Before" to the debug channel; a permission
    // hook answering false ends here (nothing made, no step called). Without an open form (or with
    // MultiCreate and MultiCreateDurumKodu -1) it creates one through ui::CreateForm with FormOwner (may be
    // null), prepares it (unicode fields, the edit menu, the status code, the translation, the header
    // "QoFormHeader1" and the caption, the component walk: action lists, navigators, grids, tab sheets,
    // combos, filter and number edits), with Showing shows it (not modally) and raises
    // AfterFormCreateTrigger; AStepState sees ssBeforeCreate, ssAfterCreate, ssLoaded. An open form is
    // restored when minimised, raised, activated and gets message 0x1401. Both end with ssCompleted and
    // the trace "<class>:FormGoster-After". Errors of the form's constructor and handlers reach the caller
    // (a form already made stays in Form). User-interface thread.
    void FormGoster(const QMetaObject& FClass, QPointer<TForm>& Form, bool Showing, bool MultiCreate,
                    const TTarvexFormYetkiKontrol& FormYetkiKontrol, const TNotifyEvent& AssignFormHeader,
                    QObject* QoTabMenu, bool Performans_KSY, bool Performans_VKEND, QObject* QoExtPopup,
                    qint16 MultiCreateDurumKodu, bool SinirsizMultiForm, QObject* FormOwner,
                    const TStepStateEvent& AStepState);
    // The same for a variable of the form's own class (it reads null when the form made is of another).
    template <class TFormClass>
    void FormGoster(const QMetaObject& FClass, QPointer<TFormClass>& Form, bool Showing, bool MultiCreate,
                    const TTarvexFormYetkiKontrol& FormYetkiKontrol, const TNotifyEvent& AssignFormHeader,
                    QObject* QoTabMenu, bool Performans_KSY, bool Performans_VKEND, QObject* QoExtPopup,
                    qint16 MultiCreateDurumKodu, bool SinirsizMultiForm, QObject* FormOwner,
                    const TStepStateEvent& AStepState)
    {
        QPointer<TForm> form(Form.data());
        struct CopyBack {
            QPointer<TForm>& From;
            QPointer<TFormClass>& To;
            ~CopyBack() { To = qobject_cast<TFormClass*>(From.data()); }
        } copyBack{form, Form};
        FormGoster(FClass, form, Showing, MultiCreate, FormYetkiKontrol, AssignFormHeader, QoTabMenu, Performans_KSY,
                   Performans_VKEND, QoExtPopup, MultiCreateDurumKodu, SinirsizMultiForm, FormOwner, AStepState);
    }
    // The first MDI child of the main form (topmost first) of FClass or a class derived from it and, for a
    // FormDurumKodu of 0 or more, whose published "FormDurumKodu" equals it; nullptr when none.
    TForm* FindFormClass(const QMetaObject& FClass, int FormDurumKodu) const;
    // Fits Form to the main form: moves it to (0, 0) (inside the MDI client for a child), raises
    // OnFormBoyutlandir, then by FormDurum: afgtNull nothing more; afgtSigdirBaslikGizle no border icons and
    // afgtSigdir the maximise icon, both as wide as the main form's client less 5 and, when then smaller than
    // it, as high as its client less the tab strip's height + 5 (28 without a strip widget), afgtSigdir with
    // Maximized maximised; afgtOrjBoyut the current size as the minimum, no maximise icon, the client less
    // the scroll-bar extents. Nothing for nullptr.
    void FormBoyutlandir(TForm* Form, TQoFormGosterimTipi FormDurum, bool Maximized);
    // FormBoyutlandir with FormGosterimTipi and FormMaximized.
    void FormBoyutlandirA(TForm* Form);
    // A form's OnShortCut (FormGoster gives it to forms holding a page control): Ctrl+Tab (Ctrl+Shift+Tab
    // back) while the main form's active MDI child has the focus on a page control or on one of its sheets
    // shows that page control's next (previous) visible page and takes the key.
    void FormShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled);
    // Closes AForm's active MDI child until none is left (each close may free, hide, minimise or keep it),
    // telling the new active child's control its exit and moving AForm's focus on, the events processed in
    // between; gives up once more than 20000 ms passed (GetTickCount64). True when AForm has no MDI child.
    bool ChildFormClose(TForm* AForm);
    // Closes AForm's MDI children whose class name is none of Except (exact), in MDI-child order.
    void ChildFormCloseB(TForm* AForm, const QStringList& Except);
    // A form header's double click: the window that holds Sender (a widget) goes from maximised to normal,
    // else it is maximised when it has the maximise button. Anything else: nothing.
    void FormMinimizeMaximize(QObject* Sender);
    // Guards a form's close: true at once when Ds is not in edit or insert state (or null). Otherwise asks
    // the save-on-close question (MesajGosterONAY, mtFormClose), keeps the answer in Cevap, posts on yes,
    // cancels on no and raises the silent abort (EAbort) on any other answer; true afterwards. Errors of
    // the post reach the caller.
    bool FormClose_DsKontrol(TDataSet* Ds);
    // FormClose_DsKontrol for every non-null dataset in order; the last result, true for none.
    bool FormClose_DsKontrolArray(const QList<TDataSet*>& Ds);
    // The handlers FormGoster installs (qo:: functions of QoGenelControls.h).
    void TabSheetOnShow(QObject* Sender) const;
    void PageControlChange(QObject* Sender, bool& AllowChange) const;
    void ComboDropDown(QObject* Sender) const;
    void ComboBoxAutoDropDownWidht(QObject* Sender) const;
    int GetTextWidth(QWidget* Form, const QString& Str) const;

    // ---------------------------------------------------------------- shortcuts and navigator images (QoGenelU_Shortcuts.cpp)
    // Loads the shortcuts of Action's actions from "ShortCuts.ini" in KisayolDizini: when the file has a section
    // named after the list's owner (the form's name), each action takes the shortcut text stored under its
    // name, its current shortcut when the key is missing, none for an empty text or one that names no key.
    // Nothing for nullptr. Raises EFOpenError when the file cannot be read. User-interface thread.
    void KisayolAktarForm(TActionList* Action);
    // Gives the dataset actions of ActList ("DsPrior", "DsNext", "DsInsert", "DsDelete", "DsPost", "DsCancel",
    // "DsRefresh", compared without regard to case) their shortcuts: the NAME=SHORTCUT lines of "Database.ini"
    // in KisayolDizini (none for a missing line), or the built-in ones when there is no such file. With both
    // templates set, DBNavigator32's hints of those buttons become DBNavigator16's + " (<shortcut>)".
    void KisayolAktarNavigator(TActionList* ActList);
    // Copies DBNavigator32 (DestNav taller than 32 pixels) or else DBNavigator16 into DestNav: images, first
    // image index, hints, caption and the buttons' captions, and makes DBNavigatorResize its resize handler
    // (which does nothing once this component is gone). Nothing without that template.
    void NavigatorResimAktar(TsDBNavigator* DestNav);
    // The navigator's resize handler: its buttons show their captions exactly when the first one is wider
    // than 82 pixels. Nothing for a Sender that is no TsDBNavigator.
    void DBNavigatorResize(QObject* Sender);

    // ---------------------------------------------------------------- menus, tool bars, image lists (QoGenelU_Menus.cpp)
    // Gives every item of MainMenu owned by the menu's owner the shortcut of its name in "MainMenu.ini" (NAME=
    // SHORTCUT lines in KisayolDizini) when it and all its parents are visible and it has an OnClick, and no
    // shortcut otherwise. Nothing when the file does not exist.
    void KisayolAktarAnamenu(TMainMenu* MainMenu);
    // The menu-type item: caption "Masaüstü Menüye Geç" when FsAyar's value under FieldName is 1, else
    // "Klasik Menüye Geç"; hint "Masaüstü Menü" (all translated).
    void KisayolMenuCaptionAyarla(TQoStorage* FsAyar, TMenuItem* KisayolMenuItem, const QString& FieldName);
    // Switches the menu type: closes the visible forms QoPKF owns, stores 2 under FieldName when it held 1
    // (else 1) and saves the store, sets MenuDegistirItem's caption (KisayolMenuCaptionAyarla under
    // "MENU_TIPI") and runs KisayolClickItem's OnClick.
    void KisayolCubuguDegistir(TQoStorage* FsAyar, QObject* QoPKF, TMenuItem* KisayolClickItem,
                               TMenuItem* MenuDegistirItem, const QString& FieldName);
    // Sets Visible and Enabled of Act (nothing for nullptr).
    void ActionVsbEnb(QAction* Act, bool Value) const;
    // A new item owned by and added to AMenuItem, with that caption and image index.
    TMenuItem* AddMenuItem(TMenuItem* AMenuItem, const QString& ACaption, int AImageIndex) const;
    // 1 when one of AMenuItems' sub-items before AItem is visible and no separator ("-"), else 0.
    int MenuItemChildVisibleCount(TMenuItem* AMenuItems, TMenuItem* AItem) const;
    // True when MenuItem and all its parents are visible (false for nullptr).
    bool MenuItemParentKontrol(TMenuItem* MenuItem) const;
    // Clears TreeView and adds a root node for every visible top item of Menu with Tag 2 (its caption
    // without "&", ImageIndex and StateIndex as image and selected index); selects the first node.
    void MenuTreeViewAktar(TMainMenu* Menu, TTreeView* TreeView, int ImageIndex, int StateIndex) const;
    // Copies image AImageIndex of the source to the end of the destination and returns its new index; with -1
    // copies every image in order and returns -1.
    int ImageListCopy(TImageList* SourceImageList, TImageList* DestImageList, int AImageIndex) const;
    // The menu's PopupComponent; for a tool bar, its visible button whose left edge lies at the popup point,
    // else the bar's last button (nullptr for a bar without buttons).
    QObject* PopupMenuToPopupComponent(TPopupMenu* APopupMenu) const;
    // Pops aPopup up one pixel right of aControl's top-right corner.
    void ShowPopupMenu(TPopupMenu* aPopup, QWidget* aControl) const;
    // Opens a visible, enabled button's drop-down menu (QToolButton::showMenu: returns when it closes).
    void SendDropdownMsg(TToolButton* Button) const;
    // For a bar with AutoSize and ShowCaptions that is wider than its parent less 10 pixels: shortens the
    // captions of its visible buttons ("T..") so that each fits an equal share of that width.
    void SetToolBarWidth(TsToolBar* aToolBar) const;

    // ---------------------------------------------------------------- control helpers (QoGenelU_ControlHelpers.cpp)
    // Hides the tab of every page of PageCnt, then makes ActiveTab the active page.
    void PageControlHideAllTabs(TsPageControl* PageCnt, TsTabSheet* ActiveTab) const;
    // A form's key filter: an apostrophe is swallowed (Key := 0); Enter moves to the next control (TabMesaj)
    // unless the focused control is a combo whose list is open.
    void KeyPressKontrol(QWidget* Form, QChar& Key);
    // Enables or disables every control of ParentControl's owner whose parent is ParentControl; those that
    // publish "Color" (check boxes excepted) become clWindow when enabled, clBtnFace when disabled.
    void ControlsEnabled(QWidget* ParentControl, bool Enabled) const;
    // The sum of the heights of the visible controls Control owns whose stored Align is alTop.
    int ControlGetTopStart(QWidget* Control) const;
    // Repaints the status bar with its first panel's text.
    void StatusBarRefresh(TsStatusBar* StBar) const;
    // Puts the gauge on the status bar at (Left, 2), the bar's height - 2 high and its width - Left wide,
    // maximum 0, colour clBlue, progress 0, with Statement; its visibility is kept.
    void SBarProgressOlst(TsGauge* QoPBar, TsStatusBar* StBar, int Left, const QString& Statement) const;
    // The width of AText in AFont.
    int FontCanvasWidthCalc(const QString& AText, const QFont& AFont) const;
    // Text followed by four blanks when that fits Width - 1 pixels in Font; else a copy shortened with "..." in
    // the middle, keeping as much as fits of the part after the last "/" or "\".
    QString GetEllipsisString(const QFont& Font, const QString& Text, int Width) const;
    // A modal preview of Image's picture (FotoGoster: a centred, proportional TImage; FotoGoster32: a TImage32
    // with linear resampling in the optimal-scaled mode), captioned like the main form: the client is the
    // picture's size, at least 300 × 300 and at most the screen's work area, on whose centre it stands; the
    // title bar has the system menu alone; Esc closes it. The preview is freed when it closes; nothing for
    // nullptr.
    void FotoGoster(TImage* Image) const;
    void FotoGoster32(TImage32* Image) const;
    // The first of ActiveComp's parents (ActiveComp itself not tested) of class CompClass; nullptr at a form or
    // the top of the chain.
    QObject* ComponentParentBulClass(QObject* ActiveComp, const QMetaObject& CompClass) const;
    // True when ParentComponent is one of ActiveComp's parents below its form.
    bool ComponentParentBulComp(QObject* ActiveComp, QObject* ParentComponent) const;
    // The hundred-string array: an empty entry is free.
    using TStringArrayYuz = std::array<QString, 100>;
    // With Clear empties every entry; then puts each value into the first free entry (a value without one is
    // dropped).
    static void SetStringArrayYuz(TStringArrayYuz& Array, const QStringList& Values, bool Clear);
    // Ties AJvFormStorage to the form's layout file: a TJvAppIniFileStorage owned by Form (named
    // "JvAppIniFileStorage1" when that name is free) with the file FormAyarDizini + class name + ".ini", the
    // path class name without its first letter + "\"; reloads it and restores the form's placement.
    void CreateJvStorage(TForm* Form, TJvFormStorage* AJvFormStorage);
    // The component named AName (exact letter case) among the components Control owns, searched depth first
    // (a frame is searched inside and never matched itself); nullptr when there is none.
    QObject* FindComponent(QObject* Control, const QString& AName) const;

    // ---------------------------------------------------------------- grid helpers (QoGenelU_Grid.cpp)
    // The functions of QoGenelGrid.h; FFormYetkiliDuzenle (hides) and FFormYetkiliDuzenleA (removes) apply
    // Yetki_KaydDegs and Yetki_VT_Islem.
    TColumn* GriddeAlanBulCol(TJvDBGrid* Grid, const QString& FieldName) const;
    int GriddeAlanBulIndex(TJvDBGrid* Grid, const QString& FieldName, bool VisibleControl) const;
    void GriddeAlanSakla(TJvDBGrid* Grid, const QString& Alan, bool Vsb) const;
    void GriddeAlanSaklaA(TJvDBGrid* Grid, const QStringList& Alan, bool Vsb) const;
    void GriddeAlanSil(TJvDBGrid* Grid, const QStringList& Alan) const;
    void FFormYetkiliDuzenle(QWidget* TabSheet, TJvDBGrid* Grid) const;
    void FFormYetkiliDuzenleA(QWidget* TabSheet, TJvDBGrid* Grid) const;
    void GridParentYukseklikAyarla(TJvDBGrid* Grid, bool ParentVar, int EkDeger, int MaxHeight) const;
    void GridTitleClick(TDataSet* DataSet, QObject* Combo, TField* Field, QAction* Filtrele) const;
    QPoint GridXY(TJvDBGrid* Grid, bool ScreenPosition) const;
    Q_INVOKABLE QString GridCollNameBul(int ACollIndex) const;
    void GridPickListAutoPopup(QWidget* Form) const;
    // Shows Grid (a TQORXDBGrid) in the full-screen form (made by class name, owner the application) with
    // this component, translated, modally; frees it afterwards.
    void GridTamEkran(QWidget* Grid);
    // Lets the user choose the items of a list field ("A|B|": the whole text, or the block BlockName)
    // from SourceList in the dual-list dialog; on OK the field's dataset goes into edit state and the field
    // (or block) takes the chosen items, each followed by "|" (not posted).
    void DualListAyarla(const QStringList& SourceList, TField* DBField, const QString& BlockName,
                        const QString& Title, const QString& SourceCaption, const QString& DestCaption);

    // ---------------------------------------------------------------- panel dialogs (QoGenelU_PanelForm.cpp)
    // Shows Panel alone in a modal dialog and returns its modal result (mrNone for no panel): the dialog,
    // owned by nobody and Qt-parented to the running window, bears the main form's caption and a header
    // titled Title (hidden with height 0 unless FormHeaderVisible); its client is the panel's width + 5 by
    // the header's height + the panel's height + 10; Esc cancels (mrCancel), a button on the panel ends it
    // by setting the dialog's ModalResult. Afterwards the panel is back hidden on its parent, in its layout
    // slot, with its old size when OldWH, else with the size the dialog had less those margins; Align none.
    // AInvaliDate repaints the panel's owner (ThemeControlRefresh).
    int PanelFormGoster(QWidget* Panel, const QString& Title, bool OldWH, bool FormHeaderVisible, bool AInvaliDate);
    // Shows Panel in a new TK_PanelPopupFormF (owned by this component, Qt-parented through qo::dialogParent())
    // under PositionComp, or above it when there is no room below on the control's screen, titled Title when
    // ShowTitle; shown activated, or without activation when ActivateForm is false. The popup closes on Esc
    // and when it loses activation; Panel then goes back, hidden, where it was, and the popup is freed.
    // Nothing for a null panel or control.
    void PanelPopupGoster(QWidget* Panel, QWidget* PositionComp, const QString& Title, bool ShowTitle,
                          bool ActivateForm);
    // The popup PanelPopupGoster showed last; nullptr once it is gone.
    class TK_PanelPopupFormF* PanelPopupForm() const;

    // ---------------------------------------------------------------- SQL execution, scripts and transactions (QoGenelU_Sql.cpp)
    // The functions of QoGenelSql.h in this component's dialect (DatabaseType). Each runs on the caller's
    // thread on the connection or transaction it is given.
    QVariant SQLCalistir1(TADCustomConnection* Connection, const QString& SQLStr, const QVariant& DefaultValue,
                          bool ShowException, bool AExecSQL);
    bool SQLCalistir2(TQoAdQuery* Query, const QString& SQLStr);
    QVariant SQLCalistirIB1(TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue, bool SonucuKapat,
                            bool Commit);
    QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue, bool Commit);
    QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariantList& Values,
                            const QVariant& DefaultValue, bool Commit);
    static QString SQLLastError();
    bool SQLCalistirIB2(TQoIBQuery* Query, const QString& SQLStr);
    bool SQLCalistirIB4(TIBDataSet* DataSet, const QString& SQLStr);

    bool SQLCalistirScr(TADCustomConnection* Connection, const QList<TStringList*>& List, bool Commit,
                        const QString& CommandEndChar, bool CursorChange);
    bool SQLCalistirScrIB(TIBTransaction* Trs, const QList<TStringList*>& List, bool Commit,
                          const QString& CommandEndChar, bool CursorChange);

    void TrsCommit(TADCustomConnection* Connection);
    void TrsRollBack(TADCustomConnection* Connection);
    void TrsCommitIB(TIBTransaction* Trs);
    void TrsRollbackIB(TIBTransaction* Trs);
    TIBTransaction* CreateTransactionIB(TIBDatabase* aConnection);
    void TrsRollbackA(const QList<TQoAdQuery*>& Query);
    void TrsCommitA(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                    const QList<TStringList*>& SQLList, bool CursorChange, bool Commit);
    void TrsCommitA1(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                     std::vector<std::unique_ptr<TStringList>> SQLList, bool CursorChange, bool Commit);
    void TrsCommitB(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                    const QList<TStringList*>& SQLList, TADCustomConnection* MhConnection, TStringList* MhList);
    void ExecProc(TQoAdQuery* Query);
    void EmptyTempTable(TADConnection* Connection, const QString& TableName, qint64 UserId);
    QString EnDeCryptDB(TQoAdConnection* Connection, const QString& Value, int Index);
    Q_INVOKABLE QString GetTableSuffix(qint64 UserId) const;

    // ---------------------------------------------------------------- dataset helpers (QoGenelU_Dataset.cpp)
    // ---------------------------------------------------------------- database error texts (QoGenelU_DbErrors.cpp)
    // The Turkish explanation of the database error text Mesaj (through _); a text no rule knows gives the
    // generic heading, a line break and Mesaj. A network or lost-connection text closes MasterDB and asks the
    // main form to close; a missing-file text disconnects MasterDB. Errors of the duplicate-key look-ups raise.
    // QoKTB is not used. User-interface thread.
    QString HataMesajBul(TADConnection* MasterDB, QObject* QoKTB, const QString& Mesaj);
    // The explanation of a duplicate-key text naming the constraint's table and first field (empty names when
    // the constraint is not found); empty when Mesaj is no such text.
    QString UNIQUEMesajBul(TADConnection* MasterDB, const QString& Mesaj);

    // ---------------------------------------------------------------- connections and the server clock (QoGenelU_Connection.cpp)
    // Connects DestDB like SourceDB (its parameters and driver, "Database" set to DatabaseName) and, when
    // connected, starts DestDB's transaction component when it is inactive. A connection error raises
    // Exception "Veritabanı : <name> Bağlantısı Başarısız!" + line break + the cause.
    void ConnectDatabase(TADCustomConnection* SourceDB, TADCustomConnection* DestDB, const QString& DatabaseName,
                         bool Connected);
    // The same from parameter lists (SourceDBParams "NAME=VALUE" lines, the driver from StrParams'
    // "DriverName") under ThreadCriticalSec: any thread, with a DestDB of its own. Errors pass unchanged.
    void ConnectDatabaseT(TThreadStringList* SourceDBParams, TThreadStringList* StrParams, TADCustomConnection* DestDB,
                          const QString& DatabaseName, bool Connected);
    // False when ErrorMsg is no lost-connection text ("unable to complete network" counts only while
    // Connection reports itself connected). Otherwise shows the warning and ends the program with exit code 1
    // (does not return).
    bool ConnectionLost(TADConnection* Connection, const QString& ErrorMsg);
    // Tells the database who LoginUserName is, for audit triggers (again after every new connection).
    // Database errors pass to the caller.
    void CreateAuditConstsOnDB(TQoAdConnection* aConnection);
    // Switches the plain indexes off and on around bulk work: ConnectionOrIBSQL is a TQoAdConnection (run
    // directly; errors pass) or a TIBSQL (Firebird, through SQLCalistirIB1; errors swallowed there); any other
    // object gets nothing.
    void DBIndexSetEnabled(QObject* ConnectionOrIBSQL, bool IndexEnabled);
    // Recomputes every index's selectivity on Firebird: true on success; false on SQL Server (nothing sent)
    // and on any error.
    bool ReBuildIndexInFB(TADConnection* Connection);
    // The server's engine version: a TQoAdConnection's own, a TIBDatabase's ENGINE_VERSION; else empty.
    QString GetDBEngineVersion(QObject* Connection);
    int GetMSSQLEngineVersionInt(QObject* aConnection);
    TMSSQLDBEnginge GetMSSQLEngineVersion(QObject* aConnection);
    // The version class of an SQL Server engine version's major number.
    static TMSSQLDBEnginge MSSQLEngineClass(int Major);
    // The server's current time (a TADConnection, else taken as a TIBDatabase); 0 when the query fails.
    TDateTime GetServerDate(QObject* Connection);
    // Starts the server clock: ServerTimer (owned by the component, 1000 ms) advances ServerDate by the
    // elapsed ticks; its first tick reads the server's time from Master_DB, and every later one too until a
    // read succeeds. User-interface thread.
    void ServerTarihCreate();
    // Sets the clock to ADateTime, keeping the timer's state; before ServerTarihCreate only stores it.
    void ServerTarihSet(TDateTime ADateTime);
    TTimer* ServerTimer = nullptr;

    // ---------------------------------------------------------------- the local Firebird server (QoGenelU_Firebird.cpp)
    // User-interface thread. The server's services are asked at FirebirdServiceHost as SYSDBA.
    // The product version of FileName (TUtils::ExeVersion with "ProductVersion").
    static QString GetFileProductVersion(const QString& FileName);
    // True when the client library is of the generation this program links (3.0 or later); otherwise shows
    // the incompatibility message, opens "FIREBIRD2KURULUM.TXT" of the program folder when it exists, and
    // returns false.
    bool FirebirdSurumKontrol();
    // The server's root folder with a trailing "/". A server that is down or a wrong password raises.
    QString GetFirebirdPath(const QString& FBPassword);
    // Copies Files into the server's "UDF/" folder when the first file's copy there is missing or has other
    // content; a differing copy is replaced only after the user agrees (with the server stopped and started
    // by FirebirdStopCommand / FirebirdStartCommand). Refusing, or a copy that did not take effect (after its
    // message), ends in the silent abort.
    void FirebirdUDFKopyala(const QStringList& Files, const QString& FBPassword);
    // True once the server accepts a services connection, trying MaxTryNumber times TryDelayMSec apart
    // (events dispatched meanwhile) while it is starting; false for 0 tries or when it does not come. With
    // ShowError the last error raises instead. Shows the wait state on the active form meanwhile.
    bool WaitForFirebird(const QString& FBPassword, int MaxTryNumber, int TryDelayMSec, bool ShowError);
    // Where the local server is asked ("127.0.0.1", or "127.0.0.1/<port>" for another port), and the
    // commands (program and arguments; the program is looked up on PATH) that stop and start it.
    QString FirebirdServiceHost = QStringLiteral("127.0.0.1");
    QStringList FirebirdStopCommand{QStringLiteral("systemctl"), QStringLiteral("stop"), QStringLiteral("firebird3.0")};
    QStringList FirebirdStartCommand{QStringLiteral("systemctl"), QStringLiteral("start"), QStringLiteral("firebird3.0")};

    // ---------------------------------------------------------------- generators and new codes (QoGenelU_Generators.cpp)
    // Codes are 64-bit; -1 means no code could be drawn (an error, a null result or an invalid name).
    // The drawing methods never raise.
    qint64 NewKodu(TADCustomConnection* Connection, const QString& GeneratorName, int Step);
    qint64 NewKoduFB(TADCustomConnection* Connection, int Step, const QString& GenName);
    virtual qint64 NewKoduMSSQL(TADCustomConnection* Connection, int Step, const QString& GenName);
    // Draws through a temporary statement on DataBase and Transaction; a transaction it started itself is
    // committed (or, after an error, rolled back); an active one is left active and uncommitted.
    qint64 NewKoduFBIB(TIBDatabase* DataBase, TIBTransaction* Transaction, int Step, const QString& GenName);
    // Fill Field with a new code (step 1) when it is null; a filled field is left alone.
    void NewKoduField(TADCustomConnection* Connection, TField* Field, const QString& GeneratorName);
    void NewKoduFieldIB(TIBTransaction* Transaction, TField* Field, const QString& GeneratorName);
    // Read and set a counter through the database's SP_GEN_ID (and GEN_IDT or the sequence on SQL Server).
    // Errors, an invalid name and a non-integer value raise Exception; nothing runs for the last two.
    qint64 GeneratorGetValue(TADCustomConnection* aConnection, const QString& aGenName);
    void GeneratorSetValue(TADCustomConnection* aConnection, const QString& aGenName, const QString& aNewValue);
    // The statement that moves a GEN_IDT counter up to the table's highest key (SQL Server before 2012);
    // empty otherwise. Not run.
    QString GeneratorSetValueStr(TQoAdConnection* aConnection, const QString& aTable, const QString& aBlKodu,
                                 const QString& aGenName);

    // ---------------------------------------------------------------- record counts and summary queries (QoGenelU_Counts.cpp)
    // The functions of QoGenelSql.h in this component's dialect; see there.
    QString KPServer() const;
    bool IsSQLFirst(const QString& SQLStr) const;
    QString QueryMathAyarlaBase(TStringList& SQLList) const;
    // The summary form of Query's SQL, set as its SQL.
    void QueryMathAyarla(TQoAdQuery* Query) const;
    QString KayitSayisiAlBase(const QString& SQLText, const QString& BlKoduField) const;
    QString GetQuerySelectSQL(const TDataSet* aQuery) const;
    // The rows of TableName under Sart, counted through SQLCalistir1 (ResultDefault on failure).
    int KayitSayisiAl2(TADCustomConnection* Connection, const QString& TableName, const QString& BlKoduName,
                       const QString& Sart, int ResultDefault);
    // The rows of Ds's query, counted by a copy on its connection with its parameters ("SELECT COUNT(Kod)
    // FROM TableName" in place of the first line; a row-limited query counted over its wrapper); -1 on
    // any error.
    int KayitSayisiAl1(TQoAdQuery* Ds, const QString& TableName, const QString& Kod);
    // SumQ runs FilterQ's summary form with SelectSQL as its first line and EkSQL (when not blank) as its
    // last, with FilterQ's parameter values; the open's error reaches the caller.
    void SQLSUM(TQoAdQuery* SumQ, TQoAdQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL);
    // The same on Firebird queries.
    void QueryMathAyarlaIB(TQoIBQuery* Query) const;
    void SQLSUMIB(TQoIBQuery* SumQ, TQoIBQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL);
    // KayitSayisiAl1 on a Firebird dataset (a TQoIBQuery or a TIBDataSet; parameters copied from a
    // TQoIBQuery only); a text that holds "FROM (" is counted over a derived table CNT. -1 on any error.
    int KayitSayisiAlIB1(TIBCustomDataSet* Ds, const QString& TableName, const QString& Kod);
    // KayitSayisiAl2 through IBSQL (SQLCalistirIB1: closed afterwards, no commit; ResultDefault on failure).
    int KayitSayisiAlIB2(TIBSQL* IBSQL, const QString& TableName, const QString& BlKoduName, const QString& Sart,
                         int ResultDefault);
    // The rows of Ds's query (a TQoIBQuery or a TIBDataSet) counted by key BlKodu through KayitSayisiAlBase,
    // on Ds's database and transaction with its parameters; -1 on any error or another kind of dataset.
    qint64 KayitSayisiAlIB3(TIBCustomDataSet* Ds, const QString& BlKodu);

    // Small services on datasets of both layers, on the caller's thread (QueryCreateT: any thread).
    // Errors of the database layers pass to the caller unless a method says otherwise.

    // True when DataSet's state matches: dksEditInsert edit or insert, dksEdit edit, dksInsert insert.
    bool DsKontrol(TDataSet* DataSet, TDsKontrolStateA KontrolDrm) const;
    // Posts / cancels when Ds is in edit or insert state; otherwise nothing.
    void DsPost(TDataSet* Ds);
    void DsCancel(TDataSet* Ds);
    // In edit state (insert is not tested): shows "Öncelikle kaydı tamamlayınız." untranslated through
    // MesajBilgi with MesajTipi at Control and returns false. True otherwise.
    bool DataSetDeleteEditKontrol(TDataSet* Ds, QWidget* Control);
    // Closes Ds, gives its parameters by position ParamValue (each taking its type from the value; with
    // DBIsUnicode a text value binds as a wide string) and opens it. True when it holds a record.
    bool DataSetAcInt(TQoAdQuery* Ds, const QVariantList& ParamValue);
    // Closes the Firebird dataset (TIBDataSet or TQoIBQuery), gives its parameters by position ParamValue
    // and opens it. True when it holds a record.
    bool DataSetAcIntIB(TIBCustomDataSet* Ds, const QVariantList& ParamValue);
    // DataSetAcInt only when Force is set, Ds is closed, or the value of its primary-key field (read as a
    // 64-bit integer) differs from ParamValue[0] - a failure to read or compare counts as a difference.
    // Without reopening it leaves Ds as it is and returns whether it holds a record.
    bool DataSetAcIntA(TQoAdQuery* Ds, const QVariantList& ParamValue, bool Force);

    // Finds the record whose FieldName (";"-separated names) equals Value (one value per name), after
    // closing and reopening Ds with DataSetYenile. The after-scroll handler is held back meanwhile and,
    // when one is set, called exactly once at the end, found or not; it is put back also when an error
    // passes (then without the call). True when found.
    bool DsLocate(TDataSet* Ds, const QString& FieldName, const QVariantList& Value, bool DataSetYenile);
    // Reopens UniDataSet and returns to the record that was current, known by the value of its first
    // field definition (null when the dataset was closed); the after-scroll handler runs once.
    void DataSetYenile(TDataSet* UniDataSet);
    // The brackets of a loop over Ds. Basla: disables its controls, clears its after-scroll handler when
    // asked, moves to the first record. Bitir: puts OnAfterScroll back, calls it once when it is set and
    // CallAfterScroll holds, then enables the controls until none is disabled.
    void DataSetFirstBasla(TDataSet* Ds, bool IsNilAfterScroll);
    void DataSetFirstBitir(TDataSet* Ds, const TDataSetNotifyEvent& OnAfterScroll, bool CallAfterScroll);
    // Deletes every record of Ds from the first on. With SoruSorChange, SoruSor is off meanwhile and on
    // afterwards (whatever it was before).
    void DetayDsTemizle(TDataSet* Ds, bool SoruSorChange);

    // A new query on Connection and its transaction with the text Sql, opened when Sql is not blank;
    // unidirectional as asked (then fetching all rows at once). The caller owns it: it has no QObject
    // parent, so it may be made and used on any thread. An open that fails passes its error (the query
    // is freed).
    std::unique_ptr<TQoAdQuery> QueryCreate(TADCustomConnection* Connection, const QString& Sql, bool UniDirectional);
    // The same for Firebird: a TQoIBQuery on Connection and its default transaction.
    std::unique_ptr<TQoIBQuery> QueryCreateIB(TIBDatabase* Connection, const QString& Sql, bool UniDirectional);
    // QueryCreate while holding ThreadCriticalSec, for worker threads.
    std::unique_ptr<TQoAdQuery> QueryCreateT(TADCustomConnection* Connection, const QString& Sql,
                                             bool UniDirectional);
    // The parameter ParamName of AProc (anything with ParamByName: stored procedures, queries), looked up
    // as "@" + ParamName on SQL Server. Raises the dataset's error when there is none.
    template <class Proc>
    auto& ParamByName(Proc* AProc, const QString& ParamName) const
    {
        return AProc->ParamByName(FDatabaseType == dbtSQLServer ? QStringLiteral("@") + ParamName : ParamName);
    }

    // With DBIsUnicode or ForceChange: for every component owned by Form (QObject children, in order),
    // a TQoAdQuery always and a memory table while it holds no record, the 8-bit string and memo fields
    // become wide ones (FieldToUnicodeA, last field first). A dataset with such a field is closed for the
    // change and opened again when it was open (its automatic fields come back as its driver makes them).
    void FieldToUnicode(QObject* Form, bool ForceChange);
    // Under the same condition replaces aSourceField (of a closed dataset) by a TWideStringField or
    // TWideMemoField owned by AForm, at the same position, with its size, names, label, origin, flags,
    // visibility, kind, text and change handlers (a string field also its tag and transliteration). Other
    // field kinds stay.
    void FieldToUnicodeA(QObject* AForm, TField* aSourceField, bool aForceChange);
    // Replaces every SQL timestamp field of the closed Ds, last first, at the same position by the field
    // that FieldClass makes (with Ds as owner) under the same name.
    void DataSetTimeStampToDate(TDataSet* Ds, const std::function<TField*(QObject* Owner)>& FieldClass);
    // The same with a field-class handle; a handle that makes no field raises EDatabaseError and leaves Ds
    // unchanged.
    void DataSetTimeStampToDate(TDataSet* Ds, TFieldClass FieldClass);

    // The record navigation of one-record detail forms: Sender is one of DsFirst, DsLast, DsPrior and
    // DsNext; Ds shows one record by its integer key BlKodu. With FilterDs (a list dataset that has an
    // owner) the list's order is followed, else the next key is asked from Table with the condition EkSart
    // (inserted as given: program text beginning with " AND") on Ds's connection (a Firebird dataset's
    // database and transaction, or a TQoAdQuery's connection). Messages ("Şu an ilk kayıttasınız.", "Şu
    // an son kayıttasınız.", "Öncelikle kaydı tamamlayınız.") are shown through MesajBilgi.
    void DsPriorNext(TDataSet* FilterDs, TDataSet* Ds, QObject* Sender, QObject* DsFirst, QObject* DsLast,
                     QObject* DsPrior, QObject* DsNext, QWidget* BtnPrior, QWidget* BtnNext, const QString& Table,
                     const QString& BlKodu, const QString& EkSart);
    // Runs SQLListDB1 as a script on ConDB1 and, with ConDB2, SQLListDB2 on ConDB2 (the lists are
    // emptied), commits both (TrsCommit) and closes Ds. On an error both are rolled back (TrsRollBack) and
    // Exception is raised with the message. Shows the wait cursor meanwhile.
    void DsKayitSil(TQoAdQuery* Ds, TADCustomConnection* ConDB1, TADCustomConnection* ConDB2,
                    TStringList* SQLListDB1, TStringList* SQLListDB2);

    // ---------------------------------------------------------------- lists from queries, record copy and comparison tails (QoGenelU_Dataset.cpp)
    // User-interface thread (they fill and read controls and datasets of forms).

    // Fills combo boxes from the open dataset Ds: each combo's items (and KodList, when given) are cleared
    // and, with AddBlank, get a single blank " " first; then, row by row to the end, every combo in order
    // gets column 0 of the row (as text) and KodList, when given, column 1. So KodList runs parallel to
    // the items of a single combo (the blank item has a blank code); it needs a select of two columns or
    // more, else the first row raises (what was filled before stays). Ds is closed at the end. A combo
    // keeps no chosen item; an editable one keeps the text its edit showed. No OnChange is raised.
    void ComboVeriAktarBase(TDataSet* Ds, const QList<QComboBox*>& Combos, bool AddBlank, TStringList* KodList);
    // ComboVeriAktarBase over the select SQLStr, run through a unidirectional query on Connection
    // (QueryCreate / QueryCreateIB) that is freed on every path; errors of the select reach the caller.
    void ComboVeriAktar(TADCustomConnection* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos,
                        bool AddBlank, TStringList* KodList = nullptr);
    void ComboVeriAktarIB(TIBDatabase* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos,
                          bool AddBlank, TStringList* KodList = nullptr);
    // Fills combos that publish a value list ("Values", a string list) beside their items: both lists
    // cleared, then for each row and each combo column 0 to the items and column 1 (column 0 for a
    // one-column select) to the values. The select runs through a unidirectional query on Connection
    // (ComboVeriAktarC: QueryCreate for a TADConnection, QueryCreateIB for a TIBDatabase, any other object
    // raises EInvalidArgument), freed on every path; with AddBlank both lists start with an empty string.
    // Errors reach the caller; the lists keep what was filled. A combo keeps no chosen item; an editable
    // one its typed text. No OnChange is raised.
    void ComboVeriAktarB(TADCustomConnection* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos);
    void ComboVeriAktarC(QObject* Connection, const QString& SQLStr, const QList<QComboBox*>& Combos, bool AddBlank);
    // Every list cleared (between BeginUpdate and EndUpdate), with BosSatir an empty first line; then for each
    // row list i gets column i when the select has more than i columns. Connection: a TADConnection, else a
    // TIBDatabase (any other object raises EInvalidArgument). The query is freed on every path.
    void StringsVeriAktar(QObject* Connection, const QString& SqlStr, const QList<TStringList*>& Strings,
                          bool BosSatir);
    // The grid column's pick list cleared, then column 0 of every row.
    void PickListVeriAktar(TADCustomConnection* Connection, const QString& SQLStr, TColumn* Column);
    void PickListVeriAktarIB(TIBDatabase* Connection, const QString& SQLStr, TColumn* Column);
    // Each combo given (nil skipped) gets Server_UserList as its items; a TsComboBox a single blank " "
    // first; then DBUserName, when not blank, at position 1 (added to a shorter list). No item stays chosen.
    void PersonelComboYukle(const QList<QComboBox*>& Combos);
    // Copies the current record of SourceDs into DestDs, which must be in edit, insert or set-key state
    // (otherwise nothing happens): for each source field in order whose name is not in NotFieldName
    // (compared exactly), the field of DestDs with that name (letter case ignored), when there is one and
    // it is not read-only, takes the value: an SQL timestamp field (TSQLTimeStampField) the source's
    // date-time only when that is above 0 (a null or zero date leaves it as it was), every other field
    // the source's value, null included. Errors of the assignment reach the caller.
    void AssignDsRecord(TDataSet* SourceDs, TDataSet* DestDs, const QStringList& NotFieldName);
    // Appends a record to Ds holding the values the current record had, apart from the fields named in
    // NotFieldName (compared exactly), which stay empty; the new record is left in insert state.
    void DuplicateDsRecord(TDataSet* Ds, const QStringList& NotFieldName);
    // Appends a record to SourceDs and fills it by AssignDsRecord from the first row of DestSql, run through a
    // unidirectional query on Connection (a TADConnection: QueryCreate; a TIBDatabase: QueryCreateIB; any
    // other object raises EInvalidArgument). The record is not posted. The query is freed on every path;
    // errors reach the caller.
    void ActiveAssignDsRecord(QObject* Connection, TQoAdQuery* SourceDs, const QString& DestSql,
                              const QStringList& NotFieldName);
    using TDataSetCloneAfterCopy = std::function<void(TDataSet* Target)>;
    using TDataSetCloneFilter = std::function<void(bool& Accept, TDataSet* Source)>;
    // Copies ASourceDS into ATargetDS and returns the target. Without a target: a new TADMemTable without
    // owner (the caller frees it) with a field of the same class and published settings (Index aside) for
    // every source field not in ANotFields; a read-only source field's copy takes the values and is made
    // read-only after them. With AllRecord every source record that Filter accepts is
    // appended, filled by AssignDsRecord, shown to AfterCopy and posted; the target then stands on its first
    // record and the source where it stood. Without AllRecord the target's current record (put in edit
    // state unless it is in edit, insert or set-key state) takes the source's current one, posted with
    // AutoPost. The controls of both are enabled again, also after an error (a table made here is then
    // freed before the error passes on).
    TDataSet* DataSetClone(TDataSet* ASourceDS, TDataSet* ATargetDS, bool AllRecord, bool AutoPost,
                           const QStringList& ANotFields, const TDataSetCloneAfterCopy& AfterCopy = {},
                           const TDataSetCloneFilter& Filter = {});
    // For each destination, copies the published properties Props from Source in order: a property that
    // holds an object has the destination's object take the source's (through its invokable Assign), any
    // other is written as read (enumerations and sets as their names). A missing property, or one that
    // cannot be copied, ends that destination (the rest of its names skipped); with ShowError the box
    // "<name> property not found." with an OK button says so first.
    void AssignObject(QObject* Source, const QList<QObject*>& Dest, const QStringList& Props, bool ShowError);
    // The field's value before the current edit as an integer; when that is null or empty text: the
    // current value with Default -1, else 0.
    static int FieldOldValueInt(const TField* Field, int Default);
    // The date as a date-time value when it is above 0, else null.
    static QVariant DBDateValueAktar(TDateTime Date);
    // Sets the field to Date when it is above 0, else clears it.
    static void DBDateValueAktar2(TField* Field, TDateTime Date);
    // The named block of the field's text (StringGetPart); BlobSetPart puts the field's dataset into edit
    // state and replaces that block by Value (StringSetPart), not posted.
    static QString BlobGetPart(const TField* BlobField, const QString& BlockName);
    static void BlobSetPart(TField* BlobField, const QString& BlockName, const QString& Value);
    // The formats of BasamakSayisi decimals (at most ten zeros): DispVar ",0.00;-,0.00", EditVar
    // "0.00;-0.00" for two; DecimalVar takes BasamakSayisi.
    static void HassasiyetBul(QString& DispVar, QString& EditVar, qint16& DecimalVar, int BasamakSayisi);
    // Every float field of SourceDs gives its display and edit format to the field of that name in DestDs.
    static void HassasiyetKopyala(TDataSet* SourceDs, TDataSet* DestDs);
    // Every field that publishes DisplayFormat gets DisplayFormat and EditFormat by name (a field without an
    // edit format raises EPropertyError); nil elements are skipped.
    static void FieldHassAyarla(const QList<TField*>& Field, const QString& DisplayFormat, const QString& EditFormat);
    // Every TJvCalcEdit (TJvDBCalcEdit included) gets DecimalPlaces and DisplayFormat; others stay.
    static void JvCalcHassAyarla(const QList<TJvCustomCalcEdit*>& JvCalc, const QString& DisplayFormat,
                                 int DecimalPlaces);
    // (QoGenelU.cpp) The developer aid behind Ctrl+Alt+F9: when the owner form's active MDI child has a focused
    // control that publishes "DataField", puts that field name on the clipboard and tells so through MesajBilgi
    // (MesajTipi) at the control; otherwise nothing.
    void GetActiveDBField(QObject* Sender);
    // (QoGenelU_Sql.cpp) The tail of a condition on a column that the caller writes in front: "=", "<", ">",
    // "<>", "<=" or ">=" followed by Value as a literal; " LIKE " / " NOT LIKE " followed by Value + "%"
    // (sftLike1A, sftNotLike1A) or "%" + Value + "%" (sftLike2A, sftNotLike2A) as a literal; " IS NULL" or
    // " IS NOT NULL". Literals come from QuoteSqlText in this component's dialect (QoSqlQuote.h), so any
    // value compares as typed and never changes the statement. Any thread.
    Q_INVOKABLE QString SQLFiltreKodOlustur(const QString& Value, TSQLFilterTypeA SQLT) const;
    // (QoGenelU_Sql.cpp) The SQL text builders of QoGenelSql.h in this component's dialect (DatabaseType),
    // date literals of adtDefault in its DBDateType, UpdateSQLReplaceStr with its DBIsUnicode and
    // DBCollate; see there. Any thread, except the two that take a dataset.
    QString SQLGetStr(const QString& Value, bool TirnakEkle, const QString& DefaultValue) const;
    QString SQLInOlustur(const QString& AValue, QChar ASeperator) const;
    static void SQLInsertEkle(TStringList* SList, const QString& Table, const QStringList& Field,
                              const QStringList& Value);
    static QString SQLSayiCevir(long double Value);
    QString SQLSayiCevirIns(long double Value, const QString& DefaultValue) const;
    QString SQLSaatCevir1(TDateTime Saat) const;
    QString SQLSaatCevir2(const TField* Field) const;
    QString SQLSaatCevirIns1(const TField* Field) const;
    QString SQLSaatCevirIns2(TDateTime Saat) const;
    QString SQLTarihCevir(TDateTime Tarih, const QString& NullValue, TQoGenelDateType FilterType = adtDefault) const;
    QString SQLTarihCevirQ(TDateTime Tarih, TQoGenelDateType FilterType = adtDefault) const;
    static TDateTime SQLDateStrToDate(const QString& Tarih);
    QString SQLSubStr(const QString& SQLCode, int Start, int Count, bool AddQuoted) const;
    QString AliasReplaceStr(const QString& SQLStr, const QStringList& TableName, const QStringList& AliasName) const;
    void AliasReplace(TDataSet* Ds, const QStringList& TableName, const QStringList& AliasName) const;
    QString UpdateSQLReplaceStr(const QString& ASql) const;
    static void SqlSartEkle(TStringList* ASList, const QString& ASart);
    QString QoSQLListFunc(TDataSet* Ds, const QString& FieldName, bool AddQuoted) const;

    // ---------------------------------------------------------------- record-per-section text (QoGenelU_RecordText.cpp)
    // The records of a dataset as ini text and back (the disk-status table between threads, and the
    // previous version's data files). One section "RecNo<n>" per record (n its 1-based position), one
    // key per field (field name = value); an empty line after each section; CR LF line ends. Values:
    // null empty; float and currency fields their text with "." for the locale's decimal separator;
    // Booleans "1"/"0"; dates and times the date-time serial number (shortest text, up to 15 digits,
    // "."); everything else its text with line breaks as "^M", every "&" dropped and blanks as "^B"
    // (BCD keeps the locale's separator). Reading: a section per record (names ignored), keys match
    // fields case-insensitively, only "1" reads as true; a value that does not fit leaves its field null.

    // Both use no state of the component: any thread that owns MemT may call them.
    // The text of MemT's records (all, from the first, with AllRecords; else the current one, none at the
    // end); the position and controls come back as they were. Writes the text to FileName (UTF-8 with its
    // byte-order mark, mode 0600) when FileName is not blank, replacing the old file atomically: a write that
    // fails raises and leaves the old file whole.
    QString JvMemorySaveToFile(TDataSet* MemT, const QString& FileName, bool AllRecords);
    // Opens MemT, empties it first with AEmptyTable when it is a TQoMemoryData, and appends one posted
    // record per section of Value, or of the file FileName (UTF-8) when Value is blank; nothing when there
    // is neither. Ends on the first record. A failing post passes its error (the record stays in insert
    // state; the controls are enabled again).
    void JvMemoryLoadFromFile(TDataSet* MemT, const QString& FileName, const QString& Value, bool AEmptyTable);

    // ---------------------------------------------------------------- SQL Server discovery (QoGenelU_SqlServers.cpp)
    // Clears aList and fills it with the SQL Server instances that answer the browser request (one byte 2 by
    // UDP): "(local)" for a default instance (MSSQLSERVER), else "SERVER\INSTANCE", upper case, in the order
    // of the replies. OnlyLocalMachine asks this machine (GetLocalIP) and takes one reply; otherwise the
    // request is broadcast and replies are taken until a receive waits in vain. Empty when no reply comes;
    // raises EOSError when the request cannot be sent. Blocks the calling thread for up to SqlBrowserTimeout
    // per receive; any thread, with a list of its own.
    void FindSQLServers(TStringList* aList, bool OnlyLocalMachine);
    // Where FindSQLServers asks and how long each receive waits: an empty host means this machine's address
    // (or the broadcast address); tests point it at a responder on loopback.
    QString SqlBrowserHost;
    quint16 SqlBrowserPort = 1434;
    int SqlBrowserTimeout = 5000;

    // ---------------------------------------------------------------- identity, phone and e-mail checks (QoGenelU_Checks.cpp)
    // The functions of QoGenelChecks.h; CepTelKontrol takes TurkceAraYuz. Any thread (CheckTCNoB: UI thread).
    Q_INVOKABLE bool CheckTCNoA(const QString& TCNo) const;
    // With a Turkish interface and a non-blank TCNo that CheckTCNoA rejects: focuses Control (when given) and
    // shows the translated "Girilen TC No geçerli değildir." message with MesajTipi at Control.
    Q_INVOKABLE void CheckTCNoB(const QString& TCNo, QWidget* Control = nullptr);
    Q_INVOKABLE QString CepTelKontrol(const QString& CepTel) const;
    Q_INVOKABLE QString CepTelKontrolInt(const QString& aCepTel, const QString& aUlkeKodu) const;
    Q_INVOKABLE QString CepTelHarfDuzelt(const QString& AStr) const;
    Q_INVOKABLE bool ValidateEMail(const QString& aMail) const;

    // ---------------------------------------------------------------- amounts in words (QoGenelU_Words.cpp)
    // The functions of QoGenelWords.h; the Turkish words translate through this component's language file.
    QString SayiyiYaziyaCevir(long double Sayi, int ParaOran, const QString& ParaSimge, const QString& KurusSimge) const;
    QString SayiyiYaziyaCevirAzr(long double Sayi, int ParaOran, const QString& ParaSimge,
                                 const QString& KurusSimge) const;
    QString SayiyiYaziyaCevirEng(long double Sayi, int ParaOran, const QString& ParaSimge,
                                 const QString& KurusSimge) const;

    // ---------------------------------------------------------------- dates, periods and durations (QoGenelU_Dates.cpp)
    // The functions of QoGenelDates.h, translating through this component's language file. Any thread.
    Q_INVOKABLE TDateTime GetDate(TDateTime Tarih) const;
    Q_INVOKABLE TDateTime GetTime(TDateTime Tarih) const;
    Q_INVOKABLE TDateTime GetLastTime() const;
    QString AnalizGunBul(int Analiz, TDateTime Tarih, TDateTime& YilSira) const;
    Q_INVOKABLE QString AnalizGunBulDB(const QString& Value) const;
    long double KesisenSureExt(long double Baslangic1, long double Bitis1, long double Baslangic2,
                               long double Bitis2) const;
    Q_INVOKABLE int KesisenSureInt(TDateTime Baslangic1, TDateTime Bitis1, TDateTime Baslangic2,
                                   TDateTime Bitis2) const;
    Q_INVOKABLE QString SureyiYaziyaCevir(int aSaniye) const;

    // ---------------------------------------------------------------- HTTP, JSON and virtual PBX calls (QoGenelU_Web.cpp)
    // The functions of QoGenelWeb.h. Each request blocks the calling thread.
    Q_INVOKABLE QString HTTPPostData(const QString& AUrl, const QString& ABody, bool ASSL, int ATimeOut) const;
    Q_INVOKABLE QString HTTPGetData(const QString& AUrl, bool ASSL, int ATimeOut) const;
    Q_INVOKABLE QString PostDataToServer(const QString& Address, const QStringList& Params, bool SSL) const;
    Q_INVOKABLE QString JsonValue(const QString& AJsonValue, const QString& AName) const;
    // A new list (owned by the caller) of the Name=Value lines of a flat JSON object.
    std::unique_ptr<TStringList> ParseSimpleJson(const QString& JsonStr) const;
    // Asks the virtual PBX at ApiUrl ("[PHONE]" standing for Numara's digits) to start a call. Shows the
    // translated success message (type 2) at HintCtrl and returns the call's "uniqueId" ("" for "<unknown>");
    // on a failed request shows the error as a message box and returns "". An address holding KobikomDomain
    // (when that is not empty) goes to that provider's form API. UI thread.
    Q_INVOKABLE QString SanalSantralCagri(const QString& ApiUrl, const QString& Numara, QWidget* HintCtrl = nullptr);
    Q_INVOKABLE QString EDevletEntegratorStr(int AIntegratorIndex) const;
    // The host name that marks the Kobikom provider's addresses; empty: no address takes that branch.
    QString KobikomDomain() const { return FKobikomDomain; }
    void SetKobikomDomain(const QString& Value) { FKobikomDomain = Value; }

    // ---------------------------------------------------------------- mail and SMS (QoGenelU_MailSms.cpp)
    // Sends one mail through the SMTP server MailSunucu:Port (SSL: STARTTLS required, implicit TLS on port 465;
    // certificates verified) from GoruntuAdi <MailAdresi> (Reply-To MailAdresi) to the addresses of Alici
    // (separated by "," or ";"), with the files named by the lines of AAttachments. Returns "" on success, else
    // the translated "Hata", " : ", the time "dd.mm.yyyy:hh:nn " and the reason; never throws. Any thread.
    Q_INVOKABLE QString OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                      const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                      const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                      const QStringList& AAttachments = {}) const;
    // Hands one SMS to the SMS sender program "kaltrevo" of SMSAppFolder through a request file in its "SMS"
    // folder and waits for the sender's result file. Returns "" when sent, else the error text (the number
    // error, the missing program, the sender's DESCRIPTION or "Mesaj gönderilemedi."). Blocks the calling
    // thread for at least 2 s; one call at a time per SMS folder.
    Q_INVOKABLE QString OtomatikSMSGonder(const QString& SMSAppFolder, const QString& Alici, const QString& Mesaj);
    // How OtomatikSMSGonder waits (milliseconds); empty: sleeps the calling thread. Tests shorten the waits.
    std::function<void(int MSec)> SmsWait;
    // True when the program folder's "smsayar.txt" says KARAKTERSAYISISERBEST=True.
    Q_INVOKABLE bool UzunSmsAktif() const;
    // The caption under an SMS text box: "<n> karakter <parts> SMS" with long SMS, else "<160 - n>/160"
    // (n counts 66 more characters for the permission link when IzinLinkiGonder).
    Q_INVOKABLE QString SmsMemoLabelCaption(const QString& SmsMesaji, bool IzinLinkiGonder) const;
    // ASablon with each reference StartChar + "TABLE.FIELD" + EndChar replaced by the display text of that field
    // of the dataset whose name in TableNames (same index) matches TABLE (case-blind). An unknown field gives
    // "" and an unknown table removes the reference, unless RaiseError, which raises EQoException with the
    // translated reason. A value is never scanned again. Raises EInvalidArgument when StartChar == EndChar.
    QString MakeMailSMSSablon(const QString& ASablon, const QStringList& TableNames, const QList<TDataSet*>& DataSets,
                              bool RaiseError, QChar StartChar, QChar EndChar) const;

    // ---------------------------------------------------------------- the ERP SDK client (QoGenelU_Sdk.cpp)
    // The service's address for a message type: "http://" + KPServer + ":" + Server_UpdatePort + "/" for
    // HTTP_POST, the same + "getdata.html?" for HTTP_GET.
    QString _SDK_GetLinkOrj(TMessageType AMessageType) const;
    // Sends the command text AData (Base64 of its UTF-8 bytes, as the form field DATA or appended to the GET
    // address) through IdHttp with a read time-out of ATimeOut seconds and returns the decoded reply. A failed
    // request returns "" and leaves its reason in the calling thread's LastErrorMessage and LastErrorNo.
    // IdHttp belongs to the caller; one call at a time per client.
    QString _SDK_HttpMessage(net::HttpClient& IdHttp, const QString& AData, TMessageType AMessageType,
                             int ATimeOut) const;
    // The command texts (values inserted as they are; XML line breaks CR LF become blanks).
    QString _SDK_GetLoginUrl() const;
    QString _SDK_GetLogoutUrl(const QString& ATrsfPass) const;
    QString _SDK_GetFaturaUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                              const QString& AAktifCalismaYili) const;
    QString _SDK_GetFaturaIptalUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                   const QString& AAktifCalismaYili) const;
    QString _SDK_GetSiparisUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                               const QString& AAktifCalismaYili) const;
    QString _SDK_StokUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                         const QString& AAktifCalismaYili) const;
    QString _SDK_GetIrsaliyeUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                const QString& AAktifCalismaYili) const;
    QString _SDK_GetIrsaliyeIptalUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                     const QString& AAktifCalismaYili) const;
    QString _SDK_CariUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                         const QString& AAktifCalismaYili) const;
    QString _SDK_CariHrUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                           const QString& AAktifCalismaYili) const;
    QString _SDK_CariHrIptalUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                                const QString& AAktifCalismaYili) const;
    QString _SDK_TeklifUrl(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu,
                           const QString& AAktifCalismaYili) const;
    QString _SDK_CariBakiyeUrl(const QString& ATrsfPass, const QString& AAktifSirketKodu,
                               const QString& AAktifCalismaYili, const QString& AEkSart, const QString& AField) const;
    // The commands: each posts its command text and returns the reply ("" when the request failed). SDK_Login
    // returns the transfer password (the reply after "1" and a separator), "" for any other reply.
    QString SDK_Login(net::HttpClient& IdHttp) const;
    QString SDK_Logout(net::HttpClient& IdHttp, const QString& ATrsfPass) const;
    QString SDK_FaturaKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                             const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_FaturaIptal(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                            const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_SiparisKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                              const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_StokKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                           const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_IrsaliyeKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                               const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_IrsaliyeIptal(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                              const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_CariKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                           const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_CariHrKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                             const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_CariHrkIptal(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                             const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_TeklifKaydet(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,
                             const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const;
    QString SDK_CariBakiyeleri(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AAktifSirketKodu,
                               const QString& AAktifCalismaYili, const QString& AEkSart, const QString& AField) const;
    // The SDK edition, which selects the developer password sent at login (0, 1, other).
    int SDKEdition() const { return FSDKEdition; }
    void SetSDKEdition(int Value) { FSDKEdition = Value; }
    // The developer code and the developer passwords of editions 0, 1 and any other, sent at login (settings
    // whose defaults are the service's published values).
    QString SDKDevCode() const { return FSDKDevCode; }
    void SetSDKDevCode(const QString& Value) { FSDKDevCode = Value; }
    QStringList SDKDevPasswords() const { return FSDKDevPasswords; }
    void SetSDKDevPasswords(const QStringList& Value) { FSDKDevPasswords = Value; }

private:
    // The result slot of the running expression (ExecuteMathScript).
    long double MathScriptDeger = 0;
    // Records a form class's creation time in ProgramDizini + "TEMP/FormCreateTime.db", table
    // "FORMCREATE_TIME" (one row per class): Step 0 stores the start tick, step 1 the end tick and the
    // difference. Errors of the temporary table raise.
    void FormAcilisZamaniKaydet(const QString& FormName, int Step);
    void enlargeMessageBox();
    // The server clock's tick (every second while ServerTimer runs).
    void ServerTimerTimer();

    TDatabaseType FDatabaseType = dbtFirebird;
    QString FDBUserName, FDBPassword, FDBCharSet, FDBCollate, FDBServer;
    bool FDBIsUnicode = false;
    TsDBNavigator* FDBNavigator16 = nullptr;
    TsDBNavigator* FDBNavigator32 = nullptr;
    std::atomic<TFileSearch*> FFileSearch{nullptr};
    QMetaObject::Connection FFileSearchGone;
    bool FYetkili = false;
    bool FYetkiliDuzeyi = false;
    TStringList FYetkiler;
    quint16 FCevap = 0;
    bool FSoruSor = true;
    TJvBalloonHint* FBalloonHint = nullptr;
    quint16 FMesajTipi = 0;
    bool FAnalyzer_Unique = false;
    bool FAnalyzer_Counter = false;

    TMessageWindow* FWindow = nullptr;
    qint64 BaslangicSure = 0;            // the server clock's start (tick count)
    bool FServerDateBased = false;       // ServerDate was read from the server or set: the clock counts from it
    QPointer<QAction> ActionDBFieldStr;  // Ctrl+Alt+F9 on the main action list
    QPointer<QObject> FQoFFormExtPopup;  // the extra filter popup of the filter-options buttons
    bool FCustomContextMenuInitalize = false;
    bool AU_FormCreateTimeStep = false;  // record form-creation times (administrator store switch)
    mutable std::mutex FLoginUserNameLock;
    QString FLoginUserName;
    QString FKobikomDomain;
    int FSDKEdition = 0;
    QString FSDKDevCode = QStringLiteral("KT86357");
    QStringList FSDKDevPasswords = {QStringLiteral("7C0D2"), QStringLiteral("B35A8"), QStringLiteral("6E17F")};
};

// The first instance constructed; cleared when that instance is destroyed, after which the next one
// constructed becomes it. User-interface thread.
extern TQoGenelCmp* QoGenelVarsayilan;

// Whether the current user holds the right YetkiAdi: true for a blank name; true with YetkiliyiDahilEt for
// an authorised user (YetkilimiFunc); otherwise whether QoGenel's Yetkiler holds the name (any case).
// AEk has no effect (the script host passes false). QoGenel must not be null.
bool GenelYetkiKontrol(const TQoGenelCmp& QoGenel, const QString& YetkiAdi, bool YetkiliyiDahilEt, bool AEk);

namespace qo {
// Tests only: forgets QoGenelVarsayilan, so that the next instance constructed becomes it.
void resetQoGenelVarsayilanForTest();
} // namespace qo
