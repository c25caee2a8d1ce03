#include "XLSReader.h"

#include "BIFFStream.h"
#include "CFile.h"
#include "MSOData.h"
#include "XLSFormulaTokens.h"
#include "XLSHyperlinks.h"
#include "XLSStrings.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// The reader's way to the cell store's reservation.
struct TCellsReservation {
    static void Reserve(TCells& ACells, int ACount) { ACells.Reserve(ACount); }
};

namespace {

// The error value #NUM!, read as NaN: the number the writer writes as that error.
constexpr quint8 kNumErrorCode = 0x24;

// Record numbers the reader handles.
enum : quint16 {
    rdFORMULA = 0x0006,
    rdEOF = 0x000A,
    rdPASSWORD = 0x0013,
    rdHEADER = 0x0014,
    rdFOOTER = 0x0015,
    rdEXTERNSHEET = 0x0017,
    rdNAME = 0x0018,
    rdNOTE = 0x001C,
    rdDATEMODE = 0x0022,
    rdEXTERNNAME = 0x0023,
    rdLEFTMARGIN = 0x0026,
    rdRIGHTMARGIN = 0x0027,
    rdTOPMARGIN = 0x0028,
    rdBOTTOMMARGIN = 0x0029,
    rdPRINTHEADERS = 0x002A,
    rdPRINTGRIDLINES = 0x002B,
    rdFILEPASS = 0x002F,
    rdFONT = 0x0031,
    rdCONTINUE = 0x003C,
    rdPANE = 0x0041,
    rdOBJ = 0x005D,
    rdCOLINFO = 0x007D,
    rdWSBOOL = 0x0081,
    rdHCENTER = 0x0083,
    rdVCENTER = 0x0084,
    rdBOUNDSHEET = 0x0085,
    rdPALETTE = 0x0092,
    rdSCL = 0x00A0,
    rdSETUP = 0x00A1,
    rdMULRK = 0x00BD,
    rdMULBLANK = 0x00BE,
    rdXF = 0x00E0,
    rdMERGEDCELLS = 0x00E5,
    rdMSODRAWINGGROUP = 0x00EB,
    rdMSODRAWING = 0x00EC,
    rdSST = 0x00FC,
    rdLABELSST = 0x00FD,
    rdSUPBOOK = 0x01AE,
    rdTXO = 0x01B6,
    rdHLINK = 0x01B8,
    rdDV = 0x01BE,
    rdDIMENSIONS = 0x0200,
    rdBLANK = 0x0201,
    rdNUMBER = 0x0203,
    rdLABEL = 0x0204,
    rdBOOLERR = 0x0205,
    rdSTRING = 0x0207,
    rdROW = 0x0208,
    rdWINDOW2 = 0x023E,
    rdRK = 0x027E,
    rdFORMAT = 0x041E,
    rdSHRFMLA = 0x04BC,
    rdBOF = 0x0809,
    rdFEATHEADR = 0x0867,
};

// Record bodies that go on in CONTINUE records, read as one: a text whose characters reach into the next
// part starts that part with a new flags byte (bit 0: UTF-16); everything else runs on.
class ContinuedParts {
public:
    void Add(const QByteArray& APart) { FParts.push_back(APart); }

    bool ReadBytes(char* AOut, qint64 ASize)
    {
        while (ASize > 0) {
            if (!NextPartIfDone())
                return false;
            const QByteArray& part = FParts[FPart];
            const qint64 n = qMin<qint64>(ASize, part.size() - FPos);
            std::copy_n(part.constData() + FPos, n, AOut);
            AOut += n;
            ASize -= n;
            FPos += n;
        }
        return true;
    }
    bool ReadByte(quint8& B) { return ReadBytes(reinterpret_cast<char*>(&B), 1); }
    bool ReadWord(quint16& W)
    {
        char b[2];
        if (!ReadBytes(b, 2))
            return false;
        W = qFromLittleEndian<quint16>(b);
        return true;
    }
    bool ReadDWord(quint32& D)
    {
        char b[4];
        if (!ReadBytes(b, 4))
            return false;
        D = qFromLittleEndian<quint32>(b);
        return true;
    }
    bool Skip(qint64 ASize)
    {
        while (ASize > 0) {
            if (!NextPartIfDone())
                return false;
            const qint64 n = qMin<qint64>(ASize, FParts[FPart].size() - FPos);
            FPos += n;
            ASize -= n;
        }
        return true;
    }
    // ACount characters, 8-bit (each byte its own code point) or UTF-16 as the flags say, switching at each
    // part that the characters reach into.
    bool ReadChars(int ACount, bool AWide, QString& AText)
    {
        AText.clear();
        AText.reserve(ACount);
        while (ACount > 0) {
            if (FPart < FParts.size() && FPos >= FParts[FPart].size()) {
                if (FPart + 1 >= FParts.size())
                    return false;
                ++FPart;
                FPos = 0;
                quint8 flags = 0;
                if (!ReadByte(flags))
                    return false;
                AWide = flags & 1;
            }
            if (FPart >= FParts.size())
                return false;
            const QByteArray& part = FParts[FPart];
            const int size = AWide ? 2 : 1;
            const qint64 n = qMin<qint64>(ACount, (part.size() - FPos) / size);
            if (n == 0)
                return false;
            const char* from = part.constData() + FPos;
            if (AWide)
                for (qint64 i = 0; i < n; ++i)
                    AText.append(QChar(qFromLittleEndian<quint16>(from + 2 * i)));
            else
                AText.append(QString::fromLatin1(from, n));
            FPos += n * size;
            ACount -= int(n);
        }
        return true;
    }

private:
    // Moves to the next part when the current one is used up; false when nothing is left.
    bool NextPartIfDone()
    {
        while (FPart < FParts.size() && FPos >= FParts[FPart].size()) {
            ++FPart;
            FPos = 0;
        }
        return FPart < FParts.size();
    }
    std::vector<QByteArray> FParts;
    size_t FPart = 0;
    qint64 FPos = 0;
};

struct SstItem {
    QString Text;
    QString RichFormat;
};

struct PendingFormula {
    int Sheet = 0;
    quint16 Row = 0;
    quint16 Column = 0;
    int Entry = 0;
};

QString headerSection(const QString& AText, const QString& ACode, const QString& AOther1, const QString& AOther2)
{
    const int at = AText.indexOf(ACode);
    if (at < 0)
        return QString();
    const int start = at + 2;
    int end = int(AText.size());
    for (const QString& other : {AOther1, AOther2}) {
        const int o = AText.indexOf(other, start);
        if (o >= 0)
            end = qMin(end, o);
    }
    return AText.mid(start, end - start);
}

class WorkbookRecordReader {
public:
    WorkbookRecordReader(TXLSFile* AFile, TCFileStream* AStream, const QString& APassword,
                         const TReaderOptions& AOptions, const TProgressEvent& AProgress)
        : FWbk(AFile->Workbook()), FOptions(AOptions), FPassword(APassword), FProgress(AProgress),
          FStream(AStream), FRec(FStream.BIFFRecord())
    {
    }

    void Run()
    {
        FWbk->SetProcessingState(psReading);
        FStream.Reset();
        bool first = true;
        while (NextRecord()) {
            if (first)
                CheckFirstRecord();
            first = false;
            Dispatch();
        }
        if (FStream.Truncated() || FBOFEOFCounter != 0 || first)
            throw EXLSError::CreateWithText(EXLS_NOTENOUGHBUFFER,
                                            QStringLiteral("The workbook stream ends at offset %1 inside a record or substream.")
                                                .arg(FStream.RecordOffset()));
        FWbk->SetProcessingState(psDataFromFile);
        NamesToRanges();
        DecodeFormulas();
        if (FOptions.ReadDrawings)
            Drawings();
        FWbk->XFTable()->UpdateDefaultIndex();
        FWbk->LinkTable()->ClearLocalDocumentData();
    }

private:
    // ------------------------------------------------------------ the record loop

    bool NextRecord()
    {
        if (FHaveRecord && !FProcessed) {
            // A look-ahead left this record; it is handed out once more.
            if (++FFetchCount > 1)
                throw Exception(QStringLiteral("Error: BIFF record can not be processed"));
            return true;
        }
        return ReadNext();
    }

    bool ReadNext()
    {
        FFetchCount = 0;
        FHaveRecord = !FEnded && FStream.ReadBIFFRecord();
        FEnded = !FHaveRecord;
        FProcessed = !FHaveRecord;
        if (FHaveRecord && FProgress) {
            const qint64 size = FStream.Size();
            FProgress(size > 0 ? qBound(0.0, double(FStream.Position()) / double(size), 1.0) : 1.0);
        }
        return FHaveRecord;
    }

    // Marks the current record handled and reads the next; true when that one is a CONTINUE (or AOther).
    bool LookAheadIsContinue(quint16 AOther = rdCONTINUE)
    {
        FProcessed = true;
        return ReadNext() && (FRec->RecNum == rdCONTINUE || FRec->RecNum == AOther);
    }

    void CheckFirstRecord()
    {
        quint16 version = 0;
        if (FRec->RecNum != rdBOF || !FRec->Data.ReadWord(version) || version != 0x0600)
            throw EXLSError::CreateFmt(EXLS_STREAMNOTFOUND, {QStringLiteral("Workbook")});
        FRec->Data.SetPosition(0);
    }

    [[noreturn]] void Malformed() const
    {
        throw EXLSError::CreateWithText(EXLS_NOTENOUGHBUFFER, QStringLiteral("Record 0x%1 at offset %2.")
                                                                   .arg(FRecNum, 4, 16, QChar(u'0'))
                                                                   .arg(FRecOffset));
    }

    void Need(bool AOk) const
    {
        if (!AOk)
            Malformed();
    }

    quint8 B()
    {
        quint8 v = 0;
        Need(FRec->Data.ReadByte(v));
        return v;
    }
    quint16 W()
    {
        quint16 v = 0;
        Need(FRec->Data.ReadWord(v));
        return v;
    }
    quint32 D()
    {
        quint32 v = 0;
        Need(FRec->Data.ReadDWord(v));
        return v;
    }
    double F()
    {
        char b[8];
        Need(FRec->Data.ReadBytes(b, 8));
        return qFromLittleEndian<double>(b);
    }
    void Skip(qint64 ASize)
    {
        Need(FRec->Data.ReadableSize() >= ASize);
        FRec->Data.SkipBytes(ASize);
    }
    qint64 Left() const { return FRec->Data.ReadableSize(); }
    // ACount characters of the body, 8-bit (each byte its own code point) or UTF-16.
    QString Chars(int ACount, bool AWide)
    {
        QByteArray bytes;
        Need(FRec->Data.ReadString(bytes, qint64(ACount) * (AWide ? 2 : 1)));
        return AWide ? BytesToWide(bytes) : QString::fromLatin1(bytes);
    }
    // Count (byte or word), flags byte, characters.
    QString ShortString()
    {
        const int count = B();
        return Chars(count, B() & 1);
    }
    QString LongString()
    {
        const int count = W();
        return Chars(count, B() & 1);
    }

    void Dispatch()
    {
        FProcessed = true;
        FRecNum = FRec->RecNum;
        FRecOffset = FStream.RecordOffset();
        switch (FRec->RecNum) {
        case rdBOF: ++FBOFEOFCounter; break;
        case rdEOF: EndOfSubstream(); break;
        case rdFILEPASS: FilePass(); break;
        case rdDATEMODE: F1904 = W() == 1; break;
        case rdFONT: Font(); break;
        case rdFORMAT: Format(); break;
        case rdXF: XF(); break;
        case rdPALETTE: Palette(); break;
        case rdBOUNDSHEET: BoundSheet(); break;
        case rdSUPBOOK: Supbook(); break;
        case rdEXTERNNAME: FWbk->LinkTable()->AddExternname(FRec->Data.Data()); break;
        case rdEXTERNSHEET: FWbk->LinkTable()->AddExternsheet(JoinedBody()); break;
        case rdNAME: FWbk->LinkTable()->AddName(JoinedBody()); break;
        case rdSST: Sst(); break;
        case rdNUMBER: Number(); break;
        case rdRK: Rk(); break;
        case rdMULRK: MulRk(); break;
        case rdLABEL: Label(); break;
        case rdLABELSST: LabelSst(); break;
        case rdBOOLERR: BoolErr(); break;
        case rdBLANK: Blank(); break;
        case rdMULBLANK: MulBlank(); break;
        case rdFORMULA: Formula(); break;
        case rdSTRING: StringResult(); break;
        case rdSHRFMLA:
            if (FOptions.ReadFormulas)
                Parser().SharedFormulas()->AddSharedFormula(quint16(FCurrentSheetIndex), FRec->Data.Data());
            break;
        case rdPASSWORD: Password(); break;
        case rdHEADER:
        case rdFOOTER: HeaderFooter(); break;
        case rdLEFTMARGIN: CurrentSheet()->PageSetup()->LeftMargin = F(); break;
        case rdRIGHTMARGIN: CurrentSheet()->PageSetup()->RightMargin = F(); break;
        case rdTOPMARGIN: CurrentSheet()->PageSetup()->TopMargin = F(); break;
        case rdBOTTOMMARGIN: CurrentSheet()->PageSetup()->BottomMargin = F(); break;
        case rdPRINTHEADERS: CurrentSheet()->PageSetup()->PrintRowColLabels = W() == 1; break;
        case rdPRINTGRIDLINES: CurrentSheet()->PageSetup()->PrintGrid = W() == 1; break;
        case rdHCENTER: CurrentSheet()->PageSetup()->CenterHorizontally = W() == 1; break;
        case rdVCENTER: CurrentSheet()->PageSetup()->CenterVertically = W() == 1; break;
        case rdSETUP: Setup(); break;
        case rdWSBOOL: WsBool(); break;
        case rdPANE: Pane(); break;
        case rdSCL: Scl(); break;
        case rdWINDOW2: Window2(); break;
        case rdFEATHEADR: FeatHeadr(); break;
        case rdROW: Row(); break;
        case rdDIMENSIONS: Dimensions(); break;
        case rdCOLINFO: ColInfo(); break;
        case rdMERGEDCELLS: MergedCells(); break;
        case rdHLINK: Hyperlink(); break;
        case rdDV: Validation(); break;
        // Pictures and comments: without ReadDrawings their records are only taken off the stream.
        case rdMSODRAWINGGROUP:
            if (FOptions.ReadDrawings)
                DrawingGroup();
            break;
        case rdMSODRAWING:
            if (FOptions.ReadDrawings)
                FMSOData.AddMSODrawingData(FRec->Data, FCurrentSheetIndex);
            break;
        case rdOBJ:
            if (FOptions.ReadDrawings)
                DrawingObject();
            break;
        case rdTXO:
            if (FOptions.ReadDrawings)
                TextObject();
            break;
        case rdNOTE:
            if (FOptions.ReadDrawings)
                FMSOData.AddCommentData(FRec->Data, FCurrentSheetIndex);
            break;
        default: break;
        }
    }

    // ------------------------------------------------------------ substreams and globals

    void EndOfSubstream()
    {
        if (--FBOFEOFCounter < 0)
            Malformed();
        if (FBOFEOFCounter != 0)
            return;
        // A string result does not reach into the next substream.
        FRow = FColumn = FXFIndex = -1;
        if (!FGlobalSubstreamRead)
            FGlobalSubstreamRead = true;
        else
            ++FCurrentSheetIndex;
    }

    TSheet* CurrentSheet()
    {
        if (FCurrentSheetIndex >= FWbk->Sheets()->Count())
            Malformed();
        return FWbk->Sheets()->Items(FCurrentSheetIndex);
    }

    TPtgParser& Parser()
    {
        if (!FPtgParser)
            FPtgParser = std::make_unique<TPtgParser>(FWbk->LinkTable());
        return *FPtgParser;
    }

    void FilePass()
    {
        const quint16 type = W();
        if (type != 1)
            throw Exception(QStringLiteral("Error: data is protected, and this encryption type not supported."));
        Skip(2);
        if (W() != 1)
            throw Exception(QStringLiteral("Error: strong encryption not supported."));
        QByteArray salt, verifier, hash;
        Need(FRec->Data.ReadString(salt, 16) && FRec->Data.ReadString(verifier, 16) && FRec->Data.ReadString(hash, 16));
        TMD5Digest digest;
        if (!VerifyFilePassword(FPassword, salt, verifier, hash, digest)
            && !VerifyFilePassword(DefaultFilePassword(), salt, verifier, hash, digest))
            throw Exception(QStringLiteral("Error: file is protected, and password is invalid!"));
        FStream.SetBIFF8Encryption(digest);
    }

    void Font()
    {
        TVirtualFontTable* fonts = FWbk->FontTable();
        if (!FFontRecordsExist) {
            fonts->Clear();
            FFontRecordsExist = true;
        }
        TFontData data;
        Need(ReadFontRecord(FRec->Data.Data(), data));
        *fonts->ClearBuffer() = data;
        fonts->SaveChangedBufferWithDuplicates();
    }

    void Format()
    {
        const quint16 ifmt = W();
        const QString text = LongString();
        FWbk->FormatStrings()->AddFormatAndIfmt(text, ifmt);
        FXFIsDate.clear();
    }

    void XF()
    {
        TVirtualXFTable* xfs = FWbk->XFTable();
        if (!FXFRecordsExist) {
            xfs->Clear();
            FXFRecordsExist = true;
        }
        TXFData data;
        Need(ReadXFRecord(FRec->Data.Data(), data));
        if (data.FontIndex > 3)
            --data.FontIndex;
        // A font the table lacks is the default font (FONT records come before the formats that name them).
        if (data.FontIndex >= FWbk->FontTable()->Count())
            data.FontIndex = 0;
        data.FormatIndex = quint16(qMax(0, FWbk->FormatStrings()->IndexOfIfmt(data.FormatIndex)));
        *xfs->ClearBuffer() = data;
        xfs->SaveChangedBufferWithDuplicates();
        FCacheXFIndex = -1;
        FXFIsDate.clear();
    }

    // The file's colours become the library-wide defaults and this workbook's palette.
    void Palette()
    {
        const int stated = W();
        const int count = qMin<int>(qMin(stated, 56), int(Left() / 4));
        for (int i = 0; i < count; ++i)
            SetDefaultPaletteColor(i + 1, qint32(D() & 0x00FFFFFF));
        FWbk->Palette()->SetDefault();
    }

    void BoundSheet()
    {
        D();
        const quint8 visibility = B();
        B();
        const QString name = ShortString();
        TSheet* sheet = FWbk->Sheets()->AddFromFile(name);
        // Hidden (1) and very hidden (2) sheets alike are not visible.
        sheet->Visible = (visibility & 0x03) == 0;
        FWbk->LinkTable()->LocalDocument()->AddSheetName(name);
    }

    // The body with those of the CONTINUE (or AOther) records right after it, as they stand.
    QByteArray JoinedBody(quint16 AOther = rdCONTINUE)
    {
        QByteArray joined = FRec->Data.Data();
        while (LookAheadIsContinue(AOther))
            joined += FRec->Data.Data();
        return joined;
    }

    // A SUPBOOK goes on in CONTINUE records when its texts (the document's name, then its sheets' names) pass
    // a record; a text whose characters reach into the next part goes on there after a new flags byte. The link
    // table gets one body with every text whole.
    void Supbook()
    {
        const QByteArray first = FRec->Data.Data();
        ContinuedParts parts;
        parts.Add(first);
        bool continued = false;
        while (LookAheadIsContinue()) {
            parts.Add(FRec->Data.Data());
            continued = true;
        }
        if (!continued) {
            FWbk->LinkTable()->AddSupbook(first);
            return;
        }
        QByteArray body(2, '\0');
        quint16 sheets = 0, count = 0;
        quint8 flags = 0;
        Need(parts.ReadWord(sheets));
        qToLittleEndian(sheets, body.data());
        QString text;
        while (parts.ReadWord(count) && parts.ReadByte(flags) && parts.ReadChars(count, flags & 1, text)) {
            bool narrow = !(flags & 1);
            for (qsizetype i = 0; i < text.size() && narrow; ++i)
                narrow = text[i].unicode() < 0x100;
            body.append(char(count & 0xFF)).append(char(count >> 8)).append(char(narrow ? 0 : 1));
            body.append(narrow ? text.toLatin1() : WideToBytes(text));
        }
        FWbk->LinkTable()->AddSupbook(body);
    }

    void Sst()
    {
        Skip(8);
        ContinuedParts parts;
        parts.Add(FRec->Data.Data().mid(8));
        while (LookAheadIsContinue())
            parts.Add(FRec->Data.Data());
        const TVirtualFontTable& fonts = *FWbk->FontTable();
        for (;;) {
            quint16 count = 0;
            if (!parts.ReadWord(count))
                break;
            quint8 flags = 0;
            quint16 runCount = 0;
            quint32 phonetic = 0;
            Need(parts.ReadByte(flags));
            if (flags & 0x08)
                Need(parts.ReadWord(runCount));
            if (flags & 0x04)
                Need(parts.ReadDWord(phonetic));
            SstItem item;
            Need(parts.ReadChars(count, flags & 1, item.Text));
            std::vector<std::pair<int, int>> runs(runCount);
            for (auto& [first, font] : runs) {
                quint16 f = 0, n = 0;
                Need(parts.ReadWord(f) && parts.ReadWord(n));
                first = f;
                font = n > 3 ? n - 1 : n;
            }
            for (size_t r = 0; r < runs.size(); ++r) {
                const int first = runs[r].first;
                const int end = qMin<int>(r + 1 < runs.size() ? runs[r + 1].first : count, count);
                if (runs[r].second != 0 && end > first)
                    item.RichFormat += FontToRichFormat(first + 1, end, runs[r].second, fonts);
            }
            Need(parts.Skip(phonetic));
            FSST.push_back(std::move(item));
        }
    }

    // ------------------------------------------------------------ cells

    TCell* CellAt(quint16 ARow, quint16 AColumn)
    {
        if (AColumn > 255)
            Malformed();
        return CurrentSheet()->Cells()->Item(ARow, AColumn);
    }

    QString KindOfXF(int AXF)
    {
        if (AXF != FCacheXFIndex) {
            const TXFData xf = FWbk->XFTable()->XFData(AXF);
            TFormatStrings* formats = FWbk->FormatStrings();
            const TNumberFormat fmt = formats->GetFormat(xf.FormatIndex < formats->FormatsCount() ? xf.FormatIndex : 0);
            FCacheBaseValueType = BuiltInFormatKind(fmt.ifmt);
            if (FCacheBaseValueType.isEmpty())
                FCacheBaseValueType = FormatStringKind(fmt.FormatString);
            FCacheXFIndex = AXF;
        }
        return FCacheBaseValueType;
    }

    // KindOfXF(AXF) is "date", remembered per XF until the next FORMAT or XF record.
    bool IsDateXF(int AXF)
    {
        if (size_t(AXF) >= FXFIsDate.size())
            FXFIsDate.resize(size_t(AXF) + 1, -1);
        qint8& known = FXFIsDate[size_t(AXF)];
        if (known < 0)
            known = KindOfXF(AXF) == QLatin1String("date") ? 1 : 0;
        return known == 1;
    }

    bool XFExists(int AXF) const { return AXF < FWbk->XFTable()->Count(); }

    // A serial number of the file's date system as a date and time.
    QVariant DateOf(double ASerial) const
    {
        if (!(ASerial >= 0 && ASerial < 2958466))
            return ASerial;
        double days;
        if (F1904) {
            days = ASerial + 1462;
        } else {
            // The 1900 system counts a 29 February 1900: serials 60 and 61 both give 1 March.
            days = ASerial + 1;
            if (days >= 62)
                days -= 1;
        }
        const double whole = std::floor(days);
        qint64 ms = std::llround((days - whole) * 86400000.0);
        QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
        if (ms >= 86400000) {
            date = date.addDays(1);
            ms = 0;
        }
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
    }

    // The value, then the XF step: the cell takes an XF that exists, and a number under a date format
    // becomes a date.
    void SetCell(TCell* ACell, const QVariant& AValue, int AXF)
    {
        const bool known = XFExists(AXF);
        if (known)
            ACell->SetXFTableIndex(AXF);
        if (known && AValue.typeId() == QMetaType::Double && IsDateXF(AXF))
            ACell->SetValue(DateOf(AValue.toDouble()));
        else if (AValue.isValid())
            ACell->SetValue(AValue);
    }

    static double RkValue(quint32 ARk)
    {
        double v;
        if (ARk & 0x02) {
            v = double(qint32(ARk) >> 2);
        } else {
            const quint64 bits = quint64(ARk & 0xFFFFFFFCu) << 32;
            std::memcpy(&v, &bits, 8);
        }
        return ARk & 0x01 ? v / 100 : v;
    }

    void Number()
    {
        const quint16 row = W(), col = W(), xf = W();
        const double v = F();
        SetCell(CellAt(row, col), v, xf);
    }

    void Rk()
    {
        const quint16 row = W(), col = W(), xf = W();
        const quint32 rk = D();
        SetCell(CellAt(row, col), RkValue(rk), xf);
    }

    void MulRk()
    {
        const quint16 row = W();
        quint16 col = W();
        while (Left() > 6) {
            const quint16 xf = W();
            const quint32 rk = D();
            SetCell(CellAt(row, col), RkValue(rk), xf);
            ++col;
        }
    }

    void Label()
    {
        const quint16 row = W(), col = W(), xf = W();
        const quint16 count = W();
        QString text;
        if (count != 0)
            text = Chars(count, B() & 1);
        SetCell(CellAt(row, col), text, xf);
    }

    void LabelSst()
    {
        const quint16 row = W(), col = W(), xf = W();
        const quint32 index = D();
        if (index >= FSST.size())
            Malformed();
        TCell* cell = CellAt(row, col);
        SetCell(cell, FSST[index].Text, xf);
        if (!FSST[index].RichFormat.isEmpty())
            cell->SetRichFormat(FSST[index].RichFormat);
    }

    void BoolErr()
    {
        const quint16 row = W(), col = W(), xf = W();
        const quint8 value = B(), error = B();
        if (error == 0 && value <= 1)
            SetCell(CellAt(row, col), value == 1, xf);
        else if (error == 1 && value == kNumErrorCode)
            SetCell(CellAt(row, col), std::numeric_limits<double>::quiet_NaN(), xf);
    }

    void BlankCell(quint16 ARow, quint16 ACol, quint16 AXF)
    {
        if (XFExists(AXF) && !IsDefaultXF(FWbk->XFTable()->XFData(AXF)))
            SetCell(CellAt(ARow, ACol), QVariant(), AXF);
    }

    void Blank()
    {
        if (!FOptions.ReadEmptyCells)
            return;
        const quint16 row = W(), col = W(), xf = W();
        BlankCell(row, col, xf);
    }

    void MulBlank()
    {
        if (!FOptions.ReadEmptyCells)
            return;
        const quint16 row = W();
        quint16 col = W();
        while (Left() > 2) {
            BlankCell(row, col, W());
            ++col;
        }
    }

    void Formula()
    {
        const quint16 row = W(), col = W(), xf = W();
        char result[8];
        Need(FRec->Data.ReadBytes(result, 8));
        TCell* cell = CellAt(row, col);
        QVariant value;
        if (quint8(result[6]) == 0xFF && quint8(result[7]) == 0xFF) {
            switch (quint8(result[0])) {
            case 0:
                FRow = row;
                FColumn = col;
                FXFIndex = xf;
                break;
            case 1: value = quint8(result[2]) == 1; break;
            case 2:
                if (quint8(result[2]) == kNumErrorCode)
                    value = std::numeric_limits<double>::quiet_NaN();
                break;
            default: break;
            }
        } else {
            value = qFromLittleEndian<double>(result);
        }
        SetCell(cell, value, xf);
        if (!FOptions.ReadFormulas)
            return;
        const quint16 options = W();
        Skip(4);
        const quint16 length = W();
        QByteArray tokens;
        Need(FRec->Data.ReadString(tokens, length));
        QByteArray entry(2, '\0');
        qToLittleEndian(options, entry.data());
        FFormulas.push_back(entry + tokens);
        FPending.push_back({FCurrentSheetIndex, row, col, int(FFormulas.size() - 1)});
    }

    void StringResult()
    {
        if (FRow < 0)
            return;
        ContinuedParts parts;
        parts.Add(FRec->Data.Data());
        while (LookAheadIsContinue())
            parts.Add(FRec->Data.Data());
        quint16 count = 0;
        quint8 flags = 0;
        QString text;
        Need(parts.ReadWord(count) && parts.ReadByte(flags) && parts.ReadChars(count, flags & 1, text));
        const int row = FRow, col = FColumn, xf = FXFIndex;
        FRow = FColumn = FXFIndex = -1;
        SetCell(CellAt(quint16(row), quint16(col)), text, xf);
    }

    // ------------------------------------------------------------ sheet settings

    void Password()
    {
        const quint16 hash = W();
        if (!FGlobalSubstreamRead)
            FWbk->SetProtectPasswordHash(hash);
        else
            CurrentSheet()->SetProtectPasswordHash(hash);
    }

    void HeaderFooter()
    {
        TPageSetup* ps = CurrentSheet()->PageSetup();
        if (FRec->Size == 0)
            return;
        const QString text = LongString();
        const QString l = QStringLiteral("&L"), c = QStringLiteral("&C"), r = QStringLiteral("&R");
        if (!text.contains(l) && !text.contains(c) && !text.contains(r))
            return;
        const bool header = FRec->RecNum == rdHEADER;
        (header ? ps->HeaderTextLeft : ps->FooterTextLeft) = headerSection(text, l, c, r);
        (header ? ps->HeaderText : ps->FooterText) = headerSection(text, c, l, r);
        (header ? ps->HeaderTextRight : ps->FooterTextRight) = headerSection(text, r, l, c);
    }

    void Setup()
    {
        TPageSetup* ps = CurrentSheet()->PageSetup();
        const quint16 paper = W(), scale = W(), start = W(), fitWidth = W(), fitHeight = W(), options = W();
        Skip(4);
        const double headerMargin = F(), footerMargin = F();
        ps->PaperSize = TXLPaperSize(quint8(paper));
        ps->Scale = scale;
        ps->StartPageNum = options & 0x80 ? start : 0xFFFF;
        ps->FitPagesWidth = fitWidth;
        ps->FitPagesHeight = fitHeight;
        ps->PrintPagesOrder = options & 0x01 ? xlOverDown : xlDownOver;
        ps->Orientation = options & 0x02 ? xlPortrait : xlLandscape;
        ps->BlackAndWhite = options & 0x08;
        ps->Draft = options & 0x10;
        ps->HeaderMargin = headerMargin;
        ps->FooterMargin = footerMargin;
    }

    void WsBool()
    {
        TPageSetup* ps = CurrentSheet()->PageSetup();
        const quint16 flags = W();
        ps->RowGroupAtTop = !(flags & 0x40);
        ps->ColumnGroupAtLeft = !(flags & 0x80);
        ps->Zoom = !(flags & 0x100);
    }

    // Only frozen panes set the freeze point; split panes hold positions in twips.
    void Pane()
    {
        TSheet* sheet = CurrentSheet();
        const quint16 column = W(), row = W();
        if (size_t(FCurrentSheetIndex) < FFrozen.size() && FFrozen[size_t(FCurrentSheetIndex)]) {
            sheet->WindowOptions.FreezePoint.Column = quint8(qMin<quint16>(column, 255));
            sheet->WindowOptions.FreezePoint.Row = row;
        }
    }

    void Scl()
    {
        TSheet* sheet = CurrentSheet();
        const quint16 numerator = W(), denominator = W();
        if (denominator != 0)
            sheet->WindowOptions.ZoomPercent = quint8(qBound(10, int(numerator * 100 / denominator), 255));
    }

    void Window2()
    {
        TSheet* sheet = CurrentSheet();
        const quint16 options = W();
        TSheetWindowOptions& wo = sheet->WindowOptions;
        wo.DisplayGrids = options & 0x0002;
        wo.DisplayRowColHeaders = options & 0x0004;
        wo.DisplayZero = options & 0x0010;
        wo.DisplayRightToLeft = options & 0x0040;
        wo.PageBreakPreview = options & 0x0800;
        sheet->Selected = options & 0x0200;
        if (FFrozen.size() <= size_t(FCurrentSheetIndex))
            FFrozen.resize(size_t(FCurrentSheetIndex) + 1, false);
        FFrozen[size_t(FCurrentSheetIndex)] = options & 0x0008;
    }

    void FeatHeadr()
    {
        TSheet* sheet = CurrentSheet();
        if (FRec->Size <= 20)
            return;
        Skip(19);
        sheet->SetProtectMode(W());
    }

    // DIMENSIONS announces a sheet's used block, so its cells get their room at once rather than step by step.
    // The room stays within what the rest of the stream can hold (6 bytes a cell at the least, a MULRK's), over
    // all sheets together, so a false record costs no more than a true one. A short record is passed over, as
    // any record the reader does not use.
    void Dimensions()
    {
        if (FBOFEOFCounter != 1 || !FGlobalSubstreamRead || FCurrentSheetIndex >= FWbk->Sheets()->Count() || Left() < 12)
            return;
        const qint64 firstRow = qMin<quint32>(D(), 65536), endRow = qMin<quint32>(D(), 65536);
        const qint64 firstCol = qMin<quint16>(W(), 256), endCol = qMin<quint16>(W(), 256);
        if (endRow <= firstRow || endCol <= firstCol)
            return;
        if (FCellRoomLeft < 0)
            FCellRoomLeft = FStream.Size() / 6;
        const qint64 count = qMin((endRow - firstRow) * (endCol - firstCol), FCellRoomLeft);
        if (count <= 0)
            return;
        FCellRoomLeft -= count;
        TCellsReservation::Reserve(*CurrentSheet()->Cells(), int(count));
    }

    void Row()
    {
        if (!FOptions.ReadRowFormats)
            return;
        TSheet* sheet = CurrentSheet();
        const quint16 row = W();
        Skip(4);
        const quint16 height = W() & 0x7FFF;
        Skip(4);
        const quint16 options = W(), xf = W() & 0x0FFF;
        sheet->Rows()->Item(row)->SetHeight(height / 20.0);
        if (options & 0x20)
            sheet->Rows()->Item(row)->SetHidden(true);
        for (int level = options & 0x07; level > 0; --level)
            sheet->GroupRows(row, row);
        if (!(options & 0x40))
            sheet->Rows()->Item(row)->AutoFit();
        if ((options & 0x80) && XFExists(xf))
            sheet->Rows()->Item(row)->SetXFTableIndex(xf);
    }

    void ColInfo()
    {
        if (!FOptions.ReadColumnFormats)
            return;
        TSheet* sheet = CurrentSheet();
        const quint16 first = W(), last = qMin<quint16>(W(), 255), width = W(), xf = W(), options = W();
        for (int c = first; c <= last; ++c) {
            TXLSColumn* column = sheet->Columns()->Item(c);
            column->SetWidth(BIFFToColumnWidth(width));
            if (options & 0x01)
                sheet->Columns()->Item(c)->SetHidden(true);
            if (XFExists(xf))
                sheet->Columns()->Item(c)->SetXFTableIndex(xf);
        }
        if (first <= last)
            for (int level = (options >> 8) & 0x07; level > 0; --level)
                sheet->GroupColumns(first, last);
    }

    // A rectangle of rows and columns that a record names: a sound one. Merged areas and hyperlinks stay
    // rectangles (no cell is made for them), so a rectangle costs the same whatever its size.
    TRangeRect Rectangle(quint16 ARowFrom, quint16 ARowTo, quint16 AColumnFrom, quint16 AColumnTo)
    {
        if (ARowFrom > ARowTo || AColumnFrom > AColumnTo || AColumnTo > 255)
            Malformed();
        TRangeRect rect;
        rect.RowFrom = ARowFrom;
        rect.RowTo = ARowTo;
        rect.ColumnFrom = quint8(AColumnFrom);
        rect.ColumnTo = quint8(AColumnTo);
        return rect;
    }

    void MergedCells()
    {
        TSheet* sheet = CurrentSheet();
        Skip(2);
        while (Left() > 7) {
            const quint16 rowFrom = W(), rowTo = W(), colFrom = W(), colTo = W();
            const TRangeRect rect = Rectangle(rowFrom, rowTo, colFrom, colTo);
            TRange* range = sheet->Ranges()->Add();
            range->AddRectRec(rect);
            range->MergeCells();
        }
    }

    // The link reaches every cell of its rectangle as a hyperlink area of the sheet; the cells keep their values
    // and formats as the file has them.
    void Hyperlink()
    {
        TSheet* sheet = CurrentSheet();
        const THyperlinkData link = ParseHyperlinkData(FRec->Data.Data());
        if (link.LinkText.isEmpty())
            return;
        sheet->HyperlinkAreas()->Add(Rectangle(link.FirstRow, link.LastRow, link.FirstColumn, link.LastColumn),
                                     link.LinkText, link.LinkType);
    }

    void Validation()
    {
        TSheet* sheet = CurrentSheet();
        auto validation = std::make_unique<TCellValidation>();
        ParseValidation(FRec->Data.Data(), *validation, Parser(), quint16(FCurrentSheetIndex),
                        FOptions.RaiseErrorOnReadUnknownFormula);
        sheet->CellValidations()->AddItem(std::move(validation));
    }

    // ------------------------------------------------------------ drawings

    // The drawing group's body with those of the CONTINUE and MSODRAWINGGROUP records right after it.
    void DrawingGroup()
    {
        TEasyStream group(JoinedBody(rdMSODRAWINGGROUP));
        FMSOData.AddMSODrawingGroupData(group);
    }

    // A CONTINUE right after an OBJ carries drawing data.
    void DrawingObject()
    {
        FMSOData.AddDescribesObjectData(FRec->Data, FCurrentSheetIndex);
        if (LookAheadIsContinue()) {
            FMSOData.AddMSODrawingData(FRec->Data, FCurrentSheetIndex);
            FProcessed = true;
        }
    }

    // The text and the runs of a text box come in the CONTINUE records after TXO; any further CONTINUE carries
    // drawing data.
    void TextObject()
    {
        FMSOData.AddTextObjectData(FRec->Data, FCurrentSheetIndex, 0);
        quint8 number = 1;
        while (LookAheadIsContinue()) {
            if (!FMSOData.AddTextObjectData(FRec->Data, FCurrentSheetIndex, number))
                FMSOData.AddMSODrawingData(FRec->Data, FCurrentSheetIndex);
            number = quint8(qMin(255, number + 1));
        }
    }

    // Pictures and comments that an OBJ confirmed become those of their sheets, placed by pixels.
    void Drawings()
    {
        FMSOData.DeleteUnconfirmedShapes();
        TSheets* sheets = FWbk->Sheets();
        std::map<int, SheetSizes> sizes;
        for (int i = 0; i < FMSOData.ShapesCount(); ++i) {
            const TMSOShape* shape = FMSOData.Shapes(i);
            if (shape->SheetIndex < 0 || shape->SheetIndex >= sheets->Count())
                throw EXLSError(EXLS_INVALIDDRAWING);
            TSheet* sheet = sheets->Items(shape->SheetIndex);
            auto found = sizes.find(shape->SheetIndex);
            if (found == sizes.end())
                found = sizes.emplace(shape->SheetIndex, SheetSizes(sheet)).first;
            const SheetSizes& size = found->second;
            const TMSOClientAnchor& a = shape->Anchor;
            const int left = ColumnOffsetToPx(a.ColumnFromAddition, size.ColumnWidth(a.ColumnFrom));
            const int top = RowOffsetToPx(a.RowFromAddition, size.RowHeight(a.RowFrom));
            const int width = ColumnOffsetToPx(a.ColumnToAddition, size.ColumnWidth(a.ColumnTo)) - left
                              + size.ColumnsWidth(a.ColumnFrom, a.ColumnTo);
            const int height = RowOffsetToPx(a.RowToAddition, size.RowHeight(a.RowTo)) - top
                               + size.RowsHeight(a.RowFrom, a.RowTo);
            if (shape->Kind() == TMSOShapeKind::Image) {
                const int blip = static_cast<const TMSOShapeImage*>(shape)->BLIPID - 1;
                if (blip < 0 || blip >= FMSOData.BLIPCount())
                    throw EXLSError(EXLS_INVALIDDRAWING);
                QByteArray bytes = FMSOData.BLIPs(blip)->FImageData.Data();
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                sheet->Images()->AddStretchFromStreamPx(buffer, 0, bytes.size(), qMin(a.ColumnFrom, 255), a.RowFrom,
                                                        left, top, qMax(1, width), qMax(1, height));
                continue;
            }
            const auto* comment = static_cast<const TMSOShapeComment*>(shape);
            if (comment->LinkedToRow < 0 || comment->LinkedToRow > 65535 || comment->LinkedToColumn < 0
                || comment->LinkedToColumn > 255)
                throw EXLSError(EXLS_INVALIDDRAWING);
            TCellComment* target = sheet->CellComments()->Comment(comment->LinkedToRow, comment->LinkedToColumn);
            target->SetText(comment->Text);
            target->SetAuthor(comment->Author);
            target->SetWidthPx(width);
            target->SetHeightPx(height);
            target->SetRichFormat(RichFormatOfRuns(comment->RichFormat, int(comment->Text.size())));
        }
    }

    // The library's rich format of text box runs: each run reaches to the next one's first character, the last
    // to the end of the text.
    QString RichFormatOfRuns(const QByteArray& ARuns, int ATextLength) const
    {
        QString rich;
        const int count = int(ARuns.size() / 8);
        for (int k = 0; k < count; ++k) {
            const int first = qFromLittleEndian<quint16>(ARuns.constData() + 8 * k);
            int font = qFromLittleEndian<quint16>(ARuns.constData() + 8 * k + 2);
            if (font > 3)
                --font;
            const int next = k + 1 < count ? qFromLittleEndian<quint16>(ARuns.constData() + 8 * (k + 1)) : ATextLength;
            const int end = qMin(next, ATextLength);
            if (end - 1 >= first)
                rich += FontToRichFormat(first + 1, end, font, *FWbk->FontTable());
        }
        return rich;
    }

    // The visible sizes of a sheet's rows and columns in pixels: the default size, and the stored rows and
    // columns that differ from it, so that a span of any length costs one search.
    class SheetSizes {
    public:
        explicit SheetSizes(TSheet* ASheet)
        {
            FRows.Build(ASheet->Rows(), XLSScreenMetrics().DefaultRowHeightPx,
                        [ASheet](int AIndex) { return SheetRowHeightPx(ASheet, AIndex); });
            FColumns.Build(ASheet->Columns(), XLSScreenMetrics().DefaultColumnWidthPx,
                           [ASheet](int AIndex) { return SheetColumnWidthPx(ASheet, AIndex); });
        }
        int RowHeight(int ARow) const { return RowsHeight(ARow, ARow + 1); }
        int ColumnWidth(int AColumn) const { return ColumnsWidth(AColumn, AColumn + 1); }
        // The rows AFrom to ATo - 1 (columns likewise); 0 for an empty or reversed span.
        int RowsHeight(int AFrom, int ATo) const { return FRows.Span(AFrom, ATo, 65536); }
        int ColumnsWidth(int AFrom, int ATo) const { return FColumns.Span(AFrom, ATo, 256); }

    private:
        struct Axis {
            int Default = 0;
            std::vector<int> Index;  // stored rows (columns) of another size, ascending
            std::vector<qint64> Sum; // Sum[k]: what the first k of them add to the default sizes
            void Build(TCustomRowCols* AItems, int ADefault, const std::function<int(int)>& ASize)
            {
                Default = ADefault;
                std::vector<int> stored;
                for (int i = 0; i < AItems->Count(); ++i)
                    stored.push_back(AItems->RowCol(i)->Index());
                std::sort(stored.begin(), stored.end());
                Sum.push_back(0);
                for (int index : stored) {
                    Index.push_back(index);
                    Sum.push_back(Sum.back() + ASize(index) - Default);
                }
            }
            qint64 Before(int AAt) const
            {
                return Sum[size_t(std::lower_bound(Index.begin(), Index.end(), AAt) - Index.begin())];
            }
            int Span(int AFrom, int ATo, int AEnd) const
            {
                AFrom = qBound(0, AFrom, AEnd);
                ATo = qBound(0, ATo, AEnd);
                if (ATo <= AFrom)
                    return 0;
                const qint64 span = qint64(ATo - AFrom) * Default + Before(ATo) - Before(AFrom);
                return int(qBound(qint64(0), span, qint64(INT_MAX / 4)));
            }
        };
        Axis FRows;
        Axis FColumns;
    };

    // ------------------------------------------------------------ after the last record

    void NamesToRanges()
    {
        TXLSLinkDocument* local = FWbk->LinkTable()->LocalDocument();
        TSheets* sheets = FWbk->Sheets();
        for (int n = 0; n < local->NamesCount(); ++n) {
            const TXLSLinkName* name = local->Names(n);
            if (name->SheetIndex >= sheets->Count())
                continue;
            TSheet* sheet = sheets->Items(name->SheetIndex);
            TPageSetup* ps = sheet->PageSetup();
            switch (name->BuiltInName) {
            case binPrintArea: ps->PrintArea()->AddRangeRects(name->Area); break;
            case binPrintTitles:
                // A rectangle across all columns gives the title rows, one down all rows the title columns.
                for (int i = 0; i < name->Area.RectsCount(); ++i) {
                    const TRangeRect rect = name->Area.Rects(i);
                    if (rect.ColumnFrom == 0 && rect.ColumnTo == 255)
                        ps->PrintTitleRows(rect.RowFrom, rect.RowTo);
                    else if (rect.RowFrom == 0 && rect.RowTo == 65535)
                        ps->PrintTitleColumns(rect.ColumnFrom, rect.ColumnTo);
                }
                break;
            case binNoName:
                if (!name->Name.isEmpty()) {
                    TRange* range = sheet->Ranges()->Add();
                    range->AddRangeRects(name->Area);
                    range->SetName(name->Name);
                }
                break;
            default: break;
            }
        }
    }

    void DecodeFormulas()
    {
        for (const PendingFormula& p : FPending) {
            TSheet* sheet = FWbk->Sheets()->Items(p.Sheet);
            const QByteArray& entry = FFormulas[size_t(p.Entry)];
            const quint16 options = qFromLittleEndian<quint16>(entry.constData());
            int rc = -1;
            try {
                rc = Parser().Parse(quint16(p.Sheet), p.Row, quint8(p.Column), options, entry.mid(2));
            } catch (const Exception&) {
                rc = -1;
            }
            if (rc != 0 && FOptions.RaiseErrorOnReadUnknownFormula)
                throw EXLSError(EXLS_UNKNOWNFORMULA);
            sheet->Cells()->Item(p.Row, p.Column)->SetFormula(rc == 0 ? Parser().Expression() : QString());
        }
    }

    TWorkbook* FWbk;
    TReaderOptions FOptions;
    QString FPassword;
    const TProgressEvent& FProgress;
    TBIFFStream FStream;
    TBIFFRecord* FRec;
    int FRecNum = 0;
    qint64 FRecOffset = 0;
    bool FHaveRecord = false;
    bool FProcessed = true;
    bool FEnded = false;
    int FFetchCount = 0;
    int FBOFEOFCounter = 0;
    bool FGlobalSubstreamRead = false;
    int FCurrentSheetIndex = 0;
    bool FFontRecordsExist = false;
    bool FXFRecordsExist = false;
    bool F1904 = false;
    int FRow = -1;
    int FColumn = -1;
    int FXFIndex = -1;
    int FCacheXFIndex = -1;
    QString FCacheBaseValueType;
    // Per XF: 1 date, 0 not, -1 not known yet.
    std::vector<qint8> FXFIsDate;
    std::vector<SstItem> FSST;
    std::vector<QByteArray> FFormulas;
    std::vector<PendingFormula> FPending;
    std::vector<bool> FFrozen;
    // Cells the remaining DIMENSIONS records may still reserve room for (-1: not counted yet).
    qint64 FCellRoomLeft = -1;
    std::unique_ptr<TPtgParser> FPtgParser;
    TMSOData FMSOData;
};

TCFileStream* workbookStreamOf(TCFile& AFile)
{
    auto* stream = dynamic_cast<TCFileStream*>(AFile.Root()->FindItem(QByteArrayLiteral("Workbook")));
    if (!stream)
        throw EXLSError::CreateFmt(EXLS_STREAMNOTFOUND, {QStringLiteral("Workbook")});
    return stream;
}

} // namespace

// ---------------------------------------------------------------- TXLSReader

void TXLSReader::Read(TCFile& AFile, const QString& APassword, const TReaderOptions& AOptions)
{
    WorkbookRecordReader reader(FXLSFile, workbookStreamOf(AFile), APassword, AOptions, OnProgress);
    reader.Run();
}

void TXLSReader::ReadFromFile(const QString& AFileName, const QString& APassword, const TReaderOptions& AOptions)
{
    FXLSFile->Clear();
    TCFile file(cfCreateFromFile, AFileName);
    Read(file, APassword, AOptions);
}

void TXLSReader::ReadFromStream(QIODevice* AStream, const QString& APassword, const TReaderOptions& AOptions)
{
    if (!AStream)
        return;
    FXLSFile->Clear();
    const std::unique_ptr<TCFile> file = TCFile::CreateFromStream(*AStream);
    Read(*file, APassword, AOptions);
}

quint8 TXLSReader::GetFileVersion(const QString& AFileName)
{
    try {
        TCFile file(cfCreateFromFile, AFileName);
        return dynamic_cast<TCFileStream*>(file.Root()->FindItem(QByteArrayLiteral("Workbook"))) ? 8 : 0;
    } catch (const Exception&) {
        return 0;
    }
}

int TXLSReader::GetFileProtectionMethod(const QString& AFileName)
{
    TCFile file(cfCreateFromFile, AFileName);
    TBIFFStream stream(workbookStreamOf(file));
    stream.Reset();
    for (int i = 0; i < 5 && stream.ReadBIFFRecord(); ++i) {
        TBIFFRecord* rec = stream.BIFFRecord();
        if (rec->RecNum != rdFILEPASS)
            continue;
        quint16 type = 0, major = 0, minor = 0;
        QByteArray salt, verifier, hash;
        if (!rec->Data.ReadWord(type) || type != 1 || !rec->Data.ReadWord(major) || !rec->Data.ReadWord(minor)
            || minor != 1 || !rec->Data.ReadString(salt, 16) || !rec->Data.ReadString(verifier, 16)
            || !rec->Data.ReadString(hash, 16))
            return -1;
        TMD5Digest digest;
        return VerifyFilePassword(DefaultFilePassword(), salt, verifier, hash, digest) ? 0 : 10;
    }
    return 0;
}

// ---------------------------------------------------------------- TXLSFile

void TXLSFile::OpenProtectedFile(const QString& AFileName, const QString& APassword)
{
    TXLSReader reader(this);
    reader.OnProgress = OnProgress;
    reader.ReadFromFile(AFileName, APassword, ReaderOptions);
    FDataFromFile = true;
}

void TXLSFile::OpenProtectedStream(QIODevice* AStream, const QString& APassword)
{
    TXLSReader reader(this);
    reader.OnProgress = OnProgress;
    reader.ReadFromStream(AStream, APassword, ReaderOptions);
    FDataFromFile = true;
}
