// The option form's formatted .XLS exports: the grid (and with "Detaylı" its header, detail and sub-total grids)
// written cell by cell with the grid's colours, fonts and number formats through the spreadsheet file library.

#include "K_QoRxDBGridGenelU.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "Field.h"
#include "FieldKinds.h"
#include "Graphics.h"
#include "QORXDBGrid.h"
#include "QORXDBGridExport.h"
#include "QoGenelGrid.h"
#include "QoGenelMessages.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"
#include "SysUtils.h"
#include "XLSBase.h"
#include "XLSGuiMetrics.h"
#include "XLSNumberFormat.h"
#include "XLSStrings.h"
#include "XLSWorkbook.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The number formats the export adds: "0.0" to "0.000000000", one to nine decimals.
constexpr int kXlsMaxDecimals = 9;
// Their positions in the format list, after the library's 36 built-in ones ("0" is entry 1).
constexpr int kXlsFirstDecimalFormat = 36;
constexpr int kXlsIntegerFormat = 1;

// A colour as the library's RGB properties take it ($00BBGGRR): system colours through the grid's palette.
qint32 xlsRgb(TColor Color, const QPalette& Palette)
{
    return QColorToColor(ColorToQColor(Color, Palette));
}

// The look of one cell: font colour, a solid fill (or none), bold, the font's name and the number format.
struct XlsCellLook {
    qint32 FontRgb;
    bool Fill;
    qint32 FillRgb;
    bool Bold;
    QString FontName;
    int Format; // -1: none
    auto tie() const { return std::tie(FontRgb, Fill, FillRgb, Bold, Format, FontName); }
    bool operator<(const XlsCellLook& Other) const { return tie() < Other.tie(); }
};

XlsCellLook xlsLook(const TFontRecord& Font, bool Fill, TColor Background, int Format, const QPalette& Palette)
{
    return {xlsRgb(Font.Color, Palette), Fill, Fill ? xlsRgb(Background, Palette) : 0, bool(Font.Style & fsBold),
            Font.Name, Format};
}

// The cut cells the closing message lists; the rest it counts.
constexpr int kXlsCutCellsListed = 10;

// The cell of the sheet at (Row, Column); a row past 65,535 or a column past 255 raises EXLSError
// EXLS_BADROWCOL before anything is written there.
TCell* xlsCellAt(TSheet* Sheet, int Row, int Column)
{
    if (!IsValidRow(Row) || !IsValidColumn(Column))
        throw EXLSError(EXLS_BADROWCOL);
    return Sheet->Cells()->Item(Row, Column);
}

// The visible columns of Grid that are bound to a field, in column order.
std::vector<TColumn*> xlsColumns(const TQORXDBGrid* Grid)
{
    std::vector<TColumn*> columns;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TColumn* column = Grid->Columns()->Items(i);
        if (column->Visible() && column->Field())
            columns.push_back(column);
    }
    return columns;
}

} // namespace

// The file being written, its next row, its kind, the font object of the data cells and the cell formats made
// so far: a look seen before takes the same entry of the format table, which the library's setters would
// find again one property at a time.
struct TK_QoRxDBGridGenelF::XlsExport {
    TXLSFile File;
    TSheet* Sheet = File.Workbook()->Sheets()->Items(0);
    int Row = 0;
    bool Detayli = false;
    TFontRecord Font;
    std::map<XlsCellLook, int> Formats;
    // The cells whose text was cut to the format's limit: row and column (0-based) and the column's title.
    struct CutCell {
        int Row;
        int Column;
        QString Title;
    };
    std::vector<CutCell> Cut;

    // Writes Text into Cell, the one at Row and Column of the column titled Title: cut to the format's limit
    // (never inside a character of two code units) and remembered when longer.
    void setText(TCell* Cell, const QString& Text, int Column, const QString& Title)
    {
        if (Text.size() <= kXLSMaxCellText) {
            Cell->SetValue(Text);
            return;
        }
        Cell->SetValue(XLSCellText(Text));
        Cut.push_back({Row, Column, Title});
    }

    void setLook(TCell* Cell, const XlsCellLook& Look)
    {
        if (const auto known = Formats.find(Look); known != Formats.end()) {
            Cell->SetXFTableIndex(known->second);
            return;
        }
        Cell->SetFontColorRGB(Look.FontRgb);
        if (Look.Fill) {
            Cell->SetFillPattern(xlPatternSolid);
            Cell->SetFillPatternBGColorRGB(Look.FillRgb);
        }
        Cell->SetFontBold(Look.Bold);
        if (!Look.FontName.isEmpty())
            Cell->SetFontName(Look.FontName);
        if (Look.Format >= 0)
            Cell->SetFormatStringIndex(Look.Format);
        Formats.emplace(Look, Cell->XFTableIndex());
    }
};

int TK_QoRxDBGridGenelF::XlsFloatFormatIndex(const QString& DisplayFormat)
{
    const qsizetype dot = DisplayFormat.indexOf(u'.');
    const qsizetype semicolon = DisplayFormat.indexOf(u';');
    if (dot < 0 || semicolon < 0)
        return -1;
    // The characters between the first "." and the first ";" as decimals: #,##0.00;-#,##0.00 gives "0.00".
    const qsizetype index = semicolon - dot + 34;
    if (index >= kXlsFirstDecimalFormat && index < kXlsFirstDecimalFormat + kXlsMaxDecimals)
        return int(index);
    // Otherwise the digit placeholders after the "." up to the next ";" count.
    qsizetype end = DisplayFormat.indexOf(u';', dot + 1);
    if (end < 0)
        end = DisplayFormat.size();
    int decimals = 0;
    for (qsizetype i = dot + 1; i < end; ++i)
        if (DisplayFormat[i] == u'0' || DisplayFormat[i] == u'#')
            ++decimals;
    if (decimals == 0)
        return -1;
    return kXlsFirstDecimalFormat + std::min(decimals, kXlsMaxDecimals) - 1;
}

void TK_QoRxDBGridGenelF::DetayliAktarClick(QObject* Sender)
{
    ui::RunSlot([this, Sender] {
        if (TQORXDBGrid* grid = GetQoRxDbGrid())
            FormatliExcelAktar(grid, Sender == ExceleAktar3);
    });
}

QString TK_QoRxDBGridGenelF::XlsDosyaAdiBul()
{
    QFile file;
    const QString name = qo::grid::CreateNumberedFile(ExportFileBase(), QStringLiteral(".XLS"), file);
    file.close();
    return name;
}

void TK_QoRxDBGridGenelF::FormatliExcelAktar(TQORXDBGrid* Grid, bool Detayli)
{
    TQoGenelCmp* genel = QoGenel();
    struct BusyGuard {
        TQoGenelCmp* Genel;
        QWidget* Form;
        BusyGuard(TQoGenelCmp* G, QWidget* F) : Genel(G), Form(F) {}
        ~BusyGuard()
        {
            if (Genel)
                Genel->FFormFiltreBitir(Form, nullptr);
        }
    };
    std::optional<BusyGuard> busy(std::in_place, genel, this);
    if (genel)
        genel->FFormFiltreBasla(this, nullptr);

    // Column widths fit the texts as the screen measures them.
    static const bool measured = InstallXLSScreenMetrics();
    Q_UNUSED(measured);

    XlsExport xls;
    xls.Detayli = Detayli;
    FXls = &xls;
    struct StateReset {
        TK_QoRxDBGridGenelF* Form;
        ~StateReset() { Form->FXls = nullptr; }
    } reset{this};
    TFormatStrings* formats = xls.File.Workbook()->FormatStrings();
    QString decimals = QStringLiteral("0.");
    for (int d = 1; d <= kXlsMaxDecimals; ++d) {
        decimals += u'0';
        formats->AddFormat(decimals);
    }
    GridXlsYaz(Grid, 0);
    xls.Sheet->Columns()->AutoFit();
    const QString fileName = XlsDosyaAdiBul();
    try {
        xls.File.SaveAs(fileName);
    } catch (...) {
        // The name was made empty for this export: nothing of it stays.
        QFile::remove(fileName);
        throw;
    }
    if (genel)
        genel->ShellExec(fileName, QString());
    else
        qo::ShellExec(fileName, QString());
    if (xls.Cut.empty())
        return;
    // The cells written shorter than they are, once the file is out and the form no longer busy.
    busy.reset();
    QStringList lines{tr_(QStringLiteral("Aşağıdaki hücrelerin metni Excel hücresinin alabileceği %1 karaktere "
                                         "kısaltıldı:"))
                          .arg(FormatFloat(QStringLiteral("#,##0"), kXLSMaxCellText))};
    for (size_t i = 0; i < xls.Cut.size() && i < size_t(kXlsCutCellsListed); ++i) {
        const XlsExport::CutCell& cut = xls.Cut[i];
        lines << QStringLiteral("Satır : %1 - Sütun : %2 (%3)")
                     .arg(cut.Row + 1)
                     .arg(qo::GridCollNameBul(cut.Column + 1), cut.Title);
    }
    if (xls.Cut.size() > size_t(kXlsCutCellsListed))
        lines << tr_(QStringLiteral("... ve %1 hücre daha.")).arg(xls.Cut.size() - size_t(kXlsCutCellsListed));
    const QString message = lines.join(QStringLiteral("\r\n"));
    if (genel)
        genel->MesajBilgi(message, 1);
    else
        qo::MesajBilgi(message, 1);
}

void TK_QoRxDBGridGenelF::GridXlsYaz(TQORXDBGrid* G, int c0)
{
    TDataSet* ds = G ? G->DataSet() : nullptr;
    if (!FXls || !ds || !ds->Active() || ds->IsEmpty())
        return;
    XlsExport& xls = *FXls;
    auto nested = [&](TDetailGrid::TQODBGridDGType Type, int Column) {
        if (!xls.Detayli)
            return;
        TDetailGrids* items = G->QO_DetailGrid();
        for (int i = 0; i < items->Count(); ++i)
            if (TDetailGrid* item = items->Items(i); item && item->GridType() == Type)
                GridXlsYaz(item->Grid(), Column);
    };
    const QPalette palette = G->palette();

    nested(TDetailGrid::dgtHeader, c0);

    const std::vector<TColumn*> columns = xlsColumns(G);
    for (size_t k = 0; k < columns.size(); ++k) {
        TColumnTitle* title = columns[k]->Title();
        TCell* cell = xlsCellAt(xls.Sheet, xls.Row, c0 + int(k));
        xls.setText(cell, title->Caption(), c0 + int(k), title->Caption());
        xls.setLook(cell, xlsLook(title->Font(), title->Color() != clBtnFace, title->Color(), -1, palette));
    }
    ++xls.Row;

    {
        const ui::DataSetWalk walk(ds);
        ds->First();
        while (!ds->Eof()) {
            for (size_t k = 0; k < columns.size(); ++k) {
                TColumn* column = columns[k];
                TField* field = column->Field();
                xls.Font = column->Font();
                xls.Font.Style &= ~fsBold;
                TColor background = column->Color();
                G->GetExportCellParams(field, xls.Font, background);
                const bool fill = background != clWhite && background != clWindow;
                TCell* cell = xlsCellAt(xls.Sheet, xls.Row, c0 + int(k));
                // A number cell for numbers (an empty one for a null value, which the grid shows blank too),
                // the text for the rest.
                if (qobject_cast<TFloatField*>(field) || qobject_cast<db::DecimalField*>(field)) {
                    const int format = XlsFloatFormatIndex(static_cast<TNumericField*>(field)->DisplayFormat());
                    xls.setLook(cell, xlsLook(xls.Font, fill, background, format, palette));
                    if (!field->IsNull())
                        cell->SetValue(field->AsFloat());
                } else if ((qobject_cast<TIntegerField*>(field) || qobject_cast<TLargeintField*>(field)) &&
                           !field->OnGetText) {
                    xls.setLook(cell, xlsLook(xls.Font, fill, background, kXlsIntegerFormat, palette));
                    if (!field->IsNull())
                        cell->SetValue(field->AsLargeInt());
                } else {
                    xls.setLook(cell, xlsLook(xls.Font, fill, background, -1, palette));
                    xls.setText(cell, qobject_cast<TMemoField*>(field) ? field->AsString() : field->DisplayText(),
                                c0 + int(k), column->Title()->Caption());
                }
            }
            ++xls.Row;
            nested(TDetailGrid::dgtDetail, c0 + 1);
            ds->Next();
        }
    }
    ++xls.Row;

    nested(TDetailGrid::dgtSubTotal, c0);
}
