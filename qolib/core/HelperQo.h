#pragma once
// The helper unit: TUtils (class methods for text, numbers, dates, files, ciphers and the program's
// folders), the last-error report, the unit's shared records (folders, system values, text formats,
// languages) and its start and end. Its other pieces have headers of their own, included here.

#include "Classes.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "HelperQoCache.h"
#include "HelperQoCipher.h"
#include "HelperQoStr.h"
#include "HelperQoTask.h"
#include "HelperQoVersion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QFlags>
#include <QVariantMap>
#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>

class QIODevice;
namespace qo::registry {
enum class RegistryRoot;
class RegistryKey;
} // namespace qo::registry
class QObject;
class TQoLogger;
class TXMLDocument;
class TXMLNode;

// One member of a JSON object as SuperObjFor visits it: its name and its value (which stays valid while
// the object is not changed).
struct TSuperObjectIter {
    QString Name;
    const nlohmann::ordered_json* Value = nullptr;
};

// An error with a number, raised by TUtils::MakeError. ToString gives an empty text.
// The options of TUtils::ZipUnpack.
enum TZipExtrOpt : unsigned { ExtrDirNames = 0x1, ExtrOverWrite = 0x2 };
Q_DECLARE_FLAGS(TZipExtrOpts, TZipExtrOpt)
Q_DECLARE_OPERATORS_FOR_FLAGS(TZipExtrOpts)

// One internet time server of TUtils::NetDate: a host name or address and its UDP port.
struct TNetTimeServer {
    QByteArray Host;
    quint16 Port = 123;
};
// The public time servers NetDate asks by default, in this order.
inline constexpr const char* kNetTimeServers[] = {"tr.pool.ntp.org", "pool.ntp.org",  "time.google.com",
                                                  "time.cloudflare.com", "time.nist.gov", "time.windows.com"};

class EQoException : public Exception {
public:
    EQoException(const QString& AMsg, quint32 AErrorNo) : Exception(AMsg), FErrorCode(AErrorNo) {}
    static EQoException CreateQo(const QString& AMsg, quint32 AErrorNo) { return EQoException(AMsg, AErrorNo); }
    quint32 ErrorCode() const { return FErrorCode; }
    void SetErrorCode(quint32 Value) { FErrorCode = Value; }
    QString ToString() const { return {}; }
    const char* ClassName() const noexcept override { return "EQoException"; }

private:
    quint32 FErrorCode;
};

// The last error reported by MakeError on the calling thread (each thread has its own pair).
extern thread_local QString LastErrorMessage;
extern thread_local qint32 LastErrorNo;

// The program's folders, each ending with "/", derived from the executable's full path.
struct TRecFolder {
    QString Exe() const;        // the executable's folder
    QString Root() const;       // the folder that holds Exe
    QString CommonData() const; // Root + "COMMONDATA/"
    QString Utils() const;      // Root + "Utils/"
    QString Voices() const;     // Root + "Utils/Voices/"
    QString Setup() const;      // Root + "Setup/"
};

// Values about the running program.
struct TRecSys {
    // The system cache's "sys.ExeVersion" (the program version's combined number); false when absent.
    QVariant ExeVersion() const;
    // "https://" followed by the host of the maker's customer web service.
    QString ApiBaseUrl() const;
};
extern const TRecSys Sys;

// Text-format settings for turning values into text; one global instance, QoFormat, filled at unit start.
struct TQoFormat {
    QString qoTrue, qoFalse, qoNullString, qoFloatFormat, qoCurrencyFormat, qoIntegerFormat, qoTimeFormat,
        qoDateFormat, qoDateTimeFormat, qoNewLineFormat;
    QChar TextQuote, qoDecimalSeparator, qoThousandSeparator, qoDateSeparator, qoTimeSeparator;
    bool DateIsFloatingPoint = false;
    bool DateTimeIsISO8601 = false;
    bool DateInputIsUTC = false;
    bool EmptyStringAsNull = false;
};
extern TQoFormat QoFormat;

enum TQoLanguage { lnTurkish, lnEnglish, lnGerman, lnFrench, lnRussian, lnAzeri, lnArabic, lnAlbanian, lnNederlands, lnNorsk };
// Turkish display names of TQoLanguage, in its order ("Türkçe", "İngilizce", ...).
extern const std::array<QString, 10> LanguageNames;

class TUtils {
public:
    TUtils() = delete;

    // --- errors ---
    // Sets the calling thread's LastErrorMessage and LastErrorNo; with AExcept raises EQoException with them.
    static void MakeError(const QString& AMessage, int AErrorNo, bool AExcept);
    // Deletes Obj; an exception from its destructor is swallowed.
    template <class T>
    static void FreeSafe(T* Obj) noexcept
    {
        try {
            delete Obj;
        } catch (...) {
        }
    }

    // --- Booleans, numbers and bytes ---
    static QString BoolToStr(bool Bool, const QString& TrueStr, const QString& FalseStr);
    // TamSayi + Ondalik / 10^ABasamakSayisi (5, 2, 12 gives 12.05).
    static double IntToFloat(int Ondalik, int ABasamakSayisi, int TamSayi);
    // APosition / ASize * 100 rounded half to even; 0 when ASize is 0.
    static qint64 ProgresCalc(double ASize, double APosition);
    static QString StrRemoveNonNumber(const QString& AStr);
    static QString StrRemoveNumber(const QString& AStr);
    // The digits of AStr as a number; ADefault when there are none or they overflow.
    static qint64 StrToNumber(const QString& AStr, int ADefault);
    static QString MakeStr(QChar C, int Count);
    // Each UTF-16 unit as upper-case hexadecimal, at least two digits.
    static QString StringToHex(const QString& Value);
    // The characters whose codes are the hexadecimal pairs of Value; empty when a pair is not hexadecimal.
    static QString HexToString(const QString& Value);
    // Each byte as two upper-case hex digits after ABefore, joined with ASep (0x01, 0xFF).
    static QString BytesToHexStr(const QByteArray& AByteArray, const QString& ABefore, const QString& ASep);
    static QByteArray CombineBytes(std::initializer_list<QByteArray> Arrays);
    // The first Size bytes (at most 8) of the set's memory as a number, and back.
    static qint64 EnumSetToInt(const void* ASet, int Size);
    static void EnumSetFromInt(qint64 AValue, void* ASet, int Size);
    static void EnumFromInt(qint64 AValue, void* ASet, int Size) { EnumSetFromInt(AValue, ASet, Size); }
    static QVariant ObjectToVariant(QObject* Obj);
    // Raises EVariantTypeCastError when V holds no object pointer.
    static QObject* ObjectAsVariant(const QVariant& V);
    // "1024 Byte(s)", "2 KB", "1,50 MB" (two decimals from MB up; the locale's separator).
    static QString FormatBytes(qint64 aBytes, bool Spaced);
    // MD5 of the value's text in Windows-1254 bytes (the run identifier appended when IncludeChacheKey),
    // as 32 upper-case hexadecimal digits.
    static QString MD5(const QVariant& AValue, bool IncludeChacheKey = false);

    // --- line breaks and small text tools ---
    // CR LF, then lone CR, then lone LF replaced by Seperator; then "&&" becomes "&" and a single "&" vanishes.
    static QString EncodeLineBreak(const QString& AStr, const QString& Seperator);
    static QString DecodeLineBreak(const QString& AStr, const QString& Seperator);
    // The text after the last character of AStr that is one of ADelimiter's characters; all of AStr if none.
    static QString ExtractLast(const QString& AStr, const QString& ADelimiter);

    // --- dates and times ---
    static int DateToInt(TDateTime ADate);
    static QString DateToStr(TDateTime ADate);
    // The date-time number as general float text with "." as decimal separator.
    static QString DateTimeToStr(TDateTime ADateTime);
    // The reverse of DateTimeToStr; 0 when the text is no number.
    static TDateTime StrToDateTime(const QString& AStr);
    // StrToDateTime of AStr written with the date-time pattern AFormat.
    static QString StrToDateTimeFormat(const QString& AStr, const QString& AFormat);
    // Three numbers in day-month-year or year-month-day order ("15.01.2024", "2024-01-15"); 0 when the year
    // is not found (two-digit years too). Raises EConvertError when the numbers form no date.
    static TDateTime StrToDateLocale(const QString& AStr);
    static qint64 DateTimeToMilliseconds(TDateTime ADateTime);
    static qint64 TimeToMilliSeconds(TDateTime ATime);
    static bool DateInRange(TDateTime ADate, TDateTime AStartDate, TDateTime AEndDate, bool AInclusive);
    static bool DateTimeInRange(TDateTime ADateTime, TDateTime AStartDateTime, TDateTime AEndDateTime, bool AInclusive);
    // A range whose end lies before its start wraps over midnight.
    static bool TimeInRange(TDateTime ATime, TDateTime AStartTime, TDateTime AEndTime, bool AInclusive);

    // --- SQL literals (values of 0 or less are empty) ---
    // "15.Jan.2024"
    static QString SQLConvertDate(TDateTime Tarih, const QString& NullValue);
    // "9:5:3:0" with ":" (no zero padding)
    static QString SQLConvertTime(TDateTime Tarih, const QString& NullValue, const QString& ASperator);
    static QString SQLConvertDateTime(TDateTime Tarih, const QString& NullValue, const QString& ASperator);
    static QString SQLTarihCevir(TDateTime Tarih, const QString& NullValue, const QString& ASperator, bool ATimeStamp);

    // --- files ---
    // The file's lines (UTF-8 unless a byte-order mark says otherwise; deciphered with ACipper), each followed
    // by CR LF; empty when the file is missing or unreadable.
    static QString FileToStr(const QString& AFileName, bool ACipper);
    // Creates the folder chain, writes AValue's lines as UTF-8 with byte-order mark and CR LF after each,
    // enciphered with ACipper. Raises the platform's file errors when the file cannot be written.
    static void StrToFile(const QString& AFileName, const QString& AValue, bool ACipper);
    // AFileName when free; otherwise folder + base name + now in AFormat + 1, 2, ... + extension, the first free.
    static QString NextFileName(const QString& AFileName, const QString& AFormat);
    // True when another holder keeps an advisory lock (flock) on the existing file; false otherwise, also
    // for a missing or unreadable file.
    static bool IsFileInUse(const QString& AFileName);
    // The whole stream from position 0 as Base64 with CR LF between lines of 76 characters.
    static QString EncodeBase64(QIODevice& Input);

    // --- system ---
    // The version string AValue ("ProductVersion", "FileVersion") of FileName: the compiled-in program version
    // for the running executable; for any other file the first line of FileName + ".version", empty without it.
    static QString ExeVersion(const QString& FileName, const QString& AValue);
    // The run mode: never a console program, always the debug build's answers.
    static bool IsConsole() { return false; }
    static bool IsDebug() { return true; }
    // True when standard output is an open descriptor of a file, a pipe, a socket or a terminal (or other
    // character device); false when it is closed or anything else.
    static bool HasConsoleOutput();
    // IsConsole and no console output: always false, since IsConsole is.
    static bool IsService() { return IsConsole() && !HasConsoleOutput(); }
    // True when the machine-wide registry (Registry.h) holds the uninstall key of the database server
    // 2.1 or 2.5 ("...\Uninstall\FBDBServer_2_1_is1" or "..._2_5_is1").
    static bool FireBirdIsInstall();
    // The "DisplayVersion" of the installer entry AInstallerName from the first of: the machine-wide
    // "SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\" + name, the machine-wide
    // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\" + name, the same two of the current user,
    // and the machine-wide plain key through GetRegistry; empty when none has it.
    static QString ExeVersionRegistry(const QString& AInstallerName);
    // Opens AKey of ARootKey read-only; when it opened, calls AProc with it. Returns whether it opened.
    static bool GetRegistry(qo::registry::RegistryRoot ARootKey, const QString& AKey,
                            const std::function<void(const qo::registry::RegistryKey&)>& AProc);
    // The objects of a system-management class as property maps, answered from /proc and /sys:
    // "Win32_Processor" (one per processor package: Name, NumberOfCores, NumberOfLogicalProcessors),
    // "Win32_BIOS" (Manufacturer, SerialNumber, ReleaseDate as "yyyymmdd000000.000000+000" when the firmware's
    // date reads, Version), "Win32_ComputerSystem" (Name, Manufacturer, Model, TotalPhysicalMemory in bytes),
    // "Win32_DiskDrive" (one per whole disk: Model, SerialNumber, Size in bytes); a value the system does not
    // tell is empty. Class names compare without regard to case. Nothing (nil) for any other class.
    static std::optional<QList<QVariantMap>> GetWIN32_WBEM(const QString& aTable);

    // --- network ---
    // The body of an HTTP(S) GET of AURL as UTF-8 text (redirects followed, 5000 ms to connect and at most
    // 5000 ms without a byte); empty on any failure, a status other than 2xx included. Blocks; any thread.
    static QString StrGetHttp(const QString& AURL);
    // Starts a TDownloadThread of AURL into ASaveFile; with AWait runs it through StartWait (user-interface
    // thread) and returns when it has ended. False only when starting or waiting raised; whether the file
    // arrived shows in the file.
    static bool DownloadFile(const QString& AURL, const QString& ASaveFile, bool AWait);
    // The date and time (local) from the internet time servers: queried when aRefresh is set or nothing is
    // cached (up to 5 passes over the servers, each stopping at the first answer dated after 1 January 2026),
    // then the cached time plus the whole seconds the tick count (GetTickCount64) has advanced since. 0 when
    // no server answered, which logs "İnternet saati alınamadı." as an error. Any thread (the cache is locked;
    // a query blocks other callers until it ends).
    static TDateTime NetDate(bool aRefresh);
    // NetDate, or Now() when that gives 0.
    static TDateTime NetDateOrDate(bool aRefresh);
    // The servers NetDate asks, in order (the six public servers of kNetTimeServers unless replaced), and
    // how long it waits for each answer (5000 ms). Setting an empty list or a time-out of 0 or less restores
    // the default. Any thread.
    static QList<TNetTimeServer> NetTimeServers();
    static void SetNetTimeServers(const QList<TNetTimeServer>& Servers);
    static void SetNetTimeTimeout(std::chrono::milliseconds Timeout);
    // Connects to AIPAdr:APort (TCP), sends AMsg enciphered with MadSifrele under key 0 (GetKey(0)) and CR LF;
    // with AWait above 0 reads the reply after 500 ms, or after AWait more seconds when nothing had come, and
    // returns it deciphered with "^M" turned into CR LF and trimmed. Empty when the connection, the send or
    // the reply fails. Dispatches the calling thread's events while it waits.
    static QString SocketMsg(const QString& AMsg, int AWait, const QString& AIPAdr, const QString& APort);
    // The password cipher of qo::crypto on 8-bit strings: the bytes enciphered as they are, the result its
    // Base64 text (so a text's UTF-8 bytes give what qo::MadSifrele gives for the text, and either deciphers
    // the other's). MadSifreCoz gives empty bytes when the text does not decipher under PasswordStr.
    static QByteArray MadSifrele(const QByteArray& DataStr, const QByteArray& PasswordStr);
    static QByteArray MadSifreCoz(const QByteArray& DataStr, const QByteArray& PasswordStr);
    // Nothing for 0 or less; otherwise waits ASeconds seconds while dispatching the calling thread's events
    // (qo::QoDelay).
    static void Wait(int ASeconds);
    // Starts FileName as the desktop does: the verbs "open", "edit" and an empty one open it (qo::ShellExec with
    // Parameters), "print" hands it to the default printer (qo::SpoolFile); "runas" and other verbs give false.
    // Verbs compare without regard to case; CmdShow is not used. True when it was accepted. No shell.
    static bool ShellExecEx(const QString& FileName, const QString& Parameters, const QString& Verb, int CmdShow);

    // --- ciphers ---
    // Vigenère with key 3 over the whole stream from position 0, in place.
    static void StreamCipher(QIODevice& AStream, bool AEncode);
    // Vigenère with key 3 over the text's Windows-1254 bytes (Base64 outside with ABase64); "|^13|" and
    // "|^10|" in the result become CR and LF. Empty on any failure.
    static QString StrCipher1(const QString& AValue, bool AEncode, bool ABase64);
    // AesEncryptText; its failures pass on.
    static QString AES128_Encrypt(const QString& Value, const QString& Password);
    // AesDecryptText; empty on any failure, which also sets the calling thread's last error when the
    // decryption could tell (see LastErrorMessage).
    static QString AES128_Decrypt(const QString& Value, const QString& Password);
    // {"aRoot":"<Base64 of the AES text of AJson>"} (key 1 when AKey is empty).
    static QString Json_Encrypt(const QString& AJson, const QString& AKey, const QString& aRoot);
    // The JSON text held enciphered under aRoot, written compactly; empty on any failure.
    static QString Json_Decrypt(const QString& AJson, const QString& AKey, const QString& aRoot);

    // --- documents ---
    // Splits APath at a backslash (empty parts kept; an empty part matches nothing) and finds the first part
    // among the document node's children, each further part among the children of the node found so far
    // (names compared exactly). ANode is the last part's node; nullptr when it is missing. False (and
    // nullptr) when a part before the last is missing, else true.
    static bool XmlFindNode(const TXMLDocument& XMLDoc, const QString& APath, TXMLNode*& ANode);
    // XmlFindNode, then AProc with the node found: once when it has no children, else with it and with
    // each following sibling element in turn. Nothing when the node is missing. Returns XmlFindNode's result.
    static bool XmlForEach(const TXMLDocument& XMLDoc, const QString& APath, const std::function<void(TXMLNode*)>& AProc);
    // The same on XmlFile, read keeping white-space-only text; its read errors pass on.
    static bool XmlForEach(const QString& XmlFile, const QString& APath, const std::function<void(TXMLNode*)>& AProc);
    // AProc for each member of AObj in insertion order; nothing for null or anything but an object.
    static void SuperObjFor(const nlohmann::ordered_json& AObj, const std::function<void(const TSuperObjectIter&)>& AProc);
    // The members SuperObjFor visits, in order.
    static QList<TSuperObjectIter> SuperObjArg(const nlohmann::ordered_json& AObj);
    // Extracts the entries of AZipFile that the comma-separated masks of AExtractType select (case-blind
    // wildcards; every entry when empty) below AFolder: folder names kept with ExtrDirNames, existing files
    // replaced with ExtrOverWrite. False when AZipFile does not exist (nothing is created) or the extraction
    // failed: a damaged or encrypted entry, or an entry whose name is absolute or holds ".." or that is a
    // symbolic link (then nothing is written). Never throws.
    static bool ZipUnpack(const QString& AZipFile, const QString& AFolder, TZipExtrOpts AOpt, const QString& AExtractType);

    // --- the maker's web API (enciphered JSON commands over HTTPS POST) ---
    // One exchange with AURL: AJson (its "KOMUT" set) gets "REQUEST_ID" (a new GUID text) and, when AParams
    // (name, value, name, value ...) is not empty, "PARAMS"; it goes out as {"reqdata":"<AES text under
    // Password>"} (without a password as the plain compact JSON) and the answer is deciphered into AResult.
    // Without "KOMUT" nothing is sent and the box "Komut Bulunamadı." is shown (on the user-interface thread).
    // Never throws: LastErrorMessage/LastErrorNo (cleared first) say how it ended: -100 undecipherable,
    // -101 another request_id, -102 success false, the HTTP status for a non-200 success status or an HTML
    // page, -201 an HTTP error status, -202 a connection failure, -203 a TLS failure, -999 anything else; each
    // failure writes one exception-level log line. AResult is null when nothing usable came back. Blocks.
    static void TarvexApiBase(const QString& AURL, nlohmann::ordered_json& AJson, nlohmann::ordered_json& AResult,
                              const QString& Password, const QVariantList& AParams = {});
    // TarvexApiBase with the V1 endpoint (qo::services::CustomerServiceBaseUrl() + "/api/TarvexApi/v1") and key 1, adding
    // "PROGRAM_KODU" and "SURUM_NO" of CurrentApp (when set and not given) and "PARAMS.JQT" (the installed
    // control panel's version); keeps "request_id" in AResult and writes the exchange as debug lines (secret
    // members and the cipher text masked).
    static void TarvexApiV1(nlohmann::ordered_json& Json, nlohmann::ordered_json& AResult,
                            const QVariantList& AParams = {});
    // TarvexApiV1 of {"KOMUT":"VERSIYON_LISTESI"}.
    static void TarvexApiAppVersiyonlar(nlohmann::ordered_json& AResult);
    // The account data of a user from the account service (user name trimmed and URL-encoded, MD5 of the trimmed
    // password), fetched on a task thread while this thread's events run; null when nothing came back.
    static void TarvexApiUserInfo(const QString& AUserName, const QString& APasss, nlohmann::ordered_json& AResult);

    // --- unit services ---
    static TQoLogger& xLog();
    static const TRecFolder* Folder();
};

// Error number that AES128_Decrypt sets when a ciphered text does not open with the given password.
constexpr int QoErrorCipherRejected = 9001;

// --- unit routines ---
// Adds Name + the list's name-value separator + Value; returns List.
TStringList& AddNameValue(TStringList& List, const QString& Name, const QString& Value);
// Deletes the first line named Name, when there is one; returns List.
TStringList& DeleteName(TStringList& List, const QString& Name);
// The lines, each trimmed.
QStringList ToArray(const TStringList& List);
// Raises EAssertionFailed "GUID Oluşturalamadı" when no GUID can be made.
QUuid NewGUID();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString GUIDText(const QUuid& GUID);
// The object named AName (case-blind) among Owner's components, else inside each owned frame (a class that
// owns its components, ComponentOwners.h) depth first; nullptr when none.
QObject* FindComponentRecursive(QObject* Owner, const QString& AName);
// S as a date and time with the process's settings, the short date pattern AShortDateFormat (when given)
// and the date separator ADateSeparator (when not 0); 0 when it does not convert.
TDateTime StrToDateTimeFmt(const QString& S, const QString& AShortDateFormat, QChar ADateSeparator);

namespace qo {
// Judges a web-API answer's deciphered text for the request RequestId: 0 when it is a JSON object whose
// "success" is true and whose "request_id" matches (removed from AResult unless KeepRequestId); -100 when it
// is no JSON object (AResult unchanged); -101 for another request_id (AResult says success false, "Yetkisiz
// istek !", without request_id and timestamp); -102 when success is not true (Message: "error_message", else
// "data.MESAJ_TR"). Message holds the error text. Never throws but for std::bad_alloc.
int JudgeApiAnswer(const QString& Text, const QString& RequestId, bool KeepRequestId, nlohmann::ordered_json& AResult,
                   QString& Message);

// The unit's start, called once by the program's main before other work: the shared logger writes
// exceptions, critical errors, errors and warnings to Exe + "Logs/" + the executable's name + ".log";
// the run identifier and the key store are made; QoFormat gets its defaults; WebP pictures join the
// picture formats ("webp", "Web Picture").
void initializeHelperUnit();
// The unit's end: the WebP format leaves the picture formats, the caches are released (the configuration
// cache saves itself), then the shared logger writes what it holds and stops. Call from main before the
// application object goes.
void finalizeHelperUnit();
// RAII form of the two calls above.
struct HelperUnitScope {
    HelperUnitScope() { initializeHelperUnit(); }
    ~HelperUnitScope() { finalizeHelperUnit(); }
    HelperUnitScope(const HelperUnitScope&) = delete;
    HelperUnitScope& operator=(const HelperUnitScope&) = delete;
};
} // namespace qo
