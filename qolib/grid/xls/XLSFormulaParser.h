#pragma once
// The formula compiler: the text of a cell formula (=SUM(A1:A5)*2) as the token bytes that BIFF8 stores.
// TRPNParser cuts the text into tokens and puts them into reverse Polish order; TXLSFormulaParser tells
// each token's kind, resolves references and names through the workbook's link table and writes the bytes.
// Used by one thread at a time.

#include "XLSLinkTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum TTokenType { ttOperator, ttFunction, ttOperand, ttArgSeparator };

// Operand kinds (TToken::TokenSubtype).
enum : int {
    opkNumber = 1,
    opkLocalRef,
    opkLocalRect,
    opkString,
    opk3dRef,
    opk3dRect,
    opkBoolean,
    opkName,
    opkExternalName,
    opkExternal3dRef,
    opkExternal3dRect,
    opkMissingArgument,
    opk3dRefMsheet
};

struct TToken {
    TTokenType TokenType = ttOperand;
    int TokenSubtype = 0;
    QString Value;
    int Priority = 0;
    // Functions: list separators met at their level. "+" and "-": 1 when unary.
    int ArgCounter = 0;
    bool HaveArgs = false;
    // The token must be written in reference class.
    bool RefRequired = false;
    // Tokens of the subtree whose root this token is, itself included.
    int SubtreeTokens = 1;
    // "(" that opens a function's argument list.
    bool OpensCall = false;
    double Number = 0;
    bool Boolean = false;
    TXLSLinkParameters Link;
    QByteArray RawData;
};

using TTokenProc = std::function<void(TToken& Token)>;

// Cuts a formula text into tokens and reorders them. Raises EXLSError EXLS_BADFORMULA (without the formula
// text) for text it cannot order: unmatched parentheses, a list separator outside a call.
class TRPNParser {
public:
    void Clear();
    // AListSeparator separates arguments; AStringQuote encloses string constants (a doubled one inside stands
    // for one); the apostrophe encloses names.
    void Parse(const QString& AExpression, QChar AListSeparator, QChar AStringQuote);
    int OutTokensCount() const { return int(FOutTokensList.size()); }
    TToken& OutTokens(int Index) { return *FOutTokensList[size_t(Index)]; }
    // Fires once for every token right after it is cut; it sets the token's kind.
    TTokenProc OnParseToken;
    // Fires for every token just before it is freed.
    TTokenProc OnFreeToken;

private:
    void CutToken(QString& AText, bool AUnary = false);
    void Reorder();
    QString FExpression;
    QChar FListSeparator;
    QChar FStringQuote;
    QChar FNameQuote = u'\'';
    std::vector<std::unique_ptr<TToken>> FInTokensList;
    std::vector<std::unique_ptr<TToken>> FOutTokensList;
};

class TXLSFormulaParser {
public:
    // ALinkTable: the workbook's, not owned; it must outlive the parser. The list separator is the library's
    // at this moment.
    explicit TXLSFormulaParser(TXLSLinkTable* ALinkTable);
    ~TXLSFormulaParser();
    TXLSFormulaParser(const TXLSFormulaParser&) = delete;
    TXLSFormulaParser& operator=(const TXLSFormulaParser&) = delete;

    // The token bytes of the formula (a leading "=" is optional); empty for a blank text. Every error raises
    // EXLSError EXLS_BADFORMULA with the formula text (followed by ": No sheet is named "X"." for a reference
    // to a sheet the workbook does not have). Resolving references may add documents, sheets, names
    // and items to the link table.
    QByteArray Parse(const QString& AFormula);
    // The same with relative references of the own sheet written as offsets from the base cell.
    QByteArray ParseForSharedFormula(const QString& AFormula, quint16 ABaseRow, quint8 ABaseColumn);
    // The sheet the next formulas stand on (0xFFFF: none), for defined names that several sheets hold.
    void SetSheetIndex(quint16 ASheetIndex) { FSheetIndex = ASheetIndex; }

private:
    QByteArray Compile(const QString& AFormula);
    void ParseToken(TToken& AToken);
    void EncodeToken(TToken& AToken);
    quint16 FBaseRow = 0;
    quint8 FBaseColumn = 0;
    bool FSharedFormulaParse = false;
    quint16 FSheetIndex = 0xFFFF;
    QString FFormula;
    QChar FListSeparator;
    TRPNParser FParser;
    QHash<QString, int> FFunctions;
    TXLSLinkTable* FLinkTable;
};

// A string constant's token bytes; EXLS_FMLASTRINGTOOLONG for more than 255 characters.
QByteArray XLSStringConstantToken(const QString& AText);
