#include "QoExcel.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "QoGenelText.h"
#include "QoGenelU.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Widths and heights: the library's units to hundredths of a millimetre.
constexpr double kOfficeLengthFactor = 4000.0 / 141.0;

// Calc's paragraph adjustment per alignment: left, left, centre, right.
constexpr int kParaAdjust[] = {0, 0, 3, 1};

QString notConnectedText()
{
    return QStringLiteral("Baglanti Kurulmadı...");
}

} // namespace

struct TQoExcel::Snapshot {
    int Rows = 0;
    int Cols = 0;
    QList<QStringList> Cells;
    // The cells as held: null, a text, a number, or {"v": number, "k": kind} (see the bridge's snapshot).
    QJsonArray Values;
};

TQoExcel::TQoExcel(QObject* AOwner) : QObject(AOwner), FHucreOzellik(new THucreOzellikClass(this))
{
    FHucreOzellik->setObjectName(QStringLiteral("HucreOzellik"));
}

TQoExcel::~TQoExcel()
{
    if (FActive) {
        FActive = false;
        try {
            Disconnect();
        } catch (...) {
            // Destruction goes on; the office has ended with the bridge.
        }
    }
}

QString TQoExcel::GetTanim() const
{
    return QStringLiteral("Hesap tablosu: bir dosyanın çalışma sayfasını ofis programında açar, hücrelerini okur, "
                          "yazar ve biçimlendirir.");
}

// ---------------------------------------------------------------- connecting

void TQoExcel::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (Value)
        Connect();
    else
        Disconnect();
}

void TQoExcel::Connect()
{
    try {
        if (FExcelTuru == MSExcel)
            throw EOleSysError(QStringLiteral("Sınıf kayıtlı değil: Excel.Application"));
        FSnapshot.reset();
        FBridge = std::make_unique<qo::OfficeBridge>();
        FBridge->start();
        const QJsonObject openRequest{{QStringLiteral("op"), QStringLiteral("open")},
                         {QStringLiteral("path"), FDosyaAdi},
                         {QStringLiteral("sheet"), FSayfaNo}};
        const QJsonObject result = FBridge->request(openRequest, qo::OfficeBridge::startMs() + qo::OfficeBridge::kRequestMs)
                                       .toObject();
        FWorkSheet = result.value(QStringLiteral("sheet")).toString();
        FOfficePid = result.value(QStringLiteral("office_pid")).toInteger();
        FOfficeFolder = result.value(QStringLiteral("folder")).toString();
    } catch (const std::exception& e) {
        // The caller gets the connection's own error, never one of the disconnection that follows.
        const QString message = ExceptionMessage(e);
        const bool missing = dynamic_cast<const EOleSysError*>(&e) != nullptr;
        FActive = false;
        try {
            Disconnect();
        } catch (...) {
        }
        if (missing)
            throw EOleSysError(message);
        throw EOleException(message);
    }
}

void TQoExcel::Disconnect()
{
    FSnapshot.reset();
    FWorkSheet.clear();
    FOfficePid = 0;
    FOfficeFolder.clear();
    if (!FBridge)
        return;
    std::unique_ptr<qo::OfficeBridge> bridge = std::move(FBridge);
    std::optional<QString> error;
    if (bridge->running()) {
        try {
            bridge->request({{QStringLiteral("op"), QStringLiteral("close")}});
        } catch (const std::exception& e) {
            error = ExceptionMessage(e);
        }
    }
    bridge->stop();
    if (error)
        throw EOleException(*error);
}

void TQoExcel::OpenFile(const QString& FileName, const QString& DataPassword, int PageNumber, QObject* AQoGenel,
                        TExcelTuru ExcelType)
{
    SetActive(false);
    FDosyaAdi = FileName;
    FSayfaNo = PageNumber;
    QoGenel = qobject_cast<TQoGenelCmp*>(AQoGenel);
    FExcelTuru = ExcelType;
    FVeriSifre = DataPassword;
    SetActive(true);
}

bool TQoExcel::IsActive() const
{
    if (!FActive)
        throw Exception(QStringLiteral("Bağlantı Kurulamadı..."));
    return true;
}

void TQoExcel::checkConnected() const
{
    if (!FActive || !FBridge)
        throw EVariantError(QStringLiteral("Invalid variant operation"));
}

QJsonValue TQoExcel::send(QJsonObject Request)
{
    checkConnected();
    FSnapshot.reset();
    return FBridge->request(Request);
}

// ---------------------------------------------------------------- reading

TQoExcel::Snapshot& TQoExcel::snapshot()
{
    if (!FActive || !FBridge)
        throw Exception(notConnectedText());
    if (!FSnapshot) {
        const QJsonObject result = FBridge->request({{QStringLiteral("op"), QStringLiteral("snapshot")}}).toObject();
        auto taken = std::make_unique<Snapshot>();
        taken->Rows = result.value(QStringLiteral("rows")).toInt();
        taken->Cols = result.value(QStringLiteral("cols")).toInt();
        taken->Cells = qo::ParseSnapshotCsv(result.value(QStringLiteral("csv")).toString());
        taken->Values = result.value(QStringLiteral("values")).toArray();
        FSnapshot = std::move(taken);
    }
    return *FSnapshot;
}

int TQoExcel::UsedRows()
{
    return snapshot().Rows;
}

int TQoExcel::UsedColums()
{
    return snapshot().Cols;
}

QString TQoExcel::GetStrValue(int Sutun, int Satir)
{
    const Snapshot& sheet = snapshot();
    QString text;
    if (Satir >= 1 && Satir <= sheet.Rows && Sutun >= 1 && Sutun <= sheet.Cols && Satir <= sheet.Cells.size()) {
        const QStringList& row = sheet.Cells[Satir - 1];
        if (Sutun <= row.size())
            text = row[Sutun - 1];
    }
    return decipher(text);
}

QString TQoExcel::decipher(const QString& Value) const
{
    if (FVeriSifre.trimmed().isEmpty())
        return Value;
    TQoGenelCmp* genel = QoGenel ? QoGenel.data() : QoGenelVarsayilan;
    return genel ? genel->MadSifreCoz(Value, FVeriSifre) : qo::MadSifreCoz(Value, FVeriSifre);
}

TQoExcelCell TQoExcel::GetCell(int Sutun, int Satir)
{
    const Snapshot& sheet = snapshot();
    TQoExcelCell cell;
    if (Satir < 1 || Satir > sheet.Rows || Sutun < 1 || Sutun > sheet.Cols)
        return cell;
    const QJsonValue value = sheet.Values.at(Satir - 1).toArray().at(Sutun - 1);
    if (value.isDouble()) {
        cell.Kind = TQoExcelCell::ckNumber;
        cell.Value = value.toDouble();
    } else if (value.isString()) {
        cell.Kind = TQoExcelCell::ckText;
        cell.Text = decipher(value.toString());
    } else if (value.isObject()) {
        static const QHash<QString, TQoExcelCell::TKind> kinds{{QStringLiteral("date"), TQoExcelCell::ckDate},
                                                              {QStringLiteral("time"), TQoExcelCell::ckTime},
                                                              {QStringLiteral("datetime"), TQoExcelCell::ckDateTime}};
        const QJsonObject held = value.toObject();
        cell.Kind = kinds.value(held.value(QStringLiteral("k")).toString(), TQoExcelCell::ckError);
        cell.Value = held.value(QStringLiteral("v")).toDouble();
    }
    return cell;
}

int TQoExcel::GetIntValue(int Sutun, int Satir)
{
    const QString text = GetStrValue(Sutun, Satir);
    QString digits;
    for (const QChar c : text) {
        if (c == FormatSettings.DecimalSeparator)
            continue;
        if (c < u'0' || c > u'9')
            break;
        digits += c;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

double TQoExcel::GetExtValue(int Sutun, int Satir)
{
    const QString text = GetStrValue(Sutun, Satir);
    QString kept;
    for (const QChar c : text)
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            kept += c;
        else if (c == FormatSettings.DecimalSeparator)
            kept += u'.';
    bool ok = false;
    const double value = kept.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// ---------------------------------------------------------------- writing

QString TQoExcel::encipher(const QString& Value) const
{
    if (FVeriSifre.trimmed().isEmpty())
        return Value;
    TQoGenelCmp* genel = QoGenel ? QoGenel.data() : QoGenelVarsayilan;
    return genel ? genel->MadSifrele(Value, FVeriSifre) : qo::MadSifrele(Value, FVeriSifre);
}

void TQoExcel::cellRequest(const char* Op, int Sutun, int Satir, QJsonObject Request)
{
    Request.insert(QStringLiteral("op"), QLatin1String(Op));
    Request.insert(QStringLiteral("col"), Sutun - 1);
    Request.insert(QStringLiteral("row"), Satir - 1);
    send(Request);
}

void TQoExcel::SetDeger2(int Sutun, int Satir, const QString& Value)
{
    SetValueEncrypt(Sutun, Satir, Value);
}

void TQoExcel::SetValueEncrypt(int Sutun, int Satir, const QString& Value)
{
    checkConnected();
    cellRequest("set_string", Sutun, Satir, {{QStringLiteral("text"), encipher(Value)}});
}

void TQoExcel::SetDeger3(int Sutun, int Satir, const QString& Value)
{
    cellRequest("set_string", Sutun, Satir, {{QStringLiteral("text"), Value}});
}

void TQoExcel::SetDegerExt(int Sutun, int Satir, double Value, const QString&)
{
    cellRequest("set_value", Sutun, Satir, {{QStringLiteral("value"), Value}});
}

bool TQoExcel::raiseSetValue(int Sutun, int Satir, THucreOzellikRec& Properties, QString& Value)
{
    bool yazilsin = true;
    if (OnSetValue)
        OnSetValue(Sutun, Satir, Properties, Value, yazilsin);
    return yazilsin;
}

void TQoExcel::SetValue(int Sutun, int Satir, const QString& Value)
{
    THucreOzellikRec properties;
    AssignHucreOzellikleri(properties);
    QString value = Value;
    if (!raiseSetValue(Sutun, Satir, properties, value))
        return;
    SetHucreOzellikleri(Sutun, Satir, properties);
    SetDeger3(Sutun, Satir, value);
}

void TQoExcel::SetValue(int Sutun, int Satir, const QString& Value, const THucreOzellikRec& AHucreOzellik)
{
    THucreOzellikRec properties = AHucreOzellik;
    QString value = Value;
    if (!raiseSetValue(Sutun, Satir, properties, value))
        return;
    SetValueEncrypt(Sutun, Satir, value);
    SetHucreOzellikleri(Sutun, Satir, properties);
}

void TQoExcel::SetDeger(int Sutun, int Satir, const QString& Deger, THucreFormati HucreFormati, int FontSize,
                        const QString& FontName, TColor FontColor, TColor Backcolor, THucreHiza HucreHiza,
                        int FontBold, int FontItalic, int FontUnderline)
{
    SetDeger2(Sutun, Satir, Deger);
    if (HucreFormati != hfNone)
        SetHucreFormati(Sutun, Satir, HucreFormati);
    if (FontSize >= 0)
        SetFontSize(Sutun, Satir, FontSize);
    if (!FontName.isEmpty())
        SetFontName(Sutun, Satir, FontName);
    if (FontColor > 0)
        SetFontColor(Sutun, Satir, FontColor);
    if (Backcolor > 0)
        SetBackColor(Sutun, Satir, Backcolor);
    if (HucreHiza != hhNone)
        SetHucreHiza(Sutun, Satir, HucreHiza);
    if (FontBold >= 0)
        SetFontBold(Sutun, Satir, FontBold == 1);
    if (FontItalic >= 0)
        SetFontItalic(Sutun, Satir, FontItalic == 1);
    if (FontUnderline >= 0)
        SetFontUnderline(Sutun, Satir, FontUnderline == 1);
}

void TQoExcel::AssignHucreOzellikleri(THucreOzellikRec& AHucreOzellik) const
{
    AHucreOzellik.Font.Name = FHucreOzellik->Font.Name;
    AHucreOzellik.Font.Size = FHucreOzellik->Font.Size;
    AHucreOzellik.Font.Color = FHucreOzellik->Font.Color;
    AHucreOzellik.Font.Style = FHucreOzellik->Font.Style;
    AHucreOzellik.Font.BackColor = FHucreOzellik->Color;
    AHucreOzellik.Format = FHucreOzellik->HucreFormati;
    AHucreOzellik.Hiza = FHucreOzellik->HucreHiza;
}

void TQoExcel::AssignHucreOzellikleri(const THucreOzellikClass* Source, THucreOzellikClass* Target)
{
    if (!Source || !Target)
        return;
    Target->HucreFormati = Source->HucreFormati;
    Target->HucreHiza = Source->HucreHiza;
    Target->Color = Source->Color;
    Target->Font = Source->Font;
}

void TQoExcel::AssignHucreOzellikleri(const THucreOzellikRec& Source, THucreOzellikClass* Target)
{
    if (!Target)
        return;
    Target->HucreFormati = Source.Format;
    Target->HucreHiza = Source.Hiza;
    Target->Color = Source.Font.BackColor;
    Target->Font.Name = Source.Font.Name;
    Target->Font.Size = Source.Font.Size;
    Target->Font.Color = Source.Font.Color;
    Target->Font.Style = Source.Font.Style;
}

// ---------------------------------------------------------------- sheets and saving

void TQoExcel::SayfaSec(const QString& SayfaAdi)
{
    FWorkSheet = send({{QStringLiteral("op"), QStringLiteral("sheet_name")}, {QStringLiteral("name"), SayfaAdi}})
                     .toString();
}

void TQoExcel::AddSheet(const QString&)
{
    // The other kind's branch needs its application object, which never exists here.
    if (FExcelTuru == MSExcel)
        checkConnected();
}

void TQoExcel::DeleteSheet(int SheetIndex)
{
    send({{QStringLiteral("op"), QStringLiteral("delete_sheet")}, {QStringLiteral("index"), SheetIndex}});
    FWorkSheet = FBridge->request({{QStringLiteral("op"), QStringLiteral("current_sheet")}}).toString();
}

void TQoExcel::storeOrDisconnect(const QJsonObject& Request)
{
    checkConnected();
    try {
        send(Request);
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        FActive = false;
        try {
            Disconnect();
        } catch (...) {
            // The store's error is the one the caller gets.
        }
        throw EOleException(message);
    }
}

void TQoExcel::Save()
{
    storeOrDisconnect({{QStringLiteral("op"), QStringLiteral("store")}});
}

void TQoExcel::SaveAs(const QString& DosyaAdi)
{
    storeOrDisconnect({{QStringLiteral("op"), QStringLiteral("store_as")}, {QStringLiteral("path"), DosyaAdi}});
}

// ---------------------------------------------------------------- formatting

int TQoExcel::OfficeColor(TColor Value)
{
    quint32 rgb = quint32(Value);
    if (Value < 0) {
        const QColor resolved = Value == clWindow       ? QColor(Qt::white)
                                : Value == clWindowText ? QColor(Qt::black)
                                                        : ColorToQColor(Value, QPalette());
        rgb = quint32(QColorToColor(resolved));
    }
    return int(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
}

void TQoExcel::SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikRec& AHucreOzellik)
{
    if (AHucreOzellik.Format != hfNone)
        SetHucreFormati(Sutun, Satir, AHucreOzellik.Format);
    if (AHucreOzellik.Font.Size >= 0)
        SetFontSize(Sutun, Satir, AHucreOzellik.Font.Size);
    if (!AHucreOzellik.Font.Name.isEmpty())
        SetFontName(Sutun, Satir, AHucreOzellik.Font.Name);
    if (AHucreOzellik.Font.Color > 0)
        SetFontColor(Sutun, Satir, AHucreOzellik.Font.Color);
    if (AHucreOzellik.Font.BackColor > 0)
        SetBackColor(Sutun, Satir, AHucreOzellik.Font.BackColor);
    if (AHucreOzellik.Hiza != hhNone)
        SetHucreHiza(Sutun, Satir, AHucreOzellik.Hiza);
    SetFontBold(Sutun, Satir, AHucreOzellik.Font.Style & fsBold);
    SetFontItalic(Sutun, Satir, AHucreOzellik.Font.Style & fsItalic);
    SetFontUnderline(Sutun, Satir, AHucreOzellik.Font.Style & fsUnderline);
}

void TQoExcel::SetHucreOzellikleri(int Sutun, int Satir, const THucreOzellikClass* AHucreOzellik)
{
    SetHucreFormati(Sutun, Satir, AHucreOzellik->HucreFormati);
    SetFontSize(Sutun, Satir, AHucreOzellik->Font.Size);
    SetFontName(Sutun, Satir, AHucreOzellik->Font.Name);
    SetBackColor(Sutun, Satir, AHucreOzellik->Color);
    SetFontColor(Sutun, Satir, AHucreOzellik->Font.Color);
    SetHucreHiza(Sutun, Satir, AHucreOzellik->HucreHiza);
    SetFontBold(Sutun, Satir, AHucreOzellik->Font.Style & fsBold);
    SetFontItalic(Sutun, Satir, AHucreOzellik->Font.Style & fsItalic);
    SetFontUnderline(Sutun, Satir, AHucreOzellik->Font.Style & fsUnderline);
}

void TQoExcel::SetHucreFormati(int Sutun, int Satir, THucreFormati HucreFormati)
{
    // The office's built-in keys differ per locale beyond General (0) and text (100): the date and the money
    // format are given by their codes.
    QJsonObject format;
    switch (HucreFormati) {
    case hfTarih:
        format.insert(QStringLiteral("code"), QStringLiteral("DD-MM-YYYY"));
        break;
    case hfPara:
        format.insert(QStringLiteral("code"), QStringLiteral("#,##0.00"));
        break;
    case hfSayi:
        format.insert(QStringLiteral("key"), 0);
        break;
    default:
        format.insert(QStringLiteral("key"), 100);
        break;
    }
    cellRequest("cell_format", Sutun, Satir, format);
}

void TQoExcel::SetHucreHiza(int Sutun, int Satir, THucreHiza HucreHiza)
{
    cellRequest("cell_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("ParaAdjust"), kParaAdjust[HucreHiza]}}}});
}

void TQoExcel::SetFontName(int Sutun, int Satir, const QString& Value)
{
    cellRequest("cell_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CharFontName"), Value}}}});
}

void TQoExcel::SetFontSize(int Sutun, int Satir, int Value)
{
    cellRequest("cell_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CharHeight"), double(Value)}}}});
}

void TQoExcel::SetFontColor(int Sutun, int Satir, TColor Value)
{
    cellRequest("cell_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CharColor"), OfficeColor(Value)}}}});
}

void TQoExcel::SetBackColor(int Sutun, int Satir, TColor Value)
{
    cellRequest("cell_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CellBackColor"), OfficeColor(Value)}}}});
}

void TQoExcel::SetFontBold(int Sutun, int Satir, bool Value)
{
    // 150 bold, 100 normal (0 would mean "unknown weight").
    cellRequest("text_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CharWeight"), Value ? 150.0 : 100.0}}}});
}

void TQoExcel::SetFontItalic(int Sutun, int Satir, bool Value)
{
    cellRequest("text_props", Sutun, Satir,
                {{QStringLiteral("props"),
                  QJsonObject{{QStringLiteral("CharPosture"), Value ? QStringLiteral("ITALIC") : QStringLiteral("NONE")}}}});
}

void TQoExcel::SetFontUnderline(int Sutun, int Satir, bool Value)
{
    cellRequest("text_props", Sutun, Satir,
                {{QStringLiteral("props"), QJsonObject{{QStringLiteral("CharUnderline"), Value ? 1 : 0}}}});
}

void TQoExcel::SetColumsAutoWidth(int Sutun)
{
    send({{QStringLiteral("op"), QStringLiteral("column_props")},
          {QStringLiteral("col"), Sutun - 1},
          {QStringLiteral("props"), QJsonObject{{QStringLiteral("OptimalWidth"), true}}}});
}

void TQoExcel::SetColumsWidth(int Sutun, int Boyut)
{
    send({{QStringLiteral("op"), QStringLiteral("column_props")},
          {QStringLiteral("col"), Sutun - 1},
          {QStringLiteral("props"), QJsonObject{{QStringLiteral("Width"), Boyut * kOfficeLengthFactor}}}});
}

void TQoExcel::SetRowsHeight(int Satir, int Boyut)
{
    send({{QStringLiteral("op"), QStringLiteral("row_props")},
          {QStringLiteral("row"), Satir - 1},
          {QStringLiteral("props"), QJsonObject{{QStringLiteral("Height"), Boyut * kOfficeLengthFactor}}}});
}

void TQoExcel::SetAutoWidth()
{
    const int columns = UsedColums();
    for (int i = 1; i <= columns; ++i)
        SetColumsAutoWidth(i);
}

void TQoExcel::dispatch(const QString& Command, const QString& Argument, const QJsonValue& Value)
{
    QJsonObject arguments;
    if (!Argument.isEmpty())
        arguments.insert(Argument, Value);
    send({{QStringLiteral("op"), QStringLiteral("dispatch")},
          {QStringLiteral("command"), Command},
          {QStringLiteral("args"), arguments}});
}

void TQoExcel::SelectRows(const QString& IlkSatir, const QString& Sonsatir)
{
    dispatch(QStringLiteral(".uno:GoToCell"), QStringLiteral("ToPoint"), IlkSatir + u':' + Sonsatir);
}

void TQoExcel::SatirGruplandir(const QString& IlkSatir, const QString& Sonsatir)
{
    SelectRows(IlkSatir, Sonsatir);
    // "R" (82): the office reads the argument as a text; the number 82 makes it crash.
    dispatch(QStringLiteral(".uno:Group"), QStringLiteral("RowOrCol"), QString(QChar(82)));
}

void TQoExcel::SetHucreBirlestir(const QString& IlkHucre, const QString& SonHucre)
{
    dispatch(QStringLiteral(".uno:GoToCell"), QStringLiteral("ToPoint"), IlkHucre + u':' + SonHucre);
    dispatch(QStringLiteral(".uno:ToggleMergeCells"), QString(), QJsonValue());
}
