#pragma once
// TQoExcel: one worksheet of a spreadsheet file opened in an office program: reading and writing cell values
// (optionally enciphered with a data password), cell formatting, sheets and saving. The office program of this
// platform is the spreadsheet application reached through the office bridge (OfficeBridge.h, kind OOExcel);
// the other kind (MSExcel) has no program here, so connecting with it fails as on a machine without that
// program. The office's objects live in the bridge's process; the component keeps the bridge and the current
// sheet's name.
//
// Reading works on a snapshot of the current sheet taken in one request (its used area as shown and as held), so
// reading a large sheet cell by cell costs one round trip; any write, format, sheet change, store or
// reconnection through the component drops the snapshot. Every office error arrives as an exception with the
// office's message. User-interface thread only: the calls block until the office answers (bounded, see
// OfficeBridge).

#include "Graphics.h"
#include "OfficeBridge.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TQoGenelCmp;

namespace qo::excel {
Q_NAMESPACE
enum TExcelTuru { MSExcel, OOExcel };
Q_ENUM_NS(TExcelTuru)
// A cell's number format.
enum THucreFormati { hfNone, hfMetin, hfTarih, hfPara, hfSayi, hfGenel };
Q_ENUM_NS(THucreFormati)
// A cell's horizontal alignment.
enum THucreHiza { hhNone, hhLeft, hhCenter, hhRight };
Q_ENUM_NS(THucreHiza)
} // namespace qo::excel

using TExcelTuru = qo::excel::TExcelTuru;
using THucreFormati = qo::excel::THucreFormati;
using THucreHiza = qo::excel::THucreHiza;
using enum qo::excel::TExcelTuru;
using enum qo::excel::THucreFormati;
using enum qo::excel::THucreHiza;

struct THucreFontRec {
    QString Name;
    int Size = 0;
    // The cell's background.
    TColor BackColor = clBlack;
    // The font's colour.
    TColor Color = clBlack;
    // fsBold | fsItalic | fsUnderline | fsStrikeOut (Graphics.h).
    int Style = 0;
};

struct THucreOzellikRec {
    THucreFormati Format = hfNone;
    THucreHiza Hiza = hhNone;
    THucreFontRec Font;
};

// A cell's content as the document holds it, not as its number format shows it.
struct TQoExcelCell {
    enum TKind { ckEmpty, ckNumber, ckDate, ckTime, ckDateTime, ckText, ckError };
    TKind Kind = ckEmpty;
    // ckNumber: the value; ckDate, ckTime and ckDateTime (a number shown as such): days since 1899-12-30 (TDateTime),
    // whatever null date the document counts from.
    double Value = 0;
    // ckText: the text (deciphered when VeriSifre is set). A formula counts as its result, a failing one as ckError.
    QString Text;
};

// The same cell properties as an object: the default properties of TQoExcel::SetValue.
class THucreOzellikClass : public QObject {
    Q_OBJECT
    Q_PROPERTY(qo::excel::THucreFormati HucreFormati MEMBER HucreFormati)
    Q_PROPERTY(qo::excel::THucreHiza HucreHiza MEMBER HucreHiza)
    Q_PROPERTY(int Color MEMBER Color)
public:
    explicit THucreOzellikClass(QObject* Owner = nullptr) : QObject(Owner) {}

    THucreFormati HucreFormati = hfGenel;
    THucreHiza HucreHiza = hhNone;
    // Name, size, colour and style.
    TFontRecord Font{QStringLiteral("Tahoma"), 10, clBlack, 0};
    // The background.
    TColor Color = clWindow;
};

// Raised before SetValue writes: the handler may change the properties and the value, and clear aYazilsin to
// skip the cell.
using TOnSetValue = std::function<void(int aSutun, int aSatir, THucreOzellikRec& aHucreOzellik, QString& aValue,
                                       bool& aYazilsin)>;
// Declared for the library's users; no operation raises it.
using TOnSetExtValue = std::function<void(int aSutun, int aSatir, THucreOzellikRec& aHucreOzellik, double& aValue,
                                          bool& aYazilsin)>;

class TQoExcel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qo::excel::TExcelTuru ExcelTuru READ ExcelTuru WRITE SetExcelTuru)
    Q_PROPERTY(QString DosyaAdi READ DosyaAdi WRITE SetDosyaAdi)
    Q_PROPERTY(int SayfaNo READ SayfaNo WRITE SetSayfaNo)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString VeriSifre READ VeriSifre WRITE SetVeriSifre)
    Q_PROPERTY(QString WorkSheet READ WorkSheet)
    Q_PROPERTY(int UsedRows READ UsedRows)
    Q_PROPERTY(int UsedColums READ UsedColums)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoExcel(QObject* AOwner = nullptr);
    // Disconnects when connected (an error of that is not raised).
    ~TQoExcel() override;

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TExcelTuru ExcelTuru() const { return FExcelTuru; }
    void SetExcelTuru(TExcelTuru Value) { FExcelTuru = Value; }
    QString DosyaAdi() const { return FDosyaAdi; }
    void SetDosyaAdi(const QString& Value) { FDosyaAdi = Value; }
    // 1-based number of the worksheet that connecting opens.
    int SayfaNo() const { return FSayfaNo; }
    void SetSayfaNo(int Value) { FSayfaNo = Value; }
    bool Active() const { return FActive; }
    // Stores the value first, then connects (true) or disconnects (false); nothing when it does not change.
    // Connecting that fails leaves Active false and raises the connection's own error: "Sınıf kayıtlı değil:
    // Excel.Application" for MSExcel, OfficeMissingText() without the office program, else the office's text.
    // A missing file is created at once (stored in the format its name says). Disconnecting drops unsaved
    // changes and ends the office program; its error is raised.
    void SetActive(bool Value);
    QString VeriSifre() const { return FVeriSifre; }
    void SetVeriSifre(const QString& Value) { FVeriSifre = Value; }
    // The current sheet's name; empty while disconnected.
    QString WorkSheet() const { return FWorkSheet; }
    // Rows and columns of the current sheet's used area; raise "Baglanti Kurulmadı..." while disconnected.
    int UsedRows();
    int UsedColums();

    // The default cell properties of SetValue (owned).
    THucreOzellikClass* HucreOzellik() const { return FHucreOzellik; }
    TOnSetValue OnSetValue;
    TOnSetExtValue OnSetExtValue;
    // The general component whose cipher serves VeriSifre (OpenFile sets it); QoGenelVarsayilan when empty.
    QPointer<TQoGenelCmp> QoGenel;

    // Disconnects, sets the file, sheet, general component (a TQoGenelCmp, else none), kind and password, then
    // connects.
    void OpenFile(const QString& FileName, const QString& DataPassword, int PageNumber, QObject* AQoGenel,
                  TExcelTuru ExcelType);
    // True when connected; raises "Bağlantı Kurulamadı..." otherwise.
    bool IsActive() const;

    // Sutun and Satir are 1-based. The cell's text as shown (deciphered when VeriSifre is set: a text that is no
    // cipher raises EConvertError); empty outside the used area. Raises "Baglanti Kurulmadı..." while
    // disconnected.
    QString GetStrValue(int Sutun, int Satir);
    // Sutun and Satir are 1-based. The cell's content from the same snapshot; ckEmpty outside the used area.
    // Raises "Baglanti Kurulmadı..." while disconnected.
    TQoExcelCell GetCell(int Sutun, int Satir);
    // The digits of the text up to its first character that is neither a digit nor the decimal separator of
    // FormatSettings (separators skipped), as an integer; 0 when there are none or too many.
    int GetIntValue(int Sutun, int Satir);
    // The text with everything but "-", digits and the decimal separator dropped, as a number; 0 when it is none.
    double GetExtValue(int Sutun, int Satir);

    // Writers; the operations below raise "Invalid variant operation" (EVariantError) while disconnected.
    // Enciphered when VeriSifre is set.
    void SetDeger2(int Sutun, int Satir, const QString& Value);
    void SetValueEncrypt(int Sutun, int Satir, const QString& Value);
    // Plain text.
    void SetDeger3(int Sutun, int Satir, const QString& Value);
    // A number (DisplayFormat serves the MSExcel kind only).
    void SetDegerExt(int Sutun, int Satir, double Value, const QString& DisplayFormat);
    // HucreOzellik's properties through OnSetValue, then the properties (record form) and the plain text.
    void SetValue(int Sutun, int Satir, const QString& Value);
    // A copy of AHucreOzellik through OnSetValue, then the enciphered value and the properties (record form).
    void SetValue(int Sutun, int Satir, const QString& Value, const THucreOzellikRec& AHucreOzellik);
    // SetDeger2, then each property only when given: a format other than hfNone, a size >= 0, a name, colours
    // > 0, an alignment other than hhNone, and bold, italic, underline >= 0 (on exactly when 1).
    void SetDeger(int Sutun, int Satir, const QString& Deger, THucreFormati HucreFormati, int FontSize,
                  const QString& FontName, TColor FontColor, TColor Backcolor, THucreHiza HucreHiza, int FontBold,
                  int FontItalic, int FontUnderline);

    // The record from HucreOzellik.
    void AssignHucreOzellikleri(THucreOzellikRec& AHucreOzellik) const;
    // Source's properties into Target; nothing when either is null.
    static void AssignHucreOzellikleri(const THucreOzellikClass* Source, THucreOzellikClass* Target);
    // The record's properties into Target; nothing when it is null.
    static void AssignHucreOzellikleri(const THucreOzellikRec& Source, THucreOzellikClass* Target);

    // Makes the sheet of that name current (and active in the document).
    void SayfaSec(const QString& SayfaAdi);
    // Nothing for OOExcel: the office program of this platform adds no sheet this way (MSExcel, never connected
    // here, raises "Invalid variant operation").
    void AddSheet(const QString& SheetName);
    // Deletes the sheet of that 0-based index.
    void DeleteSheet(int SheetIndex);
    // Stores the document where it came from. A failure disconnects and raises the same message.
    void Save();
    // Stores the document under DosyaAdi in the format its extension names (.ods, .xlsx, .xls, .csv, .pdf;
    // others OpenDocument); it stays connected to the stored file. A failure disconnects and raises the same
    // message.
    void SaveAs(const QString& DosyaAdi);

    // Cell formatting.
    void SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikRec& AHucreOzellik);
    void SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikClass* AHucreOzellik);
    void SetHucreFormati(int Sutun, int Satir, THucreFormati HucreFormati);
    void SetHucreHiza(int Sutun, int Satir, THucreHiza HucreHiza);
    void SetFontName(int Sutun, int Satir, const QString& Value);
    void SetFontSize(int Sutun, int Satir, int Value);
    void SetFontColor(int Sutun, int Satir, TColor Value);
    void SetBackColor(int Sutun, int Satir, TColor Value);
    void SetFontBold(int Sutun, int Satir, bool Value);
    void SetFontItalic(int Sutun, int Satir, bool Value);
    void SetFontUnderline(int Sutun, int Satir, bool Value);
    void SetColumsAutoWidth(int Sutun);
    // Boyut in the library's width units (7.5 per character).
    void SetColumsWidth(int Sutun, int Boyut);
    void SetRowsHeight(int Satir, int Boyut);
    // Fits columns 1 to UsedColums.
    void SetAutoWidth();
    // Rows as texts ("2", "5" select rows 2 to 5).
    void SelectRows(const QString& IlkSatir, const QString& Sonsatir);
    void SatirGruplandir(const QString& IlkSatir, const QString& Sonsatir);
    // Cells as texts ("A1", "B1").
    void SetHucreBirlestir(const QString& IlkHucre, const QString& SonHucre);

    // The office colour of a TColor: red and blue exchanged; a system colour resolved first (clWindow white,
    // clWindowText black, others through the default palette).
    static int OfficeColor(TColor Value);
    // The bridge while connected (nullptr otherwise), for diagnostics and tests.
    qo::OfficeBridge* Bridge() const { return FBridge.get(); }
    // The office program's process id and private folder of the current connection (0 and empty otherwise).
    qint64 OfficeProcessId() const { return FOfficePid; }
    QString OfficeFolder() const { return FOfficeFolder; }

private:
    struct Snapshot;
    void Connect();
    void Disconnect();
    void checkConnected() const;
    // Sends a request that changes the document (dropping the snapshot) and returns its result.
    QJsonValue send(QJsonObject Request);
    // Sends a store request; a failure disconnects and raises its message.
    void storeOrDisconnect(const QJsonObject& Request);
    Snapshot& snapshot();
    QString encipher(const QString& Value) const;
    QString decipher(const QString& Value) const;
    // Raises OnSetValue; whether the cell is to be written.
    bool raiseSetValue(int Sutun, int Satir, THucreOzellikRec& Properties, QString& Value);
    void cellRequest(const char* Op, int Sutun, int Satir, QJsonObject Request);
    void dispatch(const QString& Command, const QString& Argument, const QJsonValue& Value);

    TExcelTuru FExcelTuru = MSExcel;
    QString FDosyaAdi;
    int FSayfaNo = 1;
    bool FActive = false;
    QString FVeriSifre;
    QString FWorkSheet;
    THucreOzellikClass* FHucreOzellik;
    std::unique_ptr<qo::OfficeBridge> FBridge;
    std::unique_ptr<Snapshot> FSnapshot;
    qint64 FOfficePid = 0;
    QString FOfficeFolder;
};
