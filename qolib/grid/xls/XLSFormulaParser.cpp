#include "XLSFormulaParser.h"

#include "SysUtils.h"
#include "XLSBase.h"
#include "XLSFormulaTokens.h"
#include "XLSStrings.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

// Priorities: higher binds tighter. Unary "+" and "-" bind tighter than every two-operand operator but the
// range ":".
constexpr int kOpenPriority = 20;
constexpr int kClosePriority = 30;
constexpr int kComparePriority = 35;
constexpr int kConcatPriority = 38;
constexpr int kAddPriority = 40;
constexpr int kMultiplyPriority = 45;
constexpr int kUnaryPriority = 48;
constexpr int kRangePriority = 50;

const QString kMissingArgument = QStringLiteral("<MISARG>");

[[noreturn]] void raiseBadFormula()
{
    throw EXLSError(EXLS_BADFORMULA);
}

bool isRpnSeparator(QChar C, QChar AListSeparator)
{
    return C == AListSeparator || QStringView(u"()+-*/<=>&").contains(C);
}

// The next character that is not a blank, or a null character.
QChar nextVisibleFormulaChar(const QString& S, qsizetype AFrom)
{
    for (qsizetype i = AFrom; i < S.size(); ++i)
        if (S[i] > u' ')
            return S[i];
    return QChar();
}

int operatorPriority(const QString& AText)
{
    const QChar c = AText[0];
    if (c == u'(')
        return kOpenPriority;
    if (c == u')')
        return kClosePriority;
    if (c == u'<' || c == u'=' || c == u'>')
        return kComparePriority;
    if (c == u':')
        return kRangePriority;
    if (c == u'&')
        return kConcatPriority;
    if (c == u'+' || c == u'-')
        return kAddPriority;
    return kMultiplyPriority;
}

// Operands each token takes from the value stack.
int rpnOperandsOf(const TToken& T)
{
    if (T.TokenType == ttFunction)
        return T.HaveArgs ? T.ArgCounter + 1 : 0;
    if (T.TokenType != ttOperator)
        return 0;
    return T.Value == u")" || T.ArgCounter == 1 ? 1 : 2;
}

class FormulaTokenBytes {
public:
    FormulaTokenBytes& b(int V) { FData.append(char(quint8(V))); return *this; }
    FormulaTokenBytes& w(int V) { char x[2]; qToLittleEndian(quint16(V), x); FData.append(x, 2); return *this; }
    FormulaTokenBytes& f(double V) { char x[8]; qToLittleEndian(V, x); FData.append(x, 8); return *this; }
    QByteArray FData;
};

int formulaCellFlags(bool ARowAbsolute, bool AColumnAbsolute)
{
    return (ARowAbsolute ? 0 : 0x80) | (AColumnAbsolute ? 0 : 0x40);
}

} // namespace

QByteArray XLSStringConstantToken(const QString& AText)
{
    if (AText.size() > 255)
        throw EXLSError(EXLS_FMLASTRINGTOOLONG);
    FormulaTokenBytes t;
    t.b(0x17).b(int(AText.size())).b(0x01);
    t.FData.append(WideToBytes(AText));
    return t.FData;
}

// ---------------------------------------------------------------- TRPNParser

void TRPNParser::Clear()
{
    for (auto* list : {&FInTokensList, &FOutTokensList}) {
        for (auto& token : *list)
            if (OnFreeToken)
                OnFreeToken(*token);
        list->clear();
    }
}

void TRPNParser::CutToken(QString& AText, bool AUnary)
{
    const QString text = AText.trimmed();
    AText.clear();
    if (text.isEmpty())
        return;
    auto token = std::make_unique<TToken>();
    token->Value = text;
    token->ArgCounter = AUnary ? 1 : 0;
    FInTokensList.push_back(std::move(token));
    if (OnParseToken)
        OnParseToken(*FInTokensList.back());
}

void TRPNParser::Parse(const QString& AExpression, QChar AListSeparator, QChar AStringQuote)
{
    FExpression = AExpression;
    FListSeparator = AListSeparator;
    FStringQuote = AStringQuote;
    FNameQuote = u'\'';
    static const QRegularExpression mantissa(QStringLiteral("^[0-9]+(\\.[0-9]+)?[Ee]$"));
    QString current;
    bool inString = false, inName = false;
    const QString& e = FExpression;
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        if (inString) {
            current += c;
            if (c == FStringQuote) {
                if (i + 1 < e.size() && e[i + 1] == FStringQuote) {
                    current += e[++i];
                } else {
                    inString = false;
                    CutToken(current);
                }
            }
            continue;
        }
        if (inName) {
            current += c;
            inName = c != FNameQuote;
            continue;
        }
        if (c == FStringQuote) {
            CutToken(current);
            current = c;
            inString = true;
            continue;
        }
        if (c == FNameQuote) {
            current += c;
            inName = true;
            continue;
        }
        if (c == u':' && current.trimmed().isEmpty()) {
            current = c;
            CutToken(current);
            continue;
        }
        if ((c == u'+' || c == u'-') && mantissa.match(current.trimmed()).hasMatch()) {
            current += c;
            continue;
        }
        if (!isRpnSeparator(c, FListSeparator)) {
            current += c;
            continue;
        }
        CutToken(current);
        current = c;
        if (i + 1 < e.size()) {
            const QString two = QString(c) + e[i + 1];
            if (two == u"<=" || two == u">=" || two == u"<>") {
                current = two;
                ++i;
            }
        }
        if (current == u"+" || current == u"-") {
            const TToken* last = FInTokensList.empty() ? nullptr : FInTokensList.back().get();
            const bool unary = !last || last->TokenType == ttArgSeparator
                               || (last->TokenType == ttOperator && last->Value != u")");
            CutToken(current, unary);
            continue;
        }
        const bool opensList = current == u"(" || c == FListSeparator;
        CutToken(current);
        if (opensList) {
            const QChar next = nextVisibleFormulaChar(e, i + 1);
            if (next == FListSeparator || (c == FListSeparator && next == u')')) {
                current = kMissingArgument;
                CutToken(current);
            }
        }
    }
    if (inString || inName)
        raiseBadFormula();
    CutToken(current);
    Reorder();
}

void TRPNParser::Reorder()
{
    // A call of a name that is no function of the table is a call of function 255 whose first argument is
    // the name: MYFUNC(A1) becomes <UDF>(MYFUNC, A1).
    for (size_t i = 0; i + 1 < FInTokensList.size(); ++i) {
        TToken& name = *FInTokensList[i];
        if (name.TokenType != ttOperand || name.TokenSubtype != opkExternalName || FInTokensList[i + 1]->Value != u"(")
            continue;
        auto udf = std::make_unique<TToken>();
        udf->TokenType = ttFunction;
        udf->Value = QStringLiteral("<UDF>");
        std::swap(FInTokensList[i], FInTokensList[i + 1]);
        FInTokensList.insert(FInTokensList.begin() + qsizetype(i), std::move(udf));
        // <UDF> ( name
        if (i + 3 < FInTokensList.size() && FInTokensList[i + 3]->Value != u")") {
            auto separator = std::make_unique<TToken>();
            separator->TokenType = ttArgSeparator;
            separator->Value = FListSeparator;
            FInTokensList.insert(FInTokensList.begin() + qsizetype(i) + 3, std::move(separator));
        }
    }

    std::vector<std::unique_ptr<TToken>> operators, functions;
    std::vector<std::unique_ptr<TToken>> input = std::move(FInTokensList);
    FInTokensList.clear();
    auto keep = [&](std::unique_ptr<TToken>& AToken) { FInTokensList.push_back(std::move(AToken)); };
    auto markArgs = [&] {
        if (!functions.empty())
            functions.back()->HaveArgs = true;
    };
    for (size_t i = 0; i < input.size(); ++i) {
        std::unique_ptr<TToken>& t = input[i];
        if (t->TokenType == ttOperand) {
            markArgs();
            FOutTokensList.push_back(std::move(t));
        } else if (t->TokenType == ttFunction) {
            if (i + 1 >= input.size() || input[i + 1]->Value != u"(")
                raiseBadFormula();
            input[i + 1]->OpensCall = true;
            markArgs();
            functions.push_back(std::move(t));
        } else if (t->TokenType == ttArgSeparator) {
            while (!operators.empty() && operators.back()->Value != u"(")
                FOutTokensList.push_back(std::move(operators.back())), operators.pop_back();
            if (operators.empty() || !operators.back()->OpensCall)
                raiseBadFormula();
            functions.back()->ArgCounter++;
            keep(t);
        } else if (t->Value == u"(") {
            operators.push_back(std::move(t));
        } else if (t->Value == u")") {
            while (!operators.empty() && operators.back()->Value != u"(")
                FOutTokensList.push_back(std::move(operators.back())), operators.pop_back();
            if (operators.empty())
                raiseBadFormula();
            if (operators.back()->OpensCall) {
                FOutTokensList.push_back(std::move(functions.back()));
                functions.pop_back();
                keep(t);
            } else {
                FOutTokensList.push_back(std::move(t));
            }
            keep(operators.back());
            operators.pop_back();
        } else {
            if (t->ArgCounter != 1)
                while (!operators.empty() && operators.back()->Value != u"("
                       && operators.back()->Priority >= t->Priority)
                    FOutTokensList.push_back(std::move(operators.back())), operators.pop_back();
            operators.push_back(std::move(t));
        }
    }
    while (!operators.empty()) {
        if (operators.back()->Value == u"(")
            raiseBadFormula();
        FOutTokensList.push_back(std::move(operators.back()));
        operators.pop_back();
    }
    if (!functions.empty())
        raiseBadFormula();

    // Exactly one value must come out, and every operator and function must find its operands.
    int depth = 0;
    for (size_t i = 0; i < FOutTokensList.size(); ++i) {
        TToken& t = *FOutTokensList[i];
        const int operands = rpnOperandsOf(t);
        if (depth < operands)
            raiseBadFormula();
        depth = depth - operands + 1;
        qsizetype j = qsizetype(i) - 1;
        for (int k = 0; k < operands; ++k)
            j -= FOutTokensList[size_t(j)]->SubtreeTokens;
        t.SubtreeTokens = int(qsizetype(i) - j);
        if (t.TokenType == ttOperator && t.Value == u":")
            for (qsizetype m = j + 1; m <= qsizetype(i); ++m)
                FOutTokensList[size_t(m)]->RefRequired = true;
    }
    if (depth != 1)
        raiseBadFormula();
}

// ---------------------------------------------------------------- TXLSFormulaParser

TXLSFormulaParser::TXLSFormulaParser(TXLSLinkTable* ALinkTable)
    : FListSeparator(XLSListSeparator()), FLinkTable(ALinkTable)
{
    const auto& functions = XLSFunctions();
    for (size_t i = 0; i < functions.size(); ++i)
        FFunctions.insert(QLatin1String(functions[i].Name), int(i));
    FParser.OnParseToken = [this](TToken& T) { ParseToken(T); };
}

TXLSFormulaParser::~TXLSFormulaParser() = default;

QByteArray TXLSFormulaParser::Parse(const QString& AFormula)
{
    FSharedFormulaParse = false;
    FBaseRow = 0;
    FBaseColumn = 0;
    return Compile(AFormula);
}

QByteArray TXLSFormulaParser::ParseForSharedFormula(const QString& AFormula, quint16 ABaseRow, quint8 ABaseColumn)
{
    FSharedFormulaParse = true;
    FBaseRow = ABaseRow;
    FBaseColumn = ABaseColumn;
    return Compile(AFormula);
}

QByteArray TXLSFormulaParser::Compile(const QString& AFormula)
{
    FFormula = AFormula;
    QString text = Trim(AFormula);
    if (text.startsWith(u'='))
        text.remove(0, 1);
    if (text.trimmed().isEmpty())
        return {};
    try {
        FParser.Clear();
        FParser.Parse(text, FListSeparator, u'"');
        QByteArray bytes;
        const int count = FParser.OutTokensCount();
        for (int i = 0; i < count; ++i)
            EncodeToken(FParser.OutTokens(i));
        // A run of reference-class tokens that a value-class token follows is a sub-expression of its own.
        for (int i = 0; i < count; ++i) {
            if (!FParser.OutTokens(i).RefRequired) {
                bytes += FParser.OutTokens(i).RawData;
                continue;
            }
            QByteArray run;
            int j = i;
            for (; j < count && FParser.OutTokens(j).RefRequired; ++j)
                run += FParser.OutTokens(j).RawData;
            if (j < count) {
                FormulaTokenBytes mem;
                mem.b(0x29).w(int(run.size()));
                bytes += mem.FData;
            }
            bytes += run;
            i = j - 1;
        }
        FParser.Clear();
        return bytes;
    } catch (const EXLSError& e) {
        FParser.Clear();
        // A reason given with the error (a sheet that does not exist) follows the formula.
        const QString plain = XLSErrorMessage(EXLS_BADFORMULA);
        const bool reason = e.ErrorCode() == EXLS_BADFORMULA && e.Message().startsWith(plain + u' ');
        throw EXLSError::CreateWithText(EXLS_BADFORMULA,
                                        reason ? AFormula + u':' + e.Message().mid(plain.size()) : AFormula);
    } catch (const std::exception&) {
        FParser.Clear();
        throw EXLSError::CreateWithText(EXLS_BADFORMULA, AFormula);
    }
}

void TXLSFormulaParser::ParseToken(TToken& AToken)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?([Ee][+-]?[0-9]+)?$"));
    const QString& v = AToken.Value;
    if (v == QString(FListSeparator)) {
        AToken.TokenType = ttArgSeparator;
        return;
    }
    for (const char* op : XLSOperatorTexts())
        if (v == QLatin1String(op)) {
            AToken.TokenType = ttOperator;
            AToken.Priority = AToken.ArgCounter == 1 ? kUnaryPriority : operatorPriority(v);
            return;
        }
    AToken.TokenType = ttOperand;
    if (number.match(v).hasMatch()) {
        AToken.TokenSubtype = opkNumber;
        AToken.Number = v.toDouble();
        return;
    }
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) {
        AToken.TokenSubtype = opkString;
        return;
    }
    const QString upper = UpperCase(v);
    if (upper == u"TRUE" || upper == u"FALSE") {
        AToken.TokenSubtype = opkBoolean;
        AToken.Boolean = upper == u"TRUE";
        return;
    }
    if (v == kMissingArgument) {
        AToken.TokenSubtype = opkMissingArgument;
        return;
    }
    if (FFunctions.contains(upper)) {
        AToken.TokenType = ttFunction;
        return;
    }
    AToken.Link.LinkText = v;
    AToken.Link.SheetIndex = FSheetIndex;
    if (!FLinkTable->ParseLinkText(AToken.Link))
        raiseBadFormula();
    switch (AToken.Link.LinkType) {
    case tlLocalRef: AToken.TokenSubtype = opkLocalRef; break;
    case tlLocalRect: AToken.TokenSubtype = opkLocalRect; break;
    case tl3dRef: AToken.TokenSubtype = opk3dRef; break;
    case tl3dRefMsheet: AToken.TokenSubtype = opk3dRefMsheet; break;
    case tl3dRect: AToken.TokenSubtype = opk3dRect; break;
    case tlName: AToken.TokenSubtype = opkName; break;
    case tlExternalName: AToken.TokenSubtype = opkExternalName; break;
    case tlExternal3dRef: AToken.TokenSubtype = opkExternal3dRef; break;
    case tlExternal3dRect: AToken.TokenSubtype = opkExternal3dRect; break;
    default: raiseBadFormula();
    }
}

void TXLSFormulaParser::EncodeToken(TToken& AToken)
{
    FormulaTokenBytes t;
    const TXLSLinkParameters& l = AToken.Link;
    const bool ref = AToken.RefRequired;
    if (AToken.TokenType == ttOperator) {
        static const QHash<QString, int> bytes = {{"+", 0x03},  {"-", 0x04}, {"*", 0x05},  {"/", 0x06},
                                                  {"&", 0x08},  {"<", 0x09}, {"<=", 0x0A}, {"=", 0x0B},
                                                  {">=", 0x0C}, {">", 0x0D}, {"<>", 0x0E}, {":", 0x11},
                                                  {"(", 0x15},  {")", 0x15}};
        if (AToken.ArgCounter == 1)
            t.b(AToken.Value == u"+" ? 0x12 : 0x13);
        else
            t.b(bytes.value(AToken.Value));
    } else if (AToken.TokenType == ttFunction) {
        const auto it = FFunctions.constFind(UpperCase(AToken.Value));
        if (it == FFunctions.constEnd())
            throw EXLSError::CreateFmt(EXLS_BADFORMULAFUNCTION, {AToken.Value});
        t.b(ref ? 0x22 : 0x42).b(rpnOperandsOf(AToken)).w(XLSFunctions()[size_t(*it)].Code);
    } else {
        const bool rowRelative = !l.RowFromIsAbsolute, columnRelative = !l.ColumnFromIsAbsolute;
        const bool anyRelative =
            rowRelative || columnRelative || !l.RowToIsAbsolute || !l.ColumnToIsAbsolute;
        auto row = [&](quint16 ARow, bool AAbsolute) {
            return FSharedFormulaParse && !AAbsolute ? int(quint16(ARow - FBaseRow)) : int(ARow);
        };
        auto column = [&](quint8 AColumn, bool AAbsolute) {
            return FSharedFormulaParse && !AAbsolute ? int(quint8(AColumn - FBaseColumn)) : int(AColumn);
        };
        auto localCell = [&](int APtg) {
            t.b(APtg).w(row(l.RowFrom, l.RowFromIsAbsolute)).b(column(l.ColumnFrom, l.ColumnFromIsAbsolute));
            t.b(formulaCellFlags(l.RowFromIsAbsolute, l.ColumnFromIsAbsolute));
        };
        switch (AToken.TokenSubtype) {
        case opkNumber: t.b(0x1F).f(AToken.Number); break;
        case opkString:
            t.FData = XLSStringConstantToken(
                AToken.Value.mid(1, AToken.Value.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
            break;
        case opkBoolean: t.b(0x1D).b(AToken.Boolean ? 1 : 0); break;
        case opkMissingArgument: t.b(0x16); break;
        case opkLocalRef:
            if (FSharedFormulaParse && (rowRelative || columnRelative))
                localCell(ref ? 0x2C : 0x4C);
            else
                localCell(ref ? 0x24 : 0x44);
            break;
        case opkLocalRect:
            if (l.RowFrom == l.RowTo && l.ColumnFrom == l.ColumnTo && l.RowFromIsAbsolute == l.RowToIsAbsolute
                && l.ColumnFromIsAbsolute == l.ColumnToIsAbsolute) {
                localCell(FSharedFormulaParse && anyRelative ? 0x2C : 0x24);
            } else {
                t.b(FSharedFormulaParse && anyRelative ? 0x2D : 0x25);
                t.w(row(l.RowFrom, l.RowFromIsAbsolute)).w(row(l.RowTo, l.RowToIsAbsolute));
                t.b(column(l.ColumnFrom, l.ColumnFromIsAbsolute)).b(formulaCellFlags(l.RowFromIsAbsolute, l.ColumnFromIsAbsolute));
                t.b(column(l.ColumnTo, l.ColumnToIsAbsolute)).b(formulaCellFlags(l.RowToIsAbsolute, l.ColumnToIsAbsolute));
            }
            break;
        case opk3dRef:
        case opkExternal3dRef:
        case opk3dRefMsheet:
            t.b(ref || AToken.TokenSubtype == opk3dRefMsheet ? 0x3A : 0x5A).w(l.ExternSheetIndex).w(l.RowFrom);
            t.b(l.ColumnFrom).b(formulaCellFlags(l.RowFromIsAbsolute, l.ColumnFromIsAbsolute));
            break;
        case opk3dRect:
        case opkExternal3dRect:
            t.b(0x3B).w(l.ExternSheetIndex).w(l.RowFrom).w(l.RowTo);
            t.b(l.ColumnFrom).b(formulaCellFlags(l.RowFromIsAbsolute, l.ColumnFromIsAbsolute));
            t.b(l.ColumnTo).b(formulaCellFlags(l.RowToIsAbsolute, l.ColumnToIsAbsolute));
            break;
        case opkName: t.b(0x23).w(l.NameIndex).w(0); break;
        case opkExternalName: t.b(0x39).w(l.ExternSheetIndex).w(l.NameIndex).w(0); break;
        default: raiseBadFormula();
        }
    }
    AToken.RawData = t.FData;
}
