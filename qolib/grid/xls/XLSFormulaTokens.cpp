#include "XLSFormulaTokens.h"

#include "EasyStream.h"
#include "RangeRects.h"
#include "XLSBase.h"
#include "XLSLinkTable.h"
#include "XLSStrings.h"

#include <QLocale>
#include <QtEndian>

namespace {

// Binding strength of decoded texts: a text of a lower level goes between parentheses where an operator of a
// higher level takes it as its operand.
enum PtgLevel { plCompare = 1, plConcat, plAdd, plMultiply, plUnary, plRange, plAtom };

struct PtgOperatorRec {
    quint8 Ptg;
    const char* Text;
    int Level;
};

constexpr PtgOperatorRec kPtgOperators[] = {
    {0x03, "+", plAdd},      {0x04, "-", plAdd},      {0x05, "*", plMultiply}, {0x06, "/", plMultiply},
    {0x08, "&", plConcat},   {0x09, "<", plCompare},  {0x0A, "<=", plCompare}, {0x0B, "=", plCompare},
    {0x0C, ">=", plCompare}, {0x0D, ">", plCompare},  {0x0E, "<>", plCompare}, {0x11, ":", plRange},
    {0x12, "+", plUnary},    {0x13, "-", plUnary},
};

const PtgOperatorRec* ptgOperatorOf(quint8 APtg)
{
    for (const PtgOperatorRec& op : kPtgOperators)
        if (op.Ptg == APtg)
            return &op;
    return nullptr;
}

struct PtgText {
    QString Text;
    int Level = plAtom;
};

QString ptgWrapped(const PtgText& T, bool AWrap)
{
    return AWrap ? u'(' + T.Text + u')' : T.Text;
}

QString ptgCellText(quint16 ARow, quint8 AColumn, quint8 AFlags, quint16 ABaseRow, quint8 ABaseColumn, bool AOffsets)
{
    const bool rowRelative = AFlags & 0x80, columnRelative = AFlags & 0x40;
    if (AOffsets && rowRelative)
        ARow = quint16(ABaseRow + ARow);
    if (AOffsets && columnRelative)
        AColumn = quint8(ABaseColumn + AColumn);
    return XLSCellText(ARow, AColumn, !rowRelative, !columnRelative);
}

} // namespace

const std::vector<TXLSFunctionRec>& XLSFunctions()
{
    static const std::vector<TXLSFunctionRec> table = {
        {"IF", 1, 3},           {"ISERROR", 3, 1},     {"AND", 36, -1},       {"OR", 37, -1},
        {"NOT", 38, 1},         {"COUNT", 0, -1},      {"SUM", 4, -1},        {"AVERAGE", 5, -1},
        {"MIN", 6, -1},         {"MAX", 7, -1},        {"ROW", 8, -1},        {"COLUMN", 9, -1},
        {"NPV", 11, -1},        {"STDEV", 12, -1},     {"STDEVP", 193, -1},   {"PRODUCT", 183, -1},
        {"SUMPRODUCT", 228, -1}, {"FREQUENCY", 252, 2}, {"SUMSQ", 321, -1},   {"SUMX2MY2", 304, 2},
        {"SUMX2PY2", 305, 2},   {"SUMXMY2", 303, 2},   {"SUMIF", 345, -1},    {"SIN", 15, 1},
        {"COS", 16, 1},         {"TAN", 17, 1},        {"ATAN", 18, 1},       {"SQRT", 20, 1},
        {"EXP", 21, 1},         {"LN", 22, 1},         {"LOG10", 23, 1},      {"ABS", 24, 1},
        {"INT", 25, 1},         {"SIGN", 26, 1},       {"ROUND", 27, 2},      {"LOOKUP", 28, -1},
        {"INDEX", 29, -1},      {"REPT", 30, 2},       {"MID", 31, 3},        {"LEN", 32, 1},
        {"VALUE", 33, 1},       {"MOD", 39, 2},        {"DSUM", 41, 3},       {"VAR", 46, -1},
        {"DATE", 65, 3},        {"TIME", 66, 3},       {"DAY", 67, 1},        {"MONTH", 68, 1},
        {"YEAR", 69, 1},        {"WEEKDAY", 70, 1},    {"HOUR", 71, 1},       {"MINUTE", 72, 1},
        {"SECOND", 73, 1},      {"NOW", 74, 0},        {"HLOOKUP", 101, 4},   {"VLOOKUP", 102, 4},
        {"LOWER", 112, 1},      {"UPPER", 113, 1},     {"PROPER", 114, 1},    {"LEFT", 115, 2},
        {"RIGHT", 116, 2},      {"TRIM", 118, 1},      {"REPLACE", 119, 4},   {"SUBSTITUTE", 120, 4},
        {"ISERR", 126, 1},      {"ISTEXT", 127, 1},    {"ISNUMBER", 128, 1},  {"ISBLANK", 129, 1},
        {"COUNTA", 169, -1},    {"TRUNC", 197, 1},     {"ROUNDUP", 212, 2},   {"ROUNDDOWN", 213, 2},
        {"TODAY", 221, 0},      {"FLOOR", 285, 2},     {"CEILING", 288, 2},   {"CONCATENATE", 336, -1},
        {"SUBTOTAL", 344, 2},   {"COUNTBLANK", 347, 1}, {"<UDF>", 255, -1},
    };
    return table;
}

const TXLSFunctionRec* XLSFunctionByCode(int ACode)
{
    for (const TXLSFunctionRec& rec : XLSFunctions())
        if (rec.Code == ACode)
            return &rec;
    return nullptr;
}

const std::vector<const char*>& XLSOperatorTexts()
{
    static const std::vector<const char*> texts = {"(", ")", "+", "-", "*", "/", "<",
                                                   "<=", "=", ">=", ">", "<>", "&", ":"};
    return texts;
}

QString XLSFormulaNumberText(double AValue)
{
    return QString::number(AValue, 'g', QLocale::FloatingPointShortest);
}

QString XLSCellText(quint16 ARow, quint8 AColumn, bool ARowAbsolute, bool AColumnAbsolute)
{
    return (AColumnAbsolute ? QStringLiteral("$") : QString()) + ColumnIndexToLetters(AColumn)
           + (ARowAbsolute ? QStringLiteral("$") : QString()) + QString::number(int(ARow) + 1);
}

// ---------------------------------------------------------------- TXLSSharedFormulas

void TXLSSharedFormulas::AddSharedFormula(quint16 ASheetIndex, const QByteArray& ABinaryData)
{
    TEasyStream s(ABinaryData);
    TXLSSharedFormula f;
    f.SheetIndex = ASheetIndex;
    quint16 length = 0;
    if (!s.ReadWord(f.rwFirst) || !s.ReadWord(f.rwLast) || !s.ReadByte(f.colFirst) || !s.ReadByte(f.colLast))
        return;
    s.SetPosition(8);
    if (!s.ReadWord(length) || !s.ReadString(f.BinaryData, length))
        return;
    FItems.push_back(f);
}

QByteArray TXLSSharedFormulas::GetSharedFormulaData(quint16 ASheetIndex, quint16 ARow, quint8 AColumn) const
{
    for (const TXLSSharedFormula& f : FItems)
        if (f.SheetIndex == ASheetIndex && f.rwFirst <= ARow && ARow <= f.rwLast && f.colFirst <= AColumn
            && AColumn <= f.colLast)
            return f.BinaryData;
    return {};
}

// ---------------------------------------------------------------- TPtgParser

TPtgParser::TPtgParser(TXLSLinkTable* ALinkTable) : FLinkTable(ALinkTable) {}

TPtgParser::~TPtgParser()
{
    Clear();
}

void TPtgParser::Clear()
{
    for (auto& token : FTokensList)
        if (OnFreePtgToken)
            OnFreePtgToken(*token);
    FTokensList.clear();
}

int TPtgParser::Parse(quint16 ASheetIndex, quint16 ARow, quint8 AColumn, quint16 AOptions,
                      const QByteArray& ABinaryData)
{
    Clear();
    FExpression.clear();
    FError = 0;
    FBaseRow = ARow;
    FBaseColumn = AColumn;
    FBinaryData = ABinaryData;
    if (AOptions & 0x0008) {
        const QByteArray shared = FSharedFormulas.GetSharedFormulaData(ASheetIndex, ARow, AColumn);
        if (!shared.isEmpty())
            FBinaryData = shared;
    }
    if (!ReadTokens() || !BuildExpression()) {
        FError = -1;
        FExpression.clear();
    }
    return FError;
}

bool TPtgParser::ReadTokens()
{
    TEasyStream s(FBinaryData);
    quint8 ptg = 0;
    while (s.ReadByte(ptg)) {
        auto token = std::make_unique<TPtgToken>();
        TPtgToken& t = *token;
        t.Ptg = ptg;
        FTokensList.push_back(std::move(token));
        auto take = [&](int ACount) { return s.ReadString(t.BinaryData, ACount); };
        auto word = [&](int AAt) { return qFromLittleEndian<quint16>(t.BinaryData.constData() + AAt); };
        auto byte = [&](int AAt) { return quint8(t.BinaryData[AAt]); };
        const quint8 base = ptg >= 0x20 ? quint8((ptg & 0x1F) | 0x20) : ptg;
        if (const PtgOperatorRec* op = ptgOperatorOf(ptg)) {
            t.TokenType = ptgOperator;
            t.Expression = QLatin1String(op->Text);
            continue;
        }
        switch (base) {
        case 0x15: t.TokenType = ptgOperator; continue;
        case 0x16: continue;
        case 0x17: {
            quint8 count = 0, flags = 0;
            if (!s.ReadByte(count) || !s.ReadByte(flags))
                return false;
            QByteArray chars;
            const bool wide = count > 0 && (flags & 1);
            if (!s.ReadString(chars, qint64(count) * (wide ? 2 : 1)))
                return false;
            t.BinaryData = QByteArray(1, char(count)) + char(flags) + chars;
            const QString text = wide ? BytesToWide(chars) : QString::fromLatin1(chars);
            t.Expression = u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            continue;
        }
        case 0x19:
            if (!take(3))
                return false;
            if (byte(0) & (0x40 | 0x02 | 0x08 | 0x01)) {
                t.IgnoreToken = 1;
                continue;
            }
            if (!(byte(0) & 0x10))
                return false;
            t.TokenType = ptgFunction;
            t.Expression = QStringLiteral("SUM");
            t.ArgsCount = 1;
            continue;
        case 0x1D:
            if (!take(1))
                return false;
            t.Expression = byte(0) == 1 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            continue;
        case 0x1E:
            if (!take(2))
                return false;
            t.Expression = QString::number(word(0));
            continue;
        case 0x1F: {
            if (!take(8))
                return false;
            t.Expression = XLSFormulaNumberText(qFromLittleEndian<double>(t.BinaryData.constData()));
            continue;
        }
        case 0x29:
            if (ptg != 0x29 || !take(2))
                return false;
            t.IgnoreToken = 1;
            continue;
        default: break;
        }
        switch (base) {
        case 0x21: {
            if (!take(2))
                return false;
            const TXLSFunctionRec* rec = XLSFunctionByCode(word(0));
            if (!rec || rec->ArgsCount < 0)
                return false;
            t.TokenType = ptgFunction;
            t.Expression = QLatin1String(rec->Name);
            t.ArgsCount = rec->ArgsCount;
            break;
        }
        case 0x22: {
            if (!take(3))
                return false;
            const TXLSFunctionRec* rec = XLSFunctionByCode(word(1) & 0x7FFF);
            if (!rec)
                return false;
            t.TokenType = rec->Code == 255 ? ptgUDF : ptgFunction;
            t.Expression = QLatin1String(rec->Name);
            t.ArgsCount = byte(0) & 0x7F;
            break;
        }
        case 0x23: {
            if (!take(4))
                return false;
            TXLSLinkParameters link;
            link.LinkType = tlName;
            link.NameIndex = quint16(word(0) - 1);
            FLinkTable->CompileLinkText(link);
            t.Expression = link.LinkText;
            break;
        }
        case 0x39: {
            if (!take(6))
                return false;
            TXLSLinkParameters link;
            link.LinkType = tlExternalName;
            link.ExternSheetIndex = word(0);
            link.NameIndex = quint16(word(2) - 1);
            FLinkTable->CompileLinkText(link);
            t.Expression = link.LinkText;
            break;
        }
        case 0x24:
        case 0x2C:
            if (!take(4))
                return false;
            t.Expression = ptgCellText(word(0), byte(2), byte(3), FBaseRow, FBaseColumn, base == 0x2C);
            break;
        case 0x25:
        case 0x2D:
            if (!take(8))
                return false;
            t.Expression = ptgCellText(word(0), byte(4), byte(5), FBaseRow, FBaseColumn, base == 0x2D) + u':'
                           + ptgCellText(word(2), byte(6), byte(7), FBaseRow, FBaseColumn, base == 0x2D);
            break;
        case 0x3A:
        case 0x3B: {
            if (!take(base == 0x3A ? 6 : 10))
                return false;
            TXLSLinkParameters link;
            link.LinkType = tlSheet;
            link.ExternSheetIndex = word(0);
            FLinkTable->CompileLinkText(link);
            t.Expression = link.LinkText + u'!';
            if (base == 0x3A)
                t.Expression += ptgCellText(word(2), byte(4), byte(5), 0, 0, false);
            else
                t.Expression += ptgCellText(word(2), byte(6), byte(7), 0, 0, false) + u':'
                                + ptgCellText(word(4), byte(8), byte(9), 0, 0, false);
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool TPtgParser::BuildExpression()
{
    std::vector<PtgText> stack;
    const QString separator(XLSListSeparator());
    auto popArguments = [&](int ACount, QStringList& AArgs) {
        if (ACount > int(stack.size()))
            return false;
        for (size_t i = stack.size() - size_t(ACount); i < stack.size(); ++i)
            AArgs << stack[i].Text;
        stack.resize(stack.size() - size_t(ACount));
        return true;
    };
    for (const auto& token : FTokensList) {
        const TPtgToken& t = *token;
        if (t.IgnoreToken)
            continue;
        switch (t.TokenType) {
        case ptgOperand: stack.push_back({t.Expression, plAtom}); break;
        case ptgOperator: {
            if (t.Ptg == 0x15) {
                if (stack.empty())
                    return false;
                stack.back() = {u'(' + stack.back().Text + u')', plAtom};
                break;
            }
            const PtgOperatorRec* op = ptgOperatorOf(t.Ptg);
            if (op->Level == plUnary) {
                if (stack.empty())
                    return false;
                stack.back() = {t.Expression + ptgWrapped(stack.back(), stack.back().Level < plUnary), plUnary};
                break;
            }
            if (stack.size() < 2)
                return false;
            const PtgText right = stack.back();
            stack.pop_back();
            const PtgText left = stack.back();
            stack.back() = {ptgWrapped(left, left.Level < op->Level) + t.Expression
                                + ptgWrapped(right, right.Level <= op->Level),
                            op->Level};
            break;
        }
        case ptgFunction:
        case ptgUDF: {
            QStringList args;
            if (!popArguments(t.ArgsCount, args))
                return false;
            QString name = t.Expression;
            if (t.TokenType == ptgUDF) {
                if (args.isEmpty())
                    return false;
                name = args.takeFirst();
            }
            stack.push_back({name + u'(' + args.join(separator) + u')', plAtom});
            break;
        }
        }
    }
    if (stack.empty())
        return false;
    FExpression = stack.front().Text;
    return true;
}
