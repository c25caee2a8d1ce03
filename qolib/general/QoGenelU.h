#pragma once
// TQoGenelCmp: the library's general-purpose component. One instance per program carries the settings
// the library needs (database kind, character set, how messages are shown, translation) and the
// library's helper methods. The methods are grouped by subject; each group is implemented in its own
// source file QoGenelU_<Group>.cpp. Unless a method says otherwise it runs on the user-interface thread.

#include "Classes.h"
#include "DateUtils.h"
#include "FileSearch.h"
#include "JvBalloonHint.h"
#include "Messages.h"
#include "sDBNavigator.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TActionList;
class TADConnection;
using TADCustomConnection = TADConnection;
class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
class TField;
class TIBCustomDataSet;
class TIBDatabase;
class TIBDataSet;
class TIBSQL;
class TIBTransaction;
class TMemIniFile;
class TQoAdConnection;
class TQoAdQuery;
class TQoIBQuery;
class TQoAdminUser; // the hidden administrator store (later)
enum TMsgDlgType : int;

// How date filters are written (the filter edits' field kind): the field is a time stamp to be cut to its
// date or time part, or is compared unchanged.
enum TFiltreDateType { dtTimeStamp, dtDateOrTime };

class TQoGenelCmp : public QObject {
    Q_OBJECT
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
    Q_PROPERTY(quint16 Cevap MEMBER FCevap)
    Q_PROPERTY(bool SoruSor MEMBER FSoruSor)
    Q_PROPERTY(TJvBalloonHint* BalloonHint MEMBER FBalloonHint)
    Q_PROPERTY(quint16 MesajTipi MEMBER FMesajTipi)
    Q_PROPERTY(bool Analyzer_Unique MEMBER FAnalyzer_Unique)
    Q_PROPERTY(bool Analyzer_Counter MEMBER FAnalyzer_Counter)
public:
    enum TDatabaseType { dbtFirebird, dbtSQLServer };
    Q_ENUM(TDatabaseType)
    enum TMesajHookType { mhtMesajBilgi, mhtMesajBilgiExit, mhtMesajBilgiExitF, mhtMesajYesNo, mhtMesajOnay };
    Q_ENUM(TMesajHookType)
    enum TMesajGosterONAYTipi { mtKayitSil, mtFormClose };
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
    enum TSayiYuvarlaDrmA { sydOtomatik, sydAsagi, sydYukari };
    Q_ENUM(TSayiYuvarlaDrmA)
    enum TWindowsVersion {
        wvOlder, wvNT40, wvWin95, wvWin98, wvWinME, wvServer2000, wvWinXP, wvServer2003, wvWinXP64,
        wvServer2008, wvVista, wvServer2008R2, wvWindows7, wvServer2012, wvWindows8, wvServer2012R2,
        wvWindows81, wvServer2019, wvWindows10, wvNewer
    };
    Q_ENUM(TWindowsVersion)
    enum TQoFileHeader { fhUnknown, fhUTF8, fhUTF8_BI, fhUTF8_LI, fhAscii };
    Q_ENUM(TQoFileHeader)
    enum TQoGenelDateType { adtDefault, adtTimeStamp, adtDateOrTime };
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

    // Events raised by the form display (later).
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
    //   0x1418 the skin settings dialog: nothing until the skin manager exists;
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
    // arguments; registers the form-timing switch in the administrator store (when given); gives the large
    // navigator's first ten buttons their translated captions by index; installs the busy cursor as screen
    // cursor 1 (failures ignored); adds the Ctrl+Alt+F9 action to the main action list (when given);
    // initialises the shared context menu. May be called again; it then repeats every step.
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

    // ---------------------------------------------------------------- translation (QoGenelU_Translate.cpp)
    // The text in the current user-interface language: looked up in key form (LangStrEncode) and decoded;
    // without a language file or an entry, the decoded text itself (so "&" marks vanish when a file is
    // loaded). Safe from any thread.
    Q_INVOKABLE QString _(const QString& Value) const;
    // Value as a language-file key: CR LF, then CR, then LF become "^M"; every "&" is removed; "'" becomes
    // "^T". "=" stays (the form translation's key form differs here). Any thread.
    Q_INVOKABLE QString LangStrEncode(const QString& Value) const;
    // "^M" becomes CR LF and "^T" "'". Any thread.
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
    // Every method first offers the message to FOnMessageHook (when assigned): a hook that sets AAccept
    // ends the method at once without showing, focusing or aborting anything. Boxes are shown through
    // qo::messageBox (see QoMessageBox.h for the dialog seam); message 0x141B is posted just before.
    // Information: MesajTipiA other than 1 with a Control and a BalloonHint shows a 5-second balloon at the
    // control headed "Bilgi"; otherwise a box titled "<application title> - Bilgi" with OK.
    Q_INVOKABLE void MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    Q_INVOKABLE void MesajBilgiB(const QString& Mesaj, QWidget* Control = nullptr);
    // When Sart holds: focuses Control (SetFocus), shows the information and raises the silent abort.
    Q_INVOKABLE void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    Q_INVOKABLE void MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control = nullptr);
    // Like MesajBilgiExit, after re-enabling the controls of Ds when they are disabled (Ds may be null; any
    // dataset with ControlsDisabled and EnableControls); shows nothing for an empty Mesaj.
    template <class DataSet>
    void MesajBilgiExitDs(DataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr)
    {
        if (!Sart || hookAccepts(mhtMesajBilgiExit, Mesaj))
            return;
        if (Ds && Ds->ControlsDisabled())
            Ds->EnableControls();
        exitShowingMessage(Mesaj, MesajTipiA, Control, false);
    }
    // When Sart holds: focuses Control, shows the information and returns false (a hook that accepts
    // decides: true when its result is 1). True when Sart is false.
    Q_INVOKABLE bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr);
    // A yes/no question titled "<application title> Soru" with the flags Pos + Iconx + 4 (Pos: the default
    // button flag, e.g. 256 for No; Iconx: the icon flag, e.g. 32). Returns 6 for yes, 7 for no.
    Q_INVOKABLE int MesajYESNO(const QString& Mesaj, int Pos, int Iconx);
    // The delete confirmation (yes/no, question icon, flags DefaultButonState + 36) or the save-on-close
    // question (yes/no/cancel), both titled "Soru". Returns 6, 7 or 2.
    Q_INVOKABLE int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState);
    // A dialog with free buttons (one per caption, each answering the result at its position); a blank
    // caption becomes "<application title> Soru". Returns the result of the button pressed. No hook.
    int OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message,
                    const QStringList& ButtonCaptions, const QList<int>& ButtonResults, int DefaultResult);
    // The message that offers not to show itself again (TK_DSA_MesajF).
    Q_INVOKABLE void DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi);
    // Appends "dd.mm.yyyy hh:nn : " + Error and CR LF to "Error.Log" in IniDizini. Never raises.
    Q_INVOKABLE void AddError(const QString& Error);
    // Sets Key to the null character and posts a Tab key press to Form's focused control.
    void TabMesaj(QWidget* Form, QChar& Key);
    // Sends the focused control the exit notification (an event of type ControlExitEventType) so that its
    // exit handling runs without the focus moving.
    void ControlExitMessage();
    static QEvent::Type ControlExitEventType();

    // ---------------------------------------------------------------- program folders (QoGenelU_Folders.cpp)
    // The folders of the program's tree, each ending with "/"; P is the executable's folder
    // (qo::executablePath()), U is LoginUserName. Those marked "created" are made, with their missing
    // parents, when they do not exist (a failure is not reported). Safe from any thread.
    Q_INVOKABLE QString ProgramDizini() const;      // P
    Q_INVOKABLE QString DataDizini() const;         // P + "Settings/", created
    Q_INVOKABLE QString IniDizini() const;          // DataDizini + "Ini/" (+ U + "/"), created
    Q_INVOKABLE QString FormAyarDizini() const;     // IniDizini + "FormSetting/", created
    Q_INVOKABLE QString GridDizini() const;         // IniDizini + "Grid/", created
    Q_INVOKABLE QString KisayolDizini() const;      // IniDizini + "ShortCuts/", created
    Q_INVOKABLE QString RaporIniDizini() const;     // IniDizini + "Report/", created
    Q_INVOKABLE QString RaporDizini() const;        // P + "Reports/"
    Q_INVOKABLE QString DefDizaynDizini() const;    // P + "DefDesign/"
    Q_INVOKABLE QString TempDizini() const;         // P + "TEMP/" + (U or "ADMIN") + "/", created
    Q_INVOKABLE QString TempFileDizini() const;     // TempDizini + "FileTemp/", created
    Q_INVOKABLE QString CommonDataDizini() const;   // parent of P + "CommonData/"
    Q_INVOKABLE QString UtilsDizini() const;        // parent of P + "Utils/"
    Q_INVOKABLE QString WindowsTempDizini() const;  // the system's temporary folder

    // ---------------------------------------------------------------- text helpers (QoGenelU_Text.cpp)
    // None of these keeps state; each may be called from any thread that owns its arguments.
    // The parts of S between any of the characters of Delimiters; adjacent delimiters give empty parts,
    // an empty S gives none.
    Q_INVOKABLE QStringList SplitString(const QString& S, const QString& Delimiters) const;
    // True when Text is empty once blanks and control characters are trimmed from both ends.
    Q_INVOKABLE bool StringEmpty(const QString& Text) const;
    // Named blocks: the lines between the whole lines "<[Name]>" and "</[Name]>" (first occurrences,
    // tags compared case-blind). Get: the block's lines joined by CR LF, empty when the block is missing.
    Q_INVOKABLE QString StringGetPart(const QString& Value, const QString& BlockName) const;
    // Value without the block (tag lines included); every line followed by CR LF.
    Q_INVOKABLE QString StringDeletePart(const QString& Value, const QString& BlockName) const;
    // OldValue without the block, then the block with BlockValue appended at the end; every line
    // followed by CR LF.
    Q_INVOKABLE QString StringSetPart(const QString& OldValue, const QString& BlockName,
                                      const QString& BlockValue) const;
    // Sorts SList in place by the numeric value of its strings (the locale's decimal separator).
    // Raises EConvertError on a string that is no number; the list is then left as it was.
    void StringListExtendedSort(class TStringList& SList) const;
    // HTML form encoding through Windows-1254: A-Z a-z 0-9 $ ! ' ( ) * - . @ _ stay, a blank becomes "+",
    // every other byte "%XX".
    Q_INVOKABLE QString HttpEncode(const QString& Text) const;
    // The reverse ("%%" is one "%"). Raises EConvertError on a "%" without two following characters
    // or with two that are not hexadecimal.
    Q_INVOKABLE QString HttpDecode(const QString& Text) const;
    // Percent encoding of the UTF-8 bytes: letters, digits and "." stay.
    Q_INVOKABLE QString UrlEncode(const QString& Text) const;
    // "%XX" and "+" decoded; the bytes read as UTF-8 when they are valid UTF-8, else as Windows-1254.
    // A "%" not followed by two hexadecimal digits stays as it is.
    Q_INVOKABLE QString UrlDecode(const QString& Text) const;
    // Every CR LF, then CR, then LF replaced by Seperator, then every "&" removed.
    Q_INVOKABLE QString EncodeLineBreak(const QString& Value, const QString& Seperator) const;
    // Every Seperator replaced by CR LF (an empty Seperator changes nothing).
    Q_INVOKABLE QString DecodeLineBreak(const QString& Value, const QString& Seperator) const;
    // Every UTF-16 code unit complemented; applied twice it gives the text back.
    Q_INVOKABLE QString EnDeCrypt(const QString& Value) const;
    // DataStr enciphered with PasswordStr (AES-256-GCM, key by PBKDF2 over the password with a random
    // salt, random nonce), Base64-coded. An empty DataStr gives an empty text.
    Q_INVOKABLE QString MadSifrele(const QString& DataStr, const QString& PasswordStr) const;
    // The text back from MadSifrele's output; an empty text gives an empty text. Raises EConvertError
    // when the input is not such a text or the password is wrong (nothing is guessed).
    Q_INVOKABLE QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const;
    // Base64 of the rest of AStream, CR LF after every 76 characters (after every 57 input bytes).
    QString StreamToBase64(class QIODevice& AStream) const;
    // A new buffer (owned by the caller), open for reading and writing at position 0, holding the
    // decoded bytes; blanks, line breaks and other characters outside the alphabet are skipped.
    std::unique_ptr<class QBuffer> Base64ToDecodeStream(const QString& Base64) const;
    // Decodes Base64 into the file AFileName (replaced). Raises EFCreateError when it cannot be written.
    Q_INVOKABLE void Base64ToDecodeFile(const QString& Base64, const QString& AFileName) const;
    Q_INVOKABLE QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) const;
    // True when Str equals TrueStr, false when it equals FalseStr (exact, TrueStr first), else Default.
    Q_INVOKABLE bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr,
                                  bool Default) const;
    Q_INVOKABLE int BooleanToInt(bool Bool, int TrueValue, int FalseValue) const;
    // True when Bool equals TrueValue, false when it equals FalseValue (TrueValue first), else Default.
    Q_INVOKABLE bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) const;
    // AValue decoded by the encoding named AByteEncoding ("windows-1254"/"ANSI", "UTF-8", "UTF-16LE",
    // "UTF-16BE", "ISO-8859-1"); empty or unknown names decode as ASCII, other bytes giving "?".
    Q_INVOKABLE QString BytesToString(const QByteArray& AValue, const QString& AByteEncoding = QString()) const;
    // "#RRGGBB" of a colour value 0x00BBGGRR.
    Q_INVOKABLE QString ColorToHTML(int aColor) const;
    // True when Value equals one of InValue (exact); false for an empty list.
    Q_INVOKABLE bool QoIn(const QString& Value, const QStringList& InValue) const;
    Q_INVOKABLE QVariant QoIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) const;
    // Lower / upper case by Turkish rules ("i" <-> "İ", "ı" <-> "I") whatever the machine's locale;
    // the result keeps the input's length.
    Q_INVOKABLE QString QoLowerCase(const QString& Value) const;
    Q_INVOKABLE QString QoUpperCase(const QString& Value) const;
    // Plain Latin capitals: a-z to A-Z, Turkish letters to C G I O S U; apostrophes are removed.
    Q_INVOKABLE QString FUPEng(const QString& AStr) const;
    // One character of FUPEng; an apostrophe gives the character 0 (no character).
    Q_INVOKABLE QChar CharFUpEng(QChar AStr) const;
    // True when the whole text is a 64-bit integer (leading blanks, sign, decimal or hexadecimal
    // after "$", "x" or "0x").
    Q_INVOKABLE bool IsNumeric(const QString& AValue) const;
    // Null, or a value that does not convert, gives Default.
    long double VarToFloat(const QVariant& Value, long double Default) const;
    // Null or a blank text gives Default; a value that does not convert raises EConvertError.
    Q_INVOKABLE int VarToInteger(const QVariant& Value, int Default) const;
    // Null gives Default; a value that does not convert raises EConvertError.
    Q_INVOKABLE qint64 VarToLargeint(const QVariant& Value, qint64 Default) const;
    // The ItemIndex-th item (from 1) of AValue split at the one-character separator AAyrac, trimmed;
    // empty when there is no such item. A longer separator never matches (the text is item 1).
    Q_INVOKABLE QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) const;
    // DonusTipi 1: the given names (before the last blank), else the surname; both empty without a blank.
    Q_INVOKABLE QString AdSoyadAyir(const QString& Str, int DonusTipi) const;
    // A fresh 32-character upper-case hexadecimal token (128 random bits from the system's source).
    Q_INVOKABLE QString GenerateRandomString() const;
    // Writes "<executable name> - AValue" to the program's debug output.
    Q_INVOKABLE void OutputString(const QString& AValue) const;

    // ---------------------------------------------------------------- rounding, tax and number formatting (QoGenelU_Numbers.cpp)
    // Amounts are long double (the original's 80-bit Extended). Stateless; any thread.
    // GelSayi rounded to Hassasiyet decimals: sydOtomatik half away from zero (a positive fraction above
    // 0.49, 0.499, 0.4999 ... counts as one half), sydAsagi towards zero, sydYukari up (ceiling).
    // 0 for 0, for a value that is not a number and for an unknown mode.
    // Static: it keeps no state, so worker threads call it without an instance.
    static long double SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru);
    // |SayiYuvarla(Value, Ondalik, sydOtomatik)|.
    long double QoABS(long double Value, int Ondalik) const;
    // The fractional digits of Value, read from its 15-digit text after a 1e-10 nudge away from zero
    // (so QoFrac(2.3) is 0.3000000001); never negative.
    long double QoFrac(long double Value) const;
    // The smaller value; with ZeroCnt and a zero among them, the larger.
    long double QoMin(long double Value1, long double Value2, bool ZeroCnt) const;
    // The VAT of Matrah at KDVOrani percent, rounded to Ondalik decimals.
    long double KDVTutariHesapla(long double Matrah, long double KDVOrani, int Ondalik) const;
    // The withheld share Tev1/Tev2 of a VAT amount, and the share not withheld; 0 when Tev2 <= 0.
    long double TevkifatHesaplaAlis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    long double TevkifatHesaplaSatis(long double KDVTutari, int Tev1, int Tev2, int Ondalik) const;
    // Reads "Tev1/Tev2"; a part that is no integer gives 0; without "/" Tev1 is 0 and Tev2 the text.
    void StringToTevkifat(const QString& Str, int& Tev1, int& Tev2) const;
    // The side of Deg1 - Deg2 (both rounded to Ondalik): AlacakStr below 0, BorcStr above, else SifirStr;
    // an empty word is replaced by the translation of "Alacak", "Borç" or "Sıfır".
    QString BorcAlacakHesapla(long double Deg1, long double Deg2, int Ondalik, const QString& BorcStr,
                              const QString& AlacakStr, const QString& SifirStr) const;
    // Numara's general text, left-padded with "0" to BasSay characters.
    QString NumaraUret(long double Numara, int BasSay) const;
    // The number of a text written with "." as decimal point (as SQL writes it); DefaultValue when it
    // does not convert.
    long double SQLdenSayiCevir(const QString& Value, long double DefaultValue) const;

    // ---------------------------------------------------------------- system information (QoGenelU_System.cpp)
    // Facts about this machine. Each turns failures into an empty text, false or wvOlder. Any thread.
    // The host name up to its first ".", case unchanged.
    Q_INVOKABLE QString GetMachine() const;
    // The firmware (BIOS) date as the machine reports it, or an empty text.
    Q_INVOKABLE QString BiosDate() const;
    // The serial number of physical disk aDiskNo (0 = the first in name order), or an empty text.
    Q_INVOKABLE QString GetDiskSerialNumber(int aDiskNo) const;
    // The first IPv4 address of an active network interface other than loopback (else the loopback
    // address when that is up), or an empty text.
    Q_INVOKABLE QString GetLocalIP() const;
    // The hardware address of the first network adapter as "xx-xx-xx-xx-xx-xx", or an empty text.
    Q_INVOKABLE QString GetMACAddress() const;
    // True when this 32-bit process runs on a 64-bit system.
    Q_INVOKABLE bool Is64BitOS() const;
    // True on Windows of the NT family: never here.
    Q_INVOKABLE bool IsOSNT() const;
    // The Windows version family from the operating-system objects of the management service; there
    // is no such service here, so wvOlder. A Linux kernel release is never read as a Windows version.
    Q_INVOKABLE TWindowsVersion GetWindowsVersion() const;
    // The family of an operating-system object's Caption and Version (e.g. "10.0.19045").
    TWindowsVersion WindowsVersionOf(const QString& Caption, const QString& Version) const;
    // True when the Windows version is at most MaxVers (always here: GetWindowsVersion is wvOlder).
    Q_INVOKABLE bool ProgramOSControl(TWindowsVersion MaxVers, const QString& ProgramAdi) const;
    // The login name of the process's user, or an empty text.
    Q_INVOKABLE QString GetWindowsCurrentUser() const;
    // Windows install date ("yyyymmddhhnnss") and product serial: empty here.
    Q_INVOKABLE QString GetWindowsInstallDate() const;
    Q_INVOKABLE QString GetWindowsSerialNumber() const;
    // The product family's version number of the application constants (Sabitler()).
    Q_INVOKABLE int GetTarvexVersion() const;
    // The objects (property name -> value) of a class of the management service: none here.
    Q_INVOKABLE QVariantList GetWIN32_WBEM(const QString& aTable) const;
    Q_INVOKABLE QVariantList GetWIN32_WBEM_DiskDrive() const;
    Q_INVOKABLE QVariantList GetWIN32_WBEM_Windows() const;

    // ---------------------------------------------------------------- shell, processes and waiting (QoGenelU_Shell.cpp)
    // Opens FileName: an executable file (or a program found on PATH) is started with Params split
    // like a command line (no shell); a document, folder or address is handed to the desktop (xdg-open).
    // Not awaited. False when nothing could be started (e.g. a missing file).
    Q_INVOKABLE bool ShellExec(const QString& FileName, const QString& Params) const;
    // Opens an address / a mail to an address with the desktop; the outcome is ignored.
    Q_INVOKABLE void WebTo(const QString& Adress) const;
    Q_INVOKABLE void MailTo(const QString& Adress) const;
    // Opens a help file with the desktop: at the topic that ChmFormList (Name=Value lines) gives for
    // ActiveForm's class name ("<file>::/<topic>"), else the file itself. True when it was started.
    bool RunCHMFile(const QString& ChmFile, QWidget* ActiveForm, const class TStringList* ChmFormList) const;
    // Hands FileName to the spooler of PrinterName (the default printer when empty) through lp.
    // 0 on success; else ENOENT for a missing file or a missing lp, or lp's non-zero exit status.
    Q_INVOKABLE int SpoolFile(const QString& FileName, const QString& PrinterName) const;
    // The number of running processes whose executable name is ExeName (ASCII case-blind; a trailing
    // ".exe" ignored on both sides); a script run by an interpreter counts under its own name.
    // 0 for an empty name. Any thread.
    Q_INVOKABLE int CalisanProgramSay(const QString& ExeName) const;
    // Instances of this program on a terminal server: 0 (no terminal-server sessions here).
    Q_INVOKABLE int GetTerServExeCount() const;
    // True when the program runs in a remote session (over SSH, or on a remote X display).
    static bool IsRemoteSession();
    // Waits at least MSec while dispatching the calling thread's events (on a worker its own queue,
    // on the user-interface thread the application's): each round waits up to 1000 ms for an event and
    // then handles all pending ones, so the wait can end up to one round late. Negative: returns at once.
    Q_INVOKABLE void QoDelay(int MSec) const;
    // Ends Form's wait state (FFormFiltreBitir) and raises the silent abort (EAbort).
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

    // ---------------------------------------------------------------- menus, actions and control helpers (QoGenelU_Controls.cpp)
    // Enables or disables every visible action of ActLst (hidden actions keep their state); null: nothing.
    void ActionListEnabled(class TActionList* ActLst, bool Enabled) const;
    // MenuCaption without its accelerator marks ("&").
    Q_INVOKABLE QString AccellTemizle(const QString& MenuCaption) const;
    // Repaints every control on Control; a failure on one is ignored.
    void ThemeControlRefresh(QWidget* Control) const;
    // Makes each control paint its own background again (parent background switched on and off).
    void PanelBackground(const QList<QWidget*>& Panels) const;
    // Brings the tab page that holds Comp (the nearest one) to front; then focuses Comp when it can take the
    // focus and its window is visible and enabled. Nothing for null.
    void SetFocus(QWidget* Comp) const;

    // ---------------------------------------------------------------- SQL execution, scripts and transactions (QoGenelU_Sql.cpp)
    // Single statements, scripts and the ends of transactions on both database layers; transactions end
    // in the dialect of DatabaseType. Each call runs on the caller's thread on the connection or
    // transaction it is given and holds that connection's guard for its whole unit of work. Temporary
    // statements and queries belong to the call (no QObject parent). Only errors of the project's
    // Exception hierarchy are caught where a method says it catches.

    // Runs one statement on Connection and returns the first column of its first row, or DefaultValue
    // when there is no row, the value is null, or the statement failed without ShowException. Connects and
    // starts the connection's transaction when needed. Texts beginning with "insert into", "delete from"
    // or "update " (any case), and every text with AExecSQL, are executed; other texts are opened when
    // they contain "select" anywhere, else executed. Then commits (TrsCommit) whatever the transaction
    // holds, also after a failure. With ShowException a failure commits and raises Exception with the
    // database's message.
    QVariant SQLCalistir1(TADCustomConnection* Connection, const QString& SQLStr, const QVariant& DefaultValue,
                          bool ShowException, bool AExecSQL);
    // Starts the query's transaction component when it has an inactive one, closes the query, sets its
    // SQL to SQLStr and opens it; true when it holds a record. Errors pass to the caller.
    bool SQLCalistir2(TQoAdQuery* Query, const QString& SQLStr);
    // Runs SQLStr on IBSQL and returns column 0 of the first row, or DefaultValue (no row, null, failure).
    // Connecting the database and starting the statement's transaction raise as usual; every error of
    // the statement itself (and of the commit retaining that Commit asks after success) is swallowed:
    // its text goes to SQLLastError() and the debug channel. Closes the statement with SonucuKapat.
    QVariant SQLCalistirIB1(TIBSQL* IBSQL, const QString& SQLStr, const QVariant& DefaultValue, bool SonucuKapat,
                            bool Commit);
    // SQLCalistirIB1 through a temporary statement on Trs and its default database, closed afterwards.
    // Never raises for the statement's own error: returns DefaultValue and leaves the text in
    // SQLLastError(). Safe from any thread.
    QVariant SQLCalistirIB3(TIBTransaction* Trs, const QString& SQLStr, const QVariant& DefaultValue, bool Commit);
    // The text of the statement error that SQLCalistirIB1/IB3 last swallowed on the calling thread;
    // empty when the thread's last such call succeeded.
    static QString SQLLastError();
    // Connects the database and starts the query's transaction when needed, closes the query, sets its
    // SQL (IB4: the select SQL) to SQLStr and opens it; unless unidirectional it then moves to the next
    // record and back to the first. True when it holds a record. Errors pass to the caller.
    bool SQLCalistirIB2(TQoIBQuery* Query, const QString& SQLStr);
    bool SQLCalistirIB4(TIBDataSet* DataSet, const QString& SQLStr);

    // Runs the lines of the lists as one script on Connection, each line followed by CommandEndChar (the
    // script splits at ";" outside literals and comments), and empties the lists. False, touching
    // nothing, when Connection is not connected or List holds no list. The text is rewritten for the
    // connection's driver; on SQL Server (DatabaseType) "SET NOCOUNT ON;" comes first. With "sqldebug.txt"
    // in the program folder the text as run is saved to "sqlquery2.txt" there (mode 0600). The run starts
    // the transaction when needed and stops at the first failing statement; its message and the
    // statement (FUpdateError) are then raised as Exception, without a rollback. With Commit, success
    // commits (TrsCommit). CursorChange shows the wait cursor meanwhile. True on success.
    bool SQLCalistirScr(TADCustomConnection* Connection, const QList<TStringList*>& List, bool Commit,
                        const QString& CommandEndChar, bool CursorChange);
    // The same on Trs (false when its default database is not connected), without rewriting or "SET
    // NOCOUNT ON;". A failing statement ends the run with the server's text alone in FUpdateError; with
    // Commit the work is rolled back retaining before that text is raised; success with Commit commits
    // retaining. Trs stays active in every case.
    bool SQLCalistirScrIB(TIBTransaction* Trs, const QList<TStringList*>& List, bool Commit,
                          const QString& CommandEndChar, bool CursorChange);

    // When the connection's transaction is active: commit retaining on Firebird (on SQLite: commit, then
    // a new transaction), a plain commit on SQL Server.
    void TrsCommit(TADCustomConnection* Connection);
    // When the connection's transaction is active: rollback retaining (both dialects).
    void TrsRollBack(TADCustomConnection* Connection);
    // When Trs is active: commit retaining / rollback retaining.
    void TrsCommitIB(TIBTransaction* Trs);
    void TrsRollbackIB(TIBTransaction* Trs);
    // A new transaction on aConnection with "read_committed", "rec_version", "nowait", owned by the
    // database's owner (QObject parent); the caller frees it when the database has none.
    TIBTransaction* CreateTransactionIB(TIBDatabase* aConnection);
    // Cancels the cached updates of every open query.
    void TrsRollbackA(const QList<TQoAdQuery*>& Query);
    // Saves the queries' cached updates and runs the lists as a script (SQLCalistirScr with ";") in one
    // transaction on Connection; with Commit commits it (TrsCommit). A query whose updates fail raises its
    // GetLastError text. On any error: rolls back (TrsRollBack), puts the first query back into edit
    // state when it is open with pending updates, and raises Exception with the message.
    void TrsCommitA(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                    const QList<TStringList*>& SQLList, bool CursorChange, bool Commit);
    // TrsCommitA, then the lists (handed over) are freed, also when it raised.
    void TrsCommitA1(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                     std::vector<std::unique_ptr<TStringList>> SQLList, bool CursorChange, bool Commit);
    // Saves Connection's queries and lists and, when MhConnection is given and connected, MhList on it;
    // then commits both. On any error: a full rollback of Connection's transaction, the first open query
    // back into edit state, TrsRollBack of MhConnection, and Exception with the message.
    void TrsCommitB(TADCustomConnection* Connection, const QList<TQoAdQuery*>& Query,
                    const QList<TStringList*>& SQLList, TADCustomConnection* MhConnection, TStringList* MhList);
    // Starts the connection's transaction when needed and executes the query as a command; commits
    // (TrsCommit) on SQL Server only: on Firebird the transaction stays open for the caller.
    void ExecProc(TQoAdQuery* Query);
    // With UserId above 0: drops the per-user table (SQL Server) or deletes the user's rows of TableName
    // (Firebird) through SQLCalistir1 (errors not raised). TableName is program text, never user input.
    void EmptyTempTable(TADConnection* Connection, const QString& TableName, qint64 UserId);
    // The database function ENDECRYPT(Value, Index) read from RDB$DATABASE (Value bound as a parameter);
    // Value itself when the call fails or gives null.
    QString EnDeCryptDB(TQoAdConnection* Connection, const QString& Value, int Index);
    // The suffix of per-user tables: "_" + UserId on SQL Server, empty on Firebird.
    Q_INVOKABLE QString GetTableSuffix(qint64 UserId) const;

    // ---------------------------------------------------------------- dataset helpers (QoGenelU_Dataset.cpp)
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
    // byte-order mark, mode 0600) when FileName is not blank; an existing file is deleted first in any case.
    QString JvMemorySaveToFile(TDataSet* MemT, const QString& FileName, bool AllRecords);
    // Opens MemT, empties it first with AEmptyTable when it is a TQoMemoryData, and appends one posted
    // record per section of Value, or of the file FileName (UTF-8) when Value is blank; nothing when there
    // is neither. Ends on the first record. A failing post passes its error (the record stays in insert
    // state; the controls are enabled again).
    void JvMemoryLoadFromFile(TDataSet* MemT, const QString& FileName, const QString& Value, bool AEmptyTable);

private:
    bool hookAccepts(TMesajHookType Type, const QString& Mesaj, int* DialogResult = nullptr);
    [[noreturn]] void exitShowingMessage(const QString& Mesaj, int MesajTipiA, QWidget* Control, bool ShowEmpty);
    // Posts 0x141B to the hidden window, then shows the message box.
    int showBox(const QString& Text, const QString& Caption, unsigned Flags);
    void enlargeMessageBox();

    TDatabaseType FDatabaseType = dbtFirebird;
    QString FDBUserName, FDBPassword, FDBCharSet, FDBCollate, FDBServer;
    bool FDBIsUnicode = false;
    TsDBNavigator* FDBNavigator16 = nullptr;
    TsDBNavigator* FDBNavigator32 = nullptr;
    std::atomic<TFileSearch*> FFileSearch{nullptr};
    QMetaObject::Connection FFileSearchGone;
    bool FYetkili = false;
    bool FYetkiliDuzeyi = false;
    quint16 FCevap = 0;
    bool FSoruSor = true;
    TJvBalloonHint* FBalloonHint = nullptr;
    quint16 FMesajTipi = 0;
    bool FAnalyzer_Unique = false;
    bool FAnalyzer_Counter = false;

    TMessageWindow* FWindow = nullptr;
    qint64 BaslangicSure = 0;            // the server clock's start (tick count)
    QString FUpdateError;                // the last script error
    QPointer<QAction> ActionDBFieldStr;  // Ctrl+Alt+F9 on the main action list
    bool FCustomContextMenuInitalize = false;
    bool AU_FormCreateTimeStep = false;  // record form-creation times (administrator store switch)
    mutable std::mutex FLoginUserNameLock;
    QString FLoginUserName;
};

// The first instance constructed; cleared when that instance is destroyed, after which the next one
// constructed becomes it. User-interface thread.
extern TQoGenelCmp* QoGenelVarsayilan;

namespace qo {
// Tests only: forgets QoGenelVarsayilan, so that the next instance constructed becomes it.
void resetQoGenelVarsayilanForTest();
} // namespace qo
