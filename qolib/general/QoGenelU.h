#pragma once
// TQoGenelCmp: the library's general-purpose component. One instance per program carries the settings
// the library needs (database kind, character set, how messages are shown, translation) and the
// library's helper methods. The methods are grouped by subject; each group is implemented in its own
// source file QoGenelU_<Group>.cpp. Unless a method says otherwise it runs on the user-interface thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class TQoGenelCmp : public QObject {
    Q_OBJECT
public:
    enum TDatabaseType { dbtFirebird, dbtSQLServer };
    Q_ENUM(TDatabaseType)
    enum TSayiYuvarlaDrmA { sydOtomatik, sydAsagi, sydYukari };
    Q_ENUM(TSayiYuvarlaDrmA)
    enum TWindowsVersion {
        wvOlder, wvNT40, wvWin95, wvWin98, wvWinME, wvServer2000, wvWinXP, wvServer2003, wvWinXP64,
        wvServer2008, wvVista, wvServer2008R2, wvWindows7, wvServer2012, wvWindows8, wvServer2012R2,
        wvWindows81, wvServer2019, wvWindows10, wvNewer
    };
    Q_ENUM(TWindowsVersion)

    explicit TQoGenelCmp(QObject* AOwner = nullptr);
    ~TQoGenelCmp() override;

    // ---------------------------------------------------------------- core (QoGenelU.cpp)

    // ---------------------------------------------------------------- translation (QoGenelU_Translate.cpp)
    // The text in the current user-interface language. Safe from any thread.
    Q_INVOKABLE QString _(const QString& Text) const;

    // ---------------------------------------------------------------- messages and questions (QoGenelU_Messages.cpp)

    // ---------------------------------------------------------------- program folders (QoGenelU_Folders.cpp)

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
    long double SayiYuvarla(long double GelSayi, long double Hassasiyet, TSayiYuvarlaDrmA YuvarlamaTuru) const;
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
    [[noreturn]] void QoAbort(QWidget* Form, class TActionList* ActionList);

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

    // ---------------------------------------------------------------- SQL execution, scripts and transactions (QoGenelU_Sql.cpp)

    // ---------------------------------------------------------------- dataset helpers (QoGenelU_Dataset.cpp)

    // ---------------------------------------------------------------- record-per-section text (QoGenelU_RecordText.cpp)

private:
};

// The first instance ever constructed (never cleared).
extern TQoGenelCmp* QoGenelVarsayilan;
