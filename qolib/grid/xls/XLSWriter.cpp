#include "XLSWriter.h"

#include "BIFFStream.h"
#include "CFile.h"
#include "Encoding.h"
#include "LittleEndianBytes.h"
#include "MSOData.h"
#include "XLSFormulaParser.h"
#include "XLSHyperlinks.h"
#include "XLSStrings.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

// Record numbers.
enum : quint16 {
    rnFORMULA = 0x0006,
    rnEXTERNSHEET = 0x0017,
    rnNAME = 0x0018,
    rnEXTERNNAME = 0x0023,
    rnFILEPASS = 0x002F,
    rnDVAL = 0x01B2,
    rnDV = 0x01BE,
    rnSTRING = 0x0207,
    rnSUPBOOK = 0x01AE,
    rnDIMENSIONS = 0x0200,
    rnBLANK = 0x0201,
    rnNUMBER = 0x0203,
    rnBOOLERR = 0x0205,
    rnROW = 0x0208,
    rnINDEX = 0x020B,
    rnDEFAULTROWHEIGHT = 0x0225,
    rnWINDOW2 = 0x023E,
    rnSTYLE = 0x0293,
    rnBOF = 0x0809,
    rnFORMAT = 0x041E,
    rnEOF = 0x000A,
    rnPROTECT = 0x0012,
    rnPASSWORD = 0x0013,
    rnHEADER = 0x0014,
    rnFOOTER = 0x0015,
    rnWINDOWPROTECT = 0x0019,
    rnVERTICALPAGEBREAKS = 0x001A,
    rnHORIZONTALPAGEBREAKS = 0x001B,
    rnDATEMODE = 0x0022,
    rnLEFTMARGIN = 0x0026,
    rnRIGHTMARGIN = 0x0027,
    rnTOPMARGIN = 0x0028,
    rnBOTTOMMARGIN = 0x0029,
    rnPRINTHEADERS = 0x002A,
    rnPRINTGRIDLINES = 0x002B,
    rnFONT = 0x0031,
    rnCONTINUE = 0x003C,
    rnWINDOW1 = 0x003D,
    rnPANE = 0x0041,
    rnOBJPROTECT = 0x0063,
    rnCOLINFO = 0x007D,
    rnGUTS = 0x0080,
    rnWSBOOL = 0x0081,
    rnHCENTER = 0x0083,
    rnVCENTER = 0x0084,
    rnBOUNDSHEET = 0x0085,
    rnCOUNTRY = 0x008C,
    rnHIDEOBJ = 0x008D,
    rnPALETTE = 0x0092,
    rnSCL = 0x00A0,
    rnSETUP = 0x00A1,
    rnMMS = 0x00C1,
    rnDBCELL = 0x00D7,
    rnSCENPROTECT = 0x00DD,
    rnXF = 0x00E0,
    rnINTERFACEHDR = 0x00E1,
    rnINTERFACEEND = 0x00E2,
    rnMERGEDCELLS = 0x00E5,
    rnMSODRAWINGGROUP = 0x00EB,
    rnSST = 0x00FC,
    rnLABELSST = 0x00FD,
    rnEXTSST = 0x00FF,
    rnTABID = 0x013D,
    rnDSF = 0x0161,
    rnHLINK = 0x01B8,
    rnEXCEL9FILE = 0x01C0,
    rnRECALCID = 0x01C1,
    rnFEATHEADR = 0x0867,
};

constexpr int kMaxRecordBody = 8224;
constexpr int kDefaultXFCount = 21;
constexpr int kMaxPageBreaks = 1026;
constexpr int kRowBlock = 32;

// A record body built field by field, little-endian.
class BiffBody : public TLittleEndianBytes<BiffBody> {};

// The error value #NUM!: what a file holds for a number that the format cannot (NaN, either infinity).
constexpr quint8 kNumError = 0x24;

// A number as a file may hold it: false for NaN and the infinities, which the format forbids; -0 becomes 0.
bool fileNumber(double AValue, double& ANumber)
{
    if (!std::isfinite(AValue))
        return false;
    ANumber = AValue == 0 ? 0.0 : AValue;
    return true;
}

void putWordAt(QByteArray& B, qint64 At, quint16 V)
{
    qToLittleEndian(V, B.data() + At);
}

void putDWordAt(QByteArray& B, qint64 At, quint32 V)
{
    qToLittleEndian(V, B.data() + At);
}

// A cell without packed properties has no formula: the look-up and its code page conversion are skipped.
QString formulaOf(const TCell* ACell)
{
    return ACell->StringData().isEmpty() ? QString() : ACell->Formula();
}

[[noreturn]] void xlsTooLong(const QString& What)
{
    throw EXLSError::CreateWithText(EXLS_BADCELLPROPERTY, What);
}

// The formatting runs (4 bytes each: first character, font) that begin before character Count.
QByteArray runsWithin(const QByteArray& Runs, int Count)
{
    QByteArray kept;
    for (qint64 at = 0; at + 4 <= Runs.size(); at += 4)
        if (qFromLittleEndian<quint16>(Runs.constData() + at) < Count)
            kept.append(Runs.mid(at, 4));
    return kept;
}

// An SST entry: its image (with model font numbers in its runs until the fonts are numbered) and where its
// runs begin.
struct SstEntry {
    QByteArray Image;
    int HeaderSize = 3;
    int CharSize = 1;
    int CharCount = 0;
    int RunCount = 0;
};

struct SheetPlan {
    TSheet* Sheet = nullptr;
    std::vector<TCell*> Cells;      // by row, then column
    std::vector<int> SstIndex;      // per cell of Cells, -1 for no string
};

class WorkbookStreamWriter {
public:
    // AFilePass: the FILEPASS values of an encrypted save, else null.
    WorkbookStreamWriter(TXLSFile* AFile, const TProgressEvent& AProgress, const TFilePass* AFilePass)
        : FFile(AFile), FWbk(AFile->Workbook()), FProgress(AProgress), FLinkTable(FWbk->LinkTable()),
          FFormulaParser(FLinkTable), FFilePass(AFilePass)
    {
    }
    // The link table serves one save: what the save entered goes with it, also when the save fails.
    ~WorkbookStreamWriter() { FLinkTable->Clear(); }

    QByteArray Write()
    {
        Progress(0);
        TSheets* sheets = FWbk->Sheets();
        bool anySelected = false;
        for (int i = 0; i < sheets->Count(); ++i)
            anySelected = anySelected || sheets->Items(i)->Selected;
        if (!anySelected && sheets->Count() > 0)
            sheets->Items(0)->Selected = true;
        if (sheets->Count() == 0)
            throw EXLSError(EXLS_NOSHEETS);
        PlanSheets();
        CheckLimits();
        PrepareLinks();
        BuildSst();
        Progress(0.05);
        BuildDrawings();
        NumberFormats();
        Progress(0.06);
        WriteGlobals();
        Progress(0.1);
        if (FCellCount > 0)
            FProgressForOneCell = (0.9 - FProgressRate) / double(FCellCount);
        for (SheetPlan& plan : FPlans)
            WriteSheet(plan);
        Progress(1.0);
        return FOut;
    }

private:
    void Progress(double ARate)
    {
        FProgressRate = ARate;
        if (FProgress)
            FProgress(qBound(0.0, ARate, 1.0));
    }

    void Record(quint16 ANumber, const QByteArray& ABody)
    {
        if (ABody.size() > kMaxRecordBody)
            xlsTooLong(QStringLiteral("record 0x%1 of %2 bytes").arg(ANumber, 4, 16, QChar(u'0')).arg(ABody.size()));
        char head[4];
        qToLittleEndian(ANumber, head);
        qToLittleEndian(quint16(ABody.size()), head + 2);
        Append(head, 4);
        Append(ABody.constData(), ABody.size());
    }

    // The stream grows by doubling: a save appends hundreds of thousands of small records.
    void Append(const char* AData, qint64 ASize)
    {
        if (FOut.size() + ASize > FOut.capacity())
            FOut.reserve(std::max(FOut.size() + ASize, 2 * FOut.capacity()));
        FOut.append(AData, ASize);
    }
    void Record(quint16 ANumber, const BiffBody& ABody) { Record(ANumber, ABody.data()); }
    void Record(quint16 ANumber) { Record(ANumber, QByteArray()); }

    // ------------------------------------------------------------ preparation

    void PlanSheets()
    {
        TSheets* sheets = FWbk->Sheets();
        for (int i = 0; i < sheets->Count(); ++i) {
            SheetPlan plan;
            plan.Sheet = sheets->Items(i);
            TCells* cells = plan.Sheet->Cells();
            plan.Cells.reserve(size_t(cells->Count()));
            for (int c = 0; c < cells->Count(); ++c)
                plan.Cells.push_back(cells->Cell(c));
            std::sort(plan.Cells.begin(), plan.Cells.end(), [](const TCell* a, const TCell* b) {
                return a->Row() != b->Row() ? a->Row() < b->Row() : a->Col() < b->Col();
            });
            FCellCount += qint64(plan.Cells.size());
            FPlans.push_back(std::move(plan));
        }
    }

    void CheckLimits()
    {
        for (const SheetPlan& plan : FPlans) {
            TSheet* sheet = plan.Sheet;
            TPageSetup* ps = sheet->PageSetup();
            if (HeaderText(ps->HeaderTextLeft, ps->HeaderText, ps->HeaderTextRight).size() > 255)
                xlsTooLong(QStringLiteral("The header of sheet \"%1\" is longer than 255 characters.").arg(sheet->Name()));
            if (HeaderText(ps->FooterTextLeft, ps->FooterText, ps->FooterTextRight).size() > 255)
                xlsTooLong(QStringLiteral("The footer of sheet \"%1\" is longer than 255 characters.").arg(sheet->Name()));
            if (sheet->PageBreaks()->ItemsCount() > kMaxPageBreaks)
                xlsTooLong(QStringLiteral("Sheet \"%1\" has more than %2 page breaks.").arg(sheet->Name()).arg(kMaxPageBreaks));
            const THyperlinkAreas* areas = sheet->HyperlinkAreas();
            for (int i = 0; i < areas->Count(); ++i) {
                const THyperlinkArea& area = areas->Items(i);
                if (BuildHyperlinkData(area.Link, area.LinkType).size() + 8 > kMaxRecordBody)
                    xlsTooLong(QStringLiteral("The hyperlink of cells (%1, %2) to (%3, %4) on sheet \"%5\" is too long.")
                                   .arg(area.Rect.RowFrom)
                                   .arg(area.Rect.ColumnFrom)
                                   .arg(area.Rect.RowTo)
                                   .arg(area.Rect.ColumnTo)
                                   .arg(sheet->Name()));
            }
            for (const TCell* cell : plan.Cells) {
                const QString link = cell->OwnHyperlink();
                if (!link.isEmpty() && BuildHyperlinkData(link, cell->HyperlinkType()).size() + 8 > kMaxRecordBody)
                    xlsTooLong(QStringLiteral("The hyperlink of cell (%1, %2) on sheet \"%3\" is too long.")
                                   .arg(cell->Row())
                                   .arg(cell->Col())
                                   .arg(sheet->Name()));
            }
        }
    }

    // Sheets, named ranges, print areas and titles, and whatever formulas and validations refer to, enter the
    // link table before the globals are written.
    void PrepareLinks()
    {
        TSheets* sheets = FWbk->Sheets();
        TXLSLinkDocument* local = FLinkTable->LocalDocument();
        for (int i = 0; i < sheets->Count(); ++i)
            local->AddSheetName(sheets->Items(i)->Name());
        FLinkTable->AddLocalSheetIndexes();
        TAnsiStringList sorted;
        for (int i = 0; i < sheets->Count(); ++i)
            sorted.Add(rtl::toCodePage(XLSCodePage(), sheets->Items(i)->Name()));
        sorted.Sort();
        for (int n = 0; n < sorted.Count(); ++n) {
            TSheet* sheet = nullptr;
            for (int i = 0; i < sheets->Count() && !sheet; ++i)
                if (rtl::toCodePage(XLSCodePage(), sheets->Items(i)->Name()) == sorted.Strings(n))
                    sheet = sheets->Items(i);
            const quint16 index = quint16(sheet->Index());
            std::set<QString> names;
            for (int r = 0; r < sheet->Ranges()->RangesCount(); ++r) {
                const TRange* range = sheet->Ranges()->Items(r);
                // One name per text and sheet: a second would make two names of one scope.
                if (!range->Name().isEmpty() && names.insert(range->Name().toCaseFolded()).second)
                    local->AddName(range->Name(), *range, binNoName, index);
            }
            TPageSetup* ps = sheet->PageSetup();
            if (!ps->PrintArea()->Empty())
                local->AddName(QString(), *ps->PrintArea(), binPrintArea, index);
            TRangeRects titles;
            if (ps->PrintRowsOnEachPageFrom != -1 && ps->PrintRowsOnEachPageTo != -1)
                titles.AddRect(quint16(ps->PrintRowsOnEachPageFrom), quint16(ps->PrintRowsOnEachPageTo), 0, 255);
            if (ps->PrintColumnsOnEachPageFrom != -1 && ps->PrintColumnsOnEachPageTo != -1)
                titles.AddRect(0, 65535, quint8(ps->PrintColumnsOnEachPageFrom), quint8(ps->PrintColumnsOnEachPageTo));
            if (titles.RectsCount() > 0)
                local->AddName(QString(), titles, binPrintTitles, index);
        }
        for (const SheetPlan& plan : FPlans) {
            FFormulaParser.SetSheetIndex(quint16(plan.Sheet->Index()));
            for (const TCell* cell : plan.Cells) {
                const QString formula = formulaOf(cell);
                if (!formula.isEmpty())
                    FFormulaParser.Parse(formula);
            }
            TCellValidations* validations = plan.Sheet->CellValidations();
            for (int i = 0; i < validations->Count(); ++i)
                CompileValidation(*validations->Items(i), FFormulaParser);
        }
    }

    static QString HeaderText(const QString& ALeft, const QString& ACenter, const QString& ARight)
    {
        QString text;
        if (!ALeft.isEmpty())
            text += QStringLiteral("&L") + ALeft;
        if (!ACenter.isEmpty())
            text += QStringLiteral("&C") + ACenter;
        if (!ARight.isEmpty())
            text += QStringLiteral("&R") + ARight;
        return text;
    }

    static bool IsStringValue(const QVariant& V)
    {
        const int type = V.typeId();
        return type == QMetaType::QString || type == QMetaType::QByteArray;
    }

    void BuildSst()
    {
        QHash<QByteArray, int> index;
        TVirtualFontTable* fonts = FWbk->FontTable();
        for (SheetPlan& plan : FPlans) {
            plan.SstIndex.assign(plan.Cells.size(), -1);
            for (size_t i = 0; i < plan.Cells.size(); ++i) {
                const TCell* cell = plan.Cells[i];
                const QVariant& v = cell->Value();
                if (!IsStringValue(v))
                    continue;
                SstEntry e;
                QByteArray chars;
                quint8 option;
                if (v.typeId() == QMetaType::QString) {
                    option = 0x01;
                    chars = WideToBytes(v.toString());
                } else {
                    const QByteArray image = AnsiToBiffString(v.toByteArray());
                    option = quint8(image[0]);
                    chars = image.mid(1);
                }
                e.CharSize = option & 1 ? 2 : 1;
                // A longer text is cut to what a cell holds.
                const int charCount = int(chars.size() / e.CharSize);
                e.CharCount = XLSCharsThatFit(chars, 0, e.CharSize, charCount, kXLSMaxCellText);
                chars.truncate(qint64(e.CharCount) * e.CharSize);
                QByteArray runs;
                const QString rich = cell->RichFormat();
                if (!rich.isEmpty()) {
                    runs = RichFormatToSSTRuns(rich, cell->FontTableIndex(), *fonts);
                    if (e.CharCount < charCount)
                        runs = runsWithin(runs, e.CharCount);
                    if (!runs.isEmpty())
                        option |= 0x08;
                }
                e.RunCount = int(runs.size() / 4);
                BiffBody img;
                img.w(quint16(e.CharCount)).b(option);
                if (option & 0x08)
                    img.w(quint16(e.RunCount));
                e.HeaderSize = int(img.data().size());
                img.bytes(chars).bytes(runs);
                e.Image = img.data();
                const auto found = index.constFind(e.Image);
                if (found != index.constEnd()) {
                    plan.SstIndex[i] = found.value();
                } else {
                    plan.SstIndex[i] = int(FSst.size());
                    index.insert(e.Image, plan.SstIndex[i]);
                    FSst.push_back(std::move(e));
                }
            }
        }
    }

    // The XF records after the defaults and the fonts they and the rich runs use.
    void NumberFormats()
    {
        TVirtualXFTable* xfs = FWbk->XFTable();
        TVirtualFontTable* fonts = FWbk->FontTable();
        FFromFile = FFile->DataFromFile();
        FDefaultXFCount = FFromFile ? 0 : kDefaultXFCount;
        std::set<int> usedXF, usedFonts;
        if (FFromFile) {
            for (int i = 0; i < xfs->Count(); ++i)
                usedXF.insert(i);
            for (int i = 0; i < fonts->Count(); ++i)
                usedFonts.insert(i);
        } else {
            usedXF.insert(xfs->DefaultIndex());
            for (const SheetPlan& plan : FPlans) {
                for (const TCell* cell : plan.Cells)
                    usedXF.insert(cell->XFTableIndex());
                for (TCustomXLSItems* items : {static_cast<TCustomXLSItems*>(plan.Sheet->Rows()),
                                               static_cast<TCustomXLSItems*>(plan.Sheet->Columns())})
                    for (int i = 0; i < items->Count(); ++i)
                        usedXF.insert(items->Items(i)->XFTableIndex());
            }
            for (int x : usedXF)
                usedFonts.insert(xfs->XFData(x).FontIndex);
            for (const SstEntry& e : FSst)
                for (int r = 0; r < e.RunCount; ++r)
                    usedFonts.insert(ModelFontOfRun(RunFont(e, r)));
            for (QByteArray* runs : CommentRuns())
                for (qint64 at = 2; at + 2 <= runs->size(); at += 8)
                    usedFonts.insert(ModelFontOfRun(qFromLittleEndian<quint16>(runs->constData() + at)));
        }
        // Fonts 0 to 3 always exist; the others are numbered from 5 on (BIFF8 has no font 4).
        int next = 5;
        for (int f : usedFonts)
            if (f > 3 && f < fonts->Count())
                FFontFile[f] = next++;
        for (int f = 0; f < 4; ++f)
            FFontRecords.push_back(f < fonts->Count() ? fonts->FontData(f) : TFontData());
        for (const auto& [model, file] : FFontFile)
            FFontRecords.push_back(fonts->FontData(model));
        int position = 0;
        for (int x : usedXF)
            if (x >= 0 && x < xfs->Count()) {
                FXFFile[x] = FDefaultXFCount + position++;
                FXFOrder.push_back(x);
            }
        FDefaultXF = FileXF(xfs->DefaultIndex());
        // The runs name file fonts from here on.
        for (SstEntry& e : FSst)
            for (int r = 0; r < e.RunCount; ++r) {
                const qint64 at = e.HeaderSize + qint64(e.CharCount) * e.CharSize + r * 4 + 2;
                putWordAt(e.Image, at, quint16(FileFont(ModelFontOfRun(RunFont(e, r)))));
            }
        for (QByteArray* runs : CommentRuns())
            for (qint64 at = 2; at + 2 <= runs->size(); at += 8)
                putWordAt(*runs, at, quint16(FileFont(ModelFontOfRun(qFromLittleEndian<quint16>(runs->constData() + at)))));
    }

    // The formatting runs of the comments' text boxes (model font numbers until the fonts are numbered).
    std::vector<QByteArray*> CommentRuns() const
    {
        std::vector<QByteArray*> runs;
        for (int i = 0; i < FMSOData->ShapesCount(); ++i)
            if (FMSOData->Shapes(i)->Kind() == TMSOShapeKind::Comment)
                runs.push_back(&static_cast<TMSOShapeComment*>(FMSOData->Shapes(i))->RichFormat);
        return runs;
    }

    // Every picture of every sheet, then every comment of every sheet, anchored to cells.
    void BuildDrawings()
    {
        FMSOData = std::make_unique<TMSOData>();
        for (const SheetPlan& plan : FPlans) {
            TSheet* sheet = plan.Sheet;
            TXLSImages* images = sheet->Images();
            for (int i = 0; i < images->Count(); ++i) {
                TXLSImage* image = images->Items(i);
                int blip = 0, width = 0, height = 0;
                FMSOData->AddBLIPData(image->ImageData() ? QString() : image->FileName(), image->ImageData(), blip,
                                      width, height);
                TMSOClientAnchor a;
                WalkRowsPx(sheet, image->TopRow(), image->TopRowOffsetPx(), a.RowFrom, a.RowFromAddition);
                WalkColumnsPx(sheet, image->LeftColumn(), image->LeftColumnOffsetPx(), a.ColumnFrom,
                              a.ColumnFromAddition);
                if (image->RightColumn() == -1 && image->BottomRow() == -1) {
                    if (image->StretchToWidthPx() > 0)
                        width = image->StretchToWidthPx();
                    if (image->StretchToHeightPx() > 0)
                        height = image->StretchToHeightPx();
                    WalkRowsPx(sheet, image->TopRow(), image->TopRowOffsetPx() + height, a.RowTo, a.RowToAddition);
                    WalkColumnsPx(sheet, image->LeftColumn(), image->LeftColumnOffsetPx() + width, a.ColumnTo,
                                  a.ColumnToAddition);
                } else {
                    a.RowTo = image->BottomRow() + 1;
                    a.ColumnTo = image->RightColumn() + 1;
                }
                FMSOData->AddShapeImage(sheet->Index(), blip, a.ColumnFrom, a.ColumnFromAddition, a.RowFrom,
                                        a.RowFromAddition, a.ColumnTo, a.ColumnToAddition, a.RowTo, a.RowToAddition);
            }
        }
        for (const SheetPlan& plan : FPlans) {
            TSheet* sheet = plan.Sheet;
            TCellComments* comments = sheet->CellComments();
            for (int i = 0; i < comments->Count(); ++i) {
                const TCellComment* comment = comments->Items(i);
                const int row = comment->Row(), column = comment->Column();
                const int startRow = row == 0 ? 0 : row < 65527 ? row - 1 : row - 10;
                const int startColumn = column <= 250 ? column + 1 : column - 6;
                TMSOClientAnchor a;
                WalkRowsPx(sheet, startRow, 10, a.RowFrom, a.RowFromAddition);
                WalkColumnsPx(sheet, startColumn, 15, a.ColumnFrom, a.ColumnFromAddition);
                WalkRowsPx(sheet, a.RowFrom, comment->HeightPx() + 10, a.RowTo, a.RowToAddition);
                WalkColumnsPx(sheet, a.ColumnFrom, comment->WidthPx() + 15, a.ColumnTo, a.ColumnToAddition);
                // A longer text is cut to what a comment holds, its formatting with it.
                const QString text = XLSTextCut(comment->Text(), kXLSMaxCommentText);
                QByteArray runs;
                if (!text.isEmpty()) {
                    runs = RichFormatToTXORuns(RichFormatWithin(comment->RichFormat(), int(text.size())), 0,
                                               *FWbk->FontTable());
                    BiffBody closing;
                    closing.w(quint16(text.size())).w(0).d(0);
                    if (runs.size() >= 8 && runs.right(8) != closing.data())
                        runs += closing.data();
                }
                FMSOData->AddShapeComment(sheet->Index(), row, column, text, comment->Author(), runs,
                                          a.ColumnFrom, a.ColumnFromAddition, a.RowFrom, a.RowFromAddition,
                                          a.ColumnTo, a.ColumnToAddition, a.RowTo, a.RowToAddition);
            }
        }
        FMSOData->PrepareWriteMSOData();
    }

    static quint16 RunFont(const SstEntry& E, int ARun)
    {
        const qint64 at = E.HeaderSize + qint64(E.CharCount) * E.CharSize + ARun * 4 + 2;
        return qFromLittleEndian<quint16>(E.Image.constData() + at);
    }
    static int ModelFontOfRun(quint16 ARunFont) { return ARunFont > 4 ? ARunFont - 1 : ARunFont; }

    int FileFont(int AModel) const
    {
        if (AModel <= 3)
            return qMax(0, AModel);
        const auto it = FFontFile.find(AModel);
        return it != FFontFile.end() ? it->second : 0;
    }

    int FileXF(int AModel) const
    {
        const auto it = FXFFile.find(AModel);
        return it != FXFFile.end() ? it->second : FDefaultXF;
    }

    // ------------------------------------------------------------ globals

    static QByteArray Bof(quint16 AType)
    {
        BiffBody b;
        b.w(0x0600).w(AType).w(0x1846).w(0x07CD).d(0x000040C1).d(0x00000106);
        return b.data();
    }

    void WriteGlobals()
    {
        TSheets* sheets = FWbk->Sheets();
        Record(rnBOF, Bof(0x0005));
        if (FFilePass)
            Record(rnFILEPASS, BiffBody()
                                   .w(1)
                                   .w(1)
                                   .w(1)
                                   .bytes(FFilePass->Salt)
                                   .bytes(FFilePass->EncryptedVerifier)
                                   .bytes(FFilePass->EncryptedVerifierHash));
        Record(rnINTERFACEHDR, BiffBody().w(1200));
        Record(rnMMS, BiffBody().b(0).b(0));
        Record(rnINTERFACEEND);
        Record(rnEXCEL9FILE);
        Record(rnDSF, BiffBody().w(0));
        BiffBody tabs;
        for (int i = 0; i < sheets->Count(); ++i)
            tabs.w(quint16(i));
        Record(rnTABID, tabs);
        if (FWbk->ProtectPasswordHash() != 0) {
            Record(rnPROTECT, BiffBody().w(1));
            Record(rnWINDOWPROTECT, BiffBody().w(0));
            Record(rnPASSWORD, BiffBody().w(FWbk->ProtectPasswordHash()));
        } else {
            Record(rnWINDOWPROTECT, BiffBody().w(0));
            Record(rnPROTECT, BiffBody().w(0));
        }
        int active = -1, selected = 0;
        for (int i = 0; i < sheets->Count(); ++i)
            if (sheets->Items(i)->Selected) {
                ++selected;
                if (active < 0)
                    active = i;
            }
        if (active < 0) {
            active = 0;
            selected = 1;
        }
        Record(rnWINDOW1, BiffBody()
                              .w(360)
                              .w(15)
                              .w(11340)
                              .w(6795)
                              .w(0x0038)
                              .w(quint16(active))
                              .w(quint16(active < 10 ? 0 : active))
                              .w(quint16(selected))
                              .w(600));
        Record(rnHIDEOBJ, BiffBody().w(0));
        Record(rnDATEMODE, BiffBody().w(0));
        for (const TFontData& font : FFontRecords)
            Record(rnFONT, BuildFontRecord(font));
        TFormatStrings* formats = FWbk->FormatStrings();
        for (int i = 36; i < formats->FormatsCount(); ++i) {
            const TNumberFormat fmt = formats->GetFormat(i);
            Record(rnFORMAT, BiffBody().w(fmt.ifmt).w(quint16(fmt.FormatString.size())).b(1).bytes(WideToBytes(fmt.FormatString)));
        }
        if (!FFromFile)
            WriteDefaultXFs();
        TVirtualXFTable* xfs = FWbk->XFTable();
        for (int x : FXFOrder) {
            TXFData data = xfs->XFData(x);
            data.FontIndex = quint16(FFromFile ? (data.FontIndex > 3 ? data.FontIndex + 1 : data.FontIndex)
                                               : FileFont(data.FontIndex));
            data.FormatIndex = data.FormatIndex < formats->FormatsCount() ? formats->GetFormat(data.FormatIndex).ifmt : 0;
            QByteArray body = BuildXFRecord(data);
            // A cell format owns all its attribute groups; readers would otherwise take them from style 0.
            if (!data.StyleXF)
                body[9] = char(quint8(body[9]) | 0xFC);
            Record(rnXF, body);
        }
        // A workbook read from a file keeps its own XFs: a style names only one of them that is a style XF.
        static const quint8 styles[6][2] = {{16, 4}, {17, 7}, {0, 0}, {18, 5}, {19, 3}, {20, 6}};
        for (const auto& style : styles)
            if (!FFromFile || (style[0] < xfs->Count() && xfs->XFData(style[0]).StyleXF))
                Record(rnSTYLE, BiffBody().w(quint16(style[0] | 0x8000)).b(style[1]).b(0xFF));
        // A palette holds exactly 56 colours.
        BiffBody palette;
        TXLPalette* pal = FWbk->Palette();
        palette.w(56);
        for (int i = 0; i < 56; ++i)
            palette.d(quint32(i < pal->ColorCount() ? pal->Colors(i) : 0) & 0x00FFFFFF);
        Record(rnPALETTE, palette);
        for (int i = 0; i < sheets->Count(); ++i) {
            const TSheet* sheet = sheets->Items(i);
            FSheetOffsets.push_back(FOut.size() + 4);
            Record(rnBOUNDSHEET, BiffBody()
                                     .d(0)
                                     .b(sheet->Visible ? 0 : 1)
                                     .b(0)
                                     .b(quint8(sheet->Name().size()))
                                     .b(1)
                                     .bytes(WideToBytes(sheet->Name())));
        }
        Record(rnCOUNTRY, BiffBody().w(1).w(1));
        for (int d = 0; d < FLinkTable->DocumentsCount(); ++d) {
            Record(rnSUPBOOK, FLinkTable->GetSupbookData(d));
            const TXLSLinkDocument* doc = FLinkTable->Documents(d);
            if (!doc->IsLocal())
                for (int n = 0; n < doc->NamesCount(); ++n)
                    Record(rnEXTERNNAME, FLinkTable->GetExternalNameData(d, n));
        }
        Record(rnEXTERNSHEET, FLinkTable->GetExternsheetData());
        for (int n = 0; n < FLinkTable->LocalDocument()->NamesCount(); ++n)
            Record(rnNAME, FLinkTable->GetNameData(n));
        // The drawing group in pieces of a record body: MSODRAWINGGROUP, then CONTINUE records.
        TEasyStream group;
        FMSOData->WriteMSODataGlobal(group);
        for (qint64 at = 0; at < group.Size(); at += kMaxRecordBody)
            Record(at == 0 ? rnMSODRAWINGGROUP : rnCONTINUE, group.Data().mid(at, kMaxRecordBody));
        Record(rnRECALCID, BiffBody().w(rnRECALCID).w(0).d(0x00016960));
        WriteSst();
        Record(rnEOF);
    }

    void WriteDefaultXFs()
    {
        static const char* const styleBody = "00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20";
        static const char* const bodies[] = {"00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20",
                                             "01 00 2C 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
                                             "01 00 2A 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
                                             "01 00 09 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
                                             "01 00 2B 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
                                             "01 00 29 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20"};
        for (int i = 0; i < 15; ++i)
            Record(rnXF, QByteArray::fromHex(styleBody));
        for (const char* body : bodies)
            Record(rnXF, QByteArray::fromHex(body));
    }

    // Entries never split their header; characters split between characters, never between the two halves
    // of a pair (the continuation starting with the high-byte flag), runs between runs.
    void WriteSst()
    {
        qint64 recordStart = FOut.size();
        FOut.append(QByteArray(4, '\0'));
        putWordAt(FOut, recordStart, rnSST);
        BiffBody counts;
        counts.d(quint32(FSst.size())).d(quint32(FSst.size()));
        FOut.append(counts.data());
        auto room = [&] { return kMaxRecordBody - int(FOut.size() - recordStart - 4); };
        auto closeRecord = [&] { putWordAt(FOut, recordStart + 2, quint16(FOut.size() - recordStart - 4)); };
        auto startContinue = [&] {
            closeRecord();
            recordStart = FOut.size();
            FOut.append(QByteArray(4, '\0'));
            putWordAt(FOut, recordStart, rnCONTINUE);
        };
        const int dsst = qMax(int(FSst.size()) / 128 + 1, 8);
        BiffBody extsst;
        extsst.w(quint16(dsst));
        for (size_t i = 0; i < FSst.size(); ++i) {
            const SstEntry& e = FSst[i];
            // The header goes with the first character (both halves when it is a pair).
            const int firstChars = e.CharCount == 0                                                    ? 0
                                   : XLSCharsThatFit(e.Image, e.HeaderSize, e.CharSize, e.CharCount, 1) == 1 ? 1
                                                                                                             : 2;
            const int firstPiece = e.HeaderSize + firstChars * e.CharSize;
            if (room() < firstPiece)
                startContinue();
            if (i % size_t(dsst) == 0)
                extsst.d(quint32(FOut.size())).w(quint16(FOut.size() - recordStart)).w(0);
            FOut.append(e.Image.left(e.HeaderSize));
            qint64 at = e.HeaderSize;
            int charsLeft = e.CharCount;
            while (charsLeft > 0) {
                int n = XLSCharsThatFit(e.Image, at, e.CharSize, charsLeft, room() / e.CharSize);
                if (n == 0) {
                    startContinue();
                    FOut.append(char(e.CharSize == 2 ? 1 : 0));
                    n = XLSCharsThatFit(e.Image, at, e.CharSize, charsLeft, room() / e.CharSize);
                }
                FOut.append(e.Image.mid(at, qint64(n) * e.CharSize));
                at += qint64(n) * e.CharSize;
                charsLeft -= n;
            }
            int runsLeft = e.RunCount;
            while (runsLeft > 0) {
                int fit = room() / 4;
                if (fit == 0) {
                    startContinue();
                    fit = room() / 4;
                }
                const int n = qMin(fit, runsLeft);
                FOut.append(e.Image.mid(at, qint64(n) * 4));
                at += qint64(n) * 4;
                runsLeft -= n;
            }
        }
        closeRecord();
        Record(rnEXTSST, extsst);
    }

    // ------------------------------------------------------------ sheets

    void WriteSheet(SheetPlan& APlan)
    {
        TSheet* sheet = APlan.Sheet;
        putDWordAt(FOut, FSheetOffsets[size_t(sheet->Index())], quint32(FOut.size()));
        Record(rnBOF, Bof(0x0010));

        // The rows of the cell table: every row with a cell or a row object, ascending.
        std::map<int, TRow*> rowObjects;
        for (int i = 0; i < sheet->Rows()->Count(); ++i) {
            auto* row = static_cast<TRow*>(sheet->Rows()->Items(i));
            rowObjects[row->Index()] = row;
        }
        std::set<int> rowSet;
        for (const auto& [index, row] : rowObjects)
            rowSet.insert(index);
        for (const TCell* cell : APlan.Cells)
            rowSet.insert(cell->Row());
        const std::vector<int> rows(rowSet.begin(), rowSet.end());
        const size_t blocks = (rows.size() + kRowBlock - 1) / kRowBlock;
        const qint64 indexAt = FOut.size();
        {
            BiffBody index;
            index.d(0).d(rows.empty() ? 0 : quint32(rows.front())).d(rows.empty() ? 0 : quint32(rows.back() + 1)).d(0);
            index.zeros(int(blocks * 4));
            Record(rnINDEX, index);
        }

        WritePageSetup(sheet);
        if (sheet->ProtectPasswordHash() != 0) {
            Record(rnPROTECT, BiffBody().w(1));
            Record(rnSCENPROTECT, BiffBody().w(1));
            Record(rnOBJPROTECT, BiffBody().w(1));
            Record(rnPASSWORD, BiffBody().w(sheet->ProtectPasswordHash()));
            Record(rnFEATHEADR, BiffBody().w(rnFEATHEADR).w(0).zeros(8).w(2).b(1).d(0xFFFFFFFF).d(sheet->ProtectMode()));
        }
        std::vector<TXLSColumn*> columns;
        for (int i = 0; i < sheet->Columns()->Count(); ++i)
            columns.push_back(static_cast<TXLSColumn*>(sheet->Columns()->Items(i)));
        std::sort(columns.begin(), columns.end(), [](auto* a, auto* b) { return a->Index() < b->Index(); });
        for (const TXLSColumn* col : columns)
            Record(rnCOLINFO, BiffBody()
                                  .w(col->Index())
                                  .w(col->Index())
                                  .w(quint16(qBound(0, ColumnWidthToBIFF(col->Width()), 65280)))
                                  .w(quint16(FileXF(col->XFTableIndex())))
                                  .w(quint16(((col->OutlineLevel() << 8) & 0x07FF) | (col->Hidden() ? 1 : 0)))
                                  .w(0));
        // The used block: the stored cells and the merged areas (which need no stored cell).
        TRangeRect used;
        bool anyUsed = sheet->GetUsedRect(used);
        for (const TRangeRect& r : sheet->MergedRects()) {
            if (!anyUsed)
                used = r;
            used.RowFrom = qMin(used.RowFrom, r.RowFrom);
            used.RowTo = qMax(used.RowTo, r.RowTo);
            used.ColumnFrom = qMin(used.ColumnFrom, r.ColumnFrom);
            used.ColumnTo = qMax(used.ColumnTo, r.ColumnTo);
            anyUsed = true;
        }
        BiffBody dims;
        if (anyUsed)
            dims.d(used.RowFrom).d(quint32(used.RowTo) + 1).w(used.ColumnFrom).w(quint16(used.ColumnTo + 1)).w(0);
        else
            dims.zeros(14);
        Record(rnDIMENSIONS, dims);
        Record(rnDEFAULTROWHEIGHT, BiffBody().w(0).w(255));

        // The cell table in blocks of up to 32 rows: ROW records, the cells, DBCELL.
        size_t cellPos = 0;
        for (size_t block = 0; block < blocks; ++block) {
            const size_t first = block * kRowBlock, last = qMin(rows.size(), first + kRowBlock);
            const qint64 firstRowAt = FOut.size();
            for (size_t r = first; r < last; ++r)
                WriteRow(rows[r], rowObjects, APlan, cellPos);
            std::vector<qint64> rowCellStarts;
            for (size_t r = first; r < last; ++r) {
                rowCellStarts.push_back(FOut.size());
                while (cellPos < APlan.Cells.size() && APlan.Cells[cellPos]->Row() == rows[r]) {
                    WriteCell(APlan, cellPos);
                    ++cellPos;
                }
            }
            const qint64 dbcellAt = FOut.size();
            BiffBody dbcell;
            dbcell.d(quint32(dbcellAt - firstRowAt));
            qint64 previous = firstRowAt + 20;
            for (qint64 start : rowCellStarts) {
                dbcell.w(quint16(start - previous));
                previous = start;
            }
            Record(rnDBCELL, dbcell);
            putDWordAt(FOut, indexAt + 4 + 16 + qint64(block) * 4, quint32(dbcellAt));
        }

        TEasyStream drawing;
        FMSOData->WriteMSODataSheet(drawing, sheet->Index());
        FOut.append(drawing.Data());
        WriteWindow(sheet);
        WriteMerged(sheet);
        // The hyperlink areas, then the cells' own links, which readers let hold where they overlap an area.
        const THyperlinkAreas* areas = sheet->HyperlinkAreas();
        for (int i = 0; i < areas->Count(); ++i) {
            const THyperlinkArea& area = areas->Items(i);
            WriteHyperlink(area.Rect, area.Link, area.LinkType);
        }
        for (const TCell* cell : APlan.Cells) {
            const QString link = cell->OwnHyperlink();
            if (!link.isEmpty())
                WriteHyperlink(TRangeRect{cell->Row(), cell->Row(), quint8(cell->Col()), quint8(cell->Col()), 0}, link,
                               cell->HyperlinkType());
        }
        WriteValidations(sheet);
        Record(rnEOF);
    }

    void WriteRow(int ARow, const std::map<int, TRow*>& ARowObjects, const SheetPlan& APlan, size_t ACellPos)
    {
        quint16 colFirst = 0, colLast = 0;
        if (ACellPos < APlan.Cells.size() && APlan.Cells[ACellPos]->Row() == ARow) {
            colFirst = APlan.Cells[ACellPos]->Col();
            size_t p = ACellPos;
            while (p < APlan.Cells.size() && APlan.Cells[p]->Row() == ARow)
                ++p;
            colLast = quint16(APlan.Cells[p - 1]->Col() + 1);
        }
        const auto it = ARowObjects.find(ARow);
        BiffBody row;
        row.w(quint16(ARow)).w(colFirst).w(colLast);
        if (it == ARowObjects.end()) {
            row.w(255).w(0).w(0).w(0x0100).w(0);
        } else {
            const TRow* r = it->second;
            const int twips = qBound(0, int(std::lround(r->Height() * 20)), 8190);
            const quint16 flags = quint16(0x0180 | (r->SizeChanged() ? 0x40 : 0) | (r->OutlineLevel() & 0x07)
                                          | (r->Hidden() ? 0x20 : 0));
            row.w(quint16(twips)).w(0).w(0).w(flags).w(quint16(FileXF(r->XFTableIndex())));
        }
        Record(rnROW, row);
    }

    void WriteCell(const SheetPlan& APlan, size_t APos)
    {
        const TCell* cell = APlan.Cells[APos];
        const int xf = FileXF(cell->XFTableIndex());
        const QVariant& v = cell->Value();
        const QString formula = formulaOf(cell);
        if (!formula.isEmpty()) {
            BiffBody body;
            body.w(cell->Row()).w(cell->Col()).w(quint16(xf));
            FFormulaParser.SetSheetIndex(quint16(APlan.Sheet->Index()));
            const QByteArray tokens = FFormulaParser.Parse(formula);
            // A formula of blanks only has no tokens: the cell keeps its value.
            if (!tokens.isEmpty()) {
                WriteFormula(body, v, formula, tokens);
                Progress(FProgressRate + FProgressForOneCell);
                return;
            }
        }
        // The record goes straight into the stream: header, row, column, XF, then the value's bytes.
        char record[4 + 6 + 8];
        qint64 valueSize = 0;
        quint16 number = 0;
        char* value = record + 10;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: number = rnBLANK; break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Float:
        case QMetaType::Double: {
            double d = 0;
            if (fileNumber(v.toDouble(), d)) {
                number = rnNUMBER;
                qToLittleEndian(d, value);
                valueSize = 8;
            } else {
                number = rnBOOLERR;
                value[0] = char(kNumError);
                value[1] = 1;
                valueSize = 2;
            }
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            number = rnNUMBER;
            qToLittleEndian(XLSDateSerial(v), value);
            valueSize = 8;
            break;
        case QMetaType::Bool:
            number = rnBOOLERR;
            value[0] = char(v.toBool() ? 1 : 0);
            value[1] = 0;
            valueSize = 2;
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            number = rnLABELSST;
            qToLittleEndian(quint32(APlan.SstIndex[APos]), value);
            valueSize = 4;
            break;
        default: break;
        }
        if (number != 0) {
            qToLittleEndian(number, record);
            qToLittleEndian(quint16(6 + valueSize), record + 2);
            qToLittleEndian(quint16(cell->Row()), record + 4);
            qToLittleEndian(quint16(cell->Col()), record + 6);
            qToLittleEndian(quint16(xf), record + 8);
            Append(record, 10 + valueSize);
        }
        Progress(FProgressRate + FProgressForOneCell);
    }

    // FORMULA with the value as its cached result, then STRING for a text result.
    void WriteFormula(BiffBody& ABody, const QVariant& AValue, const QString& AFormula, const QByteArray& ATokens)
    {
        QString text;
        switch (AValue.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: ABody.b(3).zeros(5).w(0xFFFF); break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            text = AValue.typeId() == QMetaType::QString ? AValue.toString()
                                                         : rtl::fromCodePage(XLSCodePage(), AValue.toByteArray());
            ABody.b(text.isEmpty() ? 3 : 0).zeros(5).w(0xFFFF);
            break;
        case QMetaType::Bool: ABody.b(1).b(0).b(AValue.toBool() ? 1 : 0).zeros(3).w(0xFFFF); break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: ABody.f(XLSDateSerial(AValue)); break;
        default: {
            double d = 0;
            if (!AValue.canConvert<double>() || AValue.typeId() >= QMetaType::User)
                ABody.zeros(8);
            else if (fileNumber(AValue.toDouble(), d))
                ABody.f(d);
            else
                ABody.b(2).b(0).b(kNumError).zeros(3).w(0xFFFF);
            break;
        }
        }
        ABody.w(0x0002).d(0).w(quint16(ATokens.size())).bytes(ATokens);
        if (ABody.data().size() > kMaxRecordBody)
            throw EXLSError::CreateWithText(EXLS_BADFORMULA, AFormula);
        Record(rnFORMULA, ABody);
        if (text.isEmpty())
            return;
        // A long result goes on in CONTINUE records, each starting with the high-byte flag and none ending
        // between the two halves of a pair; a result longer than a cell holds is cut.
        const QByteArray chars = WideToBytes(XLSCellText(text));
        const int count = int(chars.size() / 2);
        int n = XLSCharsThatFit(chars, 0, 2, count, (kMaxRecordBody - 3) / 2);
        Record(rnSTRING, BiffBody().w(quint16(count)).b(1).bytes(chars.left(qint64(n) * 2)));
        for (int at = n; at < count; at += n) {
            n = XLSCharsThatFit(chars, qint64(at) * 2, 2, count - at, (kMaxRecordBody - 1) / 2);
            Record(rnCONTINUE, BiffBody().b(1).bytes(chars.mid(qint64(at) * 2, qint64(n) * 2)));
        }
    }

    void WriteValidations(TSheet* ASheet)
    {
        TCellValidations* validations = ASheet->CellValidations();
        if (validations->Count() == 0)
            return;
        FFormulaParser.SetSheetIndex(quint16(ASheet->Index()));
        Record(rnDVAL, BiffBody().w(4).d(0).d(0).d(0xFFFFFFFF).d(quint32(validations->Count())));
        for (int i = 0; i < validations->Count(); ++i)
            Record(rnDV, CompileValidation(*validations->Items(i), FFormulaParser));
    }

    void WritePageSetup(TSheet* ASheet)
    {
        TPageSetup* ps = ASheet->PageSetup();
        TCellCoords* breaks = ASheet->PageBreaks();
        BiffBody horizontal, vertical;
        horizontal.w(quint16(breaks->ItemsCount()));
        vertical.w(quint16(breaks->ItemsCount()));
        for (int i = 0; i < breaks->ItemsCount(); ++i) {
            const quint32 item = breaks->Items(i);
            horizontal.w(quint16(item & 0xFFFF)).w(0).w(255);
            vertical.w(quint16((item >> 16) & 0xFF)).w(0).w(0xFFFF);
        }
        Record(rnHORIZONTALPAGEBREAKS, horizontal);
        Record(rnVERTICALPAGEBREAKS, vertical);
        quint16 options = 0;
        if (ps->PrintPagesOrder == xlOverDown)
            options |= 0x01;
        if (ps->Orientation == xlPortrait)
            options |= 0x02;
        if (ps->BlackAndWhite)
            options |= 0x08;
        if (ps->Draft)
            options |= 0x10;
        if (ps->StartPageNum != 0xFFFF)
            options |= 0x80;
        Record(rnSETUP, BiffBody()
                            .w(ps->PaperSize)
                            .w(ps->Scale)
                            .w(ps->StartPageNum)
                            .w(ps->Zoom ? 1 : ps->FitPagesWidth)
                            .w(ps->Zoom ? 1 : ps->FitPagesHeight)
                            .w(options)
                            .w(0)
                            .w(0)
                            .f(ps->HeaderMargin)
                            .f(ps->FooterMargin)
                            .w(0));
        Record(rnWSBOOL, BiffBody().w(quint16((ps->RowGroupAtTop ? 0 : 0x40) | (ps->ColumnGroupAtLeft ? 0 : 0x80)
                                              | (ps->Zoom ? 0x0400 : 0x0500))));
        Record(rnPRINTHEADERS, BiffBody().w(ps->PrintRowColLabels ? 1 : 0));
        Record(rnPRINTGRIDLINES, BiffBody().w(ps->PrintGrid ? 1 : 0));
        int rowLevel = 0, colLevel = 0;
        for (int i = 0; i < ASheet->Rows()->Count(); ++i)
            rowLevel = qMax(rowLevel, int(ASheet->Rows()->RowCol(i)->OutlineLevel()));
        for (int i = 0; i < ASheet->Columns()->Count(); ++i)
            colLevel = qMax(colLevel, int(ASheet->Columns()->RowCol(i)->OutlineLevel()));
        Record(rnGUTS, BiffBody()
                           .w(quint16(rowLevel * 29))
                           .w(quint16(colLevel * 29))
                           .w(quint16(rowLevel ? rowLevel + 1 : 0))
                           .w(quint16(colLevel ? colLevel + 1 : 0)));
        Record(rnTOPMARGIN, BiffBody().f(ps->TopMargin));
        Record(rnBOTTOMMARGIN, BiffBody().f(ps->BottomMargin));
        Record(rnLEFTMARGIN, BiffBody().f(ps->LeftMargin));
        Record(rnRIGHTMARGIN, BiffBody().f(ps->RightMargin));
        Record(rnHCENTER, BiffBody().w(ps->CenterHorizontally ? 1 : 0));
        Record(rnVCENTER, BiffBody().w(ps->CenterVertically ? 1 : 0));
        for (const auto& [number, text] : {std::pair{rnHEADER, HeaderText(ps->HeaderTextLeft, ps->HeaderText, ps->HeaderTextRight)},
                                           std::pair{rnFOOTER, HeaderText(ps->FooterTextLeft, ps->FooterText, ps->FooterTextRight)}})
            if (!text.isEmpty())
                Record(number, BiffBody().w(quint16(text.size())).b(1).bytes(WideToBytes(text)));
    }

    void WriteWindow(TSheet* ASheet)
    {
        const TSheetWindowOptions& wo = ASheet->WindowOptions;
        const bool frozen = wo.FreezePoint.Row != 0 || wo.FreezePoint.Column != 0;
        quint16 flags = 0x04A0;
        if (wo.DisplayGrids)
            flags |= 0x0002;
        if (wo.DisplayRowColHeaders)
            flags |= 0x0004;
        if (wo.DisplayZero)
            flags |= 0x0010;
        if (wo.DisplayRightToLeft)
            flags |= 0x0040;
        if (frozen)
            flags |= 0x0108;
        if (ASheet->Selected)
            flags |= 0x0200;
        if (wo.PageBreakPreview)
            flags |= 0x0800;
        Record(rnWINDOW2, BiffBody().w(flags).w(0).w(0).d(0).w(0).w(0).d(0));
        const int zoom = qBound(10, int(wo.ZoomPercent), 255);
        if (zoom != 100)
            Record(rnSCL, BiffBody().w(quint16(zoom)).w(100));
        if (frozen) {
            const int pane = wo.FreezePoint.Column == 0 ? 2 : wo.FreezePoint.Row == 0 ? 1 : 0;
            Record(rnPANE, BiffBody()
                               .w(wo.FreezePoint.Column)
                               .w(wo.FreezePoint.Row)
                               .w(wo.FreezePoint.Row)
                               .w(wo.FreezePoint.Column)
                               .w(quint16(pane)));
        }
    }

    void WriteHyperlink(const TRangeRect& ARect, const QString& ALink, TCellHyperlinkType AType)
    {
        const QByteArray body = BuildHyperlinkData(ALink, AType);
        if (!body.isEmpty())
            Record(rnHLINK, BiffBody().w(ARect.RowFrom).w(ARect.RowTo).w(ARect.ColumnFrom).w(ARect.ColumnTo).bytes(body));
    }

    void WriteMerged(TSheet* ASheet)
    {
        const std::vector<TRangeRect> rects = ASheet->MergedRects();
        for (size_t first = 0; first < rects.size(); first += 1024) {
            const size_t count = qMin<size_t>(1024, rects.size() - first);
            BiffBody body;
            body.w(quint16(count));
            for (size_t i = first; i < first + count; ++i)
                body.w(rects[i].RowFrom).w(rects[i].RowTo).w(rects[i].ColumnFrom).w(rects[i].ColumnTo);
            Record(rnMERGEDCELLS, body);
        }
    }

    TXLSFile* FFile;
    TWorkbook* FWbk;
    const TProgressEvent& FProgress;
    TXLSLinkTable* FLinkTable;
    TXLSFormulaParser FFormulaParser;
    QByteArray FOut;
    std::vector<SheetPlan> FPlans;
    std::vector<SstEntry> FSst;
    std::vector<qint64> FSheetOffsets;
    std::map<int, int> FFontFile;
    std::vector<TFontData> FFontRecords;
    std::map<int, int> FXFFile;
    std::vector<int> FXFOrder;
    int FDefaultXF = 0;
    int FDefaultXFCount = kDefaultXFCount;
    bool FFromFile = false;
    qint64 FCellCount = 0;
    double FProgressRate = 0;
    double FProgressForOneCell = 0;
    const TFilePass* FFilePass;
    std::unique_ptr<TMSOData> FMSOData;
};

// The workbook stream encrypted record by record: record headers, BOF, FILEPASS, INTERFACEHDR and
// BOUNDSHEET's stream position stay plain, every other body from the record after INTERFACEHDR on is
// encrypted; the length becomes a multiple of 1024, zero bytes after the last record. Readers that walk the
// stream by record headers up to its end need that tail in whole headers: when the records end off a 4-byte
// boundary, a record of number 0 (where readers stop) with 1 to 3 body bytes comes first.
QByteArray encryptWorkbookStream(const QByteArray& AStream, const TMD5Digest& ADigest)
{
    TCFileStream target(QByteArrayLiteral("Workbook"));
    TBIFFStream biff(&target);
    TBIFFRecord* rec = biff.BIFFRecord();
    bool encrypting = false;
    int previous = -1;
    qint64 at = 0;
    while (at + 4 <= AStream.size()) {
        const quint16 number = qFromLittleEndian<quint16>(AStream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(AStream.constData() + at + 2);
        if (number == 0 || at + 4 + size > AStream.size())
            break;
        rec->RecNum = number;
        rec->Data.SetData(AStream.mid(at + 4, size));
        biff.WriteBIFFRecord();
        if (previous == rnFILEPASS && !encrypting) {
            biff.SetBIFF8EncryptionForWrite(ADigest);
            encrypting = true;
        }
        previous = number;
        at += 4 + size;
    }
    if (at % 4 != 0) {
        rec->RecNum = 0;
        rec->Data.SetData(QByteArray(4 - at % 4, '\0'));
        biff.WriteBIFFRecord();
    }
    biff.WriteBIFFRecordFinal();
    return target.Data();
}

} // namespace

double XLSDateSerial(const QVariant& AValue)
{
    static const QDate base(1899, 12, 30);
    double days = 0;
    switch (AValue.typeId()) {
    case QMetaType::QDate: days = double(base.daysTo(AValue.toDate())); break;
    case QMetaType::QTime: days = AValue.toTime().msecsSinceStartOfDay() / 86400000.0; break;
    case QMetaType::QDateTime: {
        const QDateTime dt = AValue.toDateTime();
        days = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        break;
    }
    default: days = AValue.toDouble(); break;
    }
    // The 1900 system counts a 29 February 1900, so serials below 1 March 1900 are one lower.
    if (days >= 61 || (days >= 0 && days < 1))
        return days;
    return days - 1;
}

QByteArray TXLSWriter::BuildWorkbookStream()
{
    WorkbookStreamWriter writer(FXLSFile, OnProgress, nullptr);
    return writer.Write();
}

QByteArray TXLSWriter::BuildCompoundFile(const QString& APassword)
{
    std::unique_ptr<TFilePass> pass;
    if (!APassword.isEmpty())
        pass = std::make_unique<TFilePass>(MakeFilePass(APassword));
    WorkbookStreamWriter writer(FXLSFile, OnProgress, pass.get());
    QByteArray stream = writer.Write();
    if (pass)
        stream = encryptWorkbookStream(stream, pass->Digest);
    else if (stream.size() % 512 != 0)
        stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    TCFile file(cfCreateNewInMemory, QString());
    file.Root()->AddNewStream(QByteArrayLiteral("Workbook"))->SetData(stream);
    return file.Bytes();
}

void TXLSWriter::SaveAs(const QString& AFileName)
{
    SaveAsProtected(AFileName, FXLSFile->Workbook()->IsProtected() ? DefaultFilePassword() : QString());
}

void TXLSWriter::SaveAsProtected(const QString& AFileName, const QString& APassword)
{
    SaveCompoundFileBytes(AFileName, BuildCompoundFile(APassword));
}

void TXLSWriter::SaveToStream(QIODevice& AStream)
{
    SaveToStreamProtected(AStream, QString());
}

void TXLSWriter::SaveToStreamProtected(QIODevice& AStream, const QString& APassword)
{
    const QByteArray bytes = BuildCompoundFile(APassword);
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TXLSFile::SaveAs(const QString& AFileName)
{
    SaveAsProtected(AFileName, QString());
}

void TXLSFile::SaveToStream(QIODevice& AStream)
{
    SaveToStreamProtected(AStream, QString());
}

void TXLSFile::SaveAsProtected(const QString& AFileName, const QString& APassword)
{
    TXLSWriter writer(this);
    writer.OnProgress = OnProgress;
    if (APassword.isEmpty())
        writer.SaveAs(AFileName);
    else
        writer.SaveAsProtected(AFileName, APassword);
}

void TXLSFile::SaveToStreamProtected(QIODevice& AStream, const QString& APassword)
{
    TXLSWriter writer(this);
    writer.OnProgress = OnProgress;
    if (APassword.isEmpty())
        writer.SaveToStream(AStream);
    else
        writer.SaveToStreamProtected(AStream, APassword);
}
