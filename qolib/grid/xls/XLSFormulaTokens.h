#pragma once
// Stored cell formulas: the table of worksheet functions the library knows by name, and the decoder that
// turns a stored token sequence (reverse Polish order) back into formula text, with the store of shared
// formula bodies a reader collects. Used by one thread at a time.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TXLSLinkTable;

struct TXLSFunctionRec {
    const char* Name;
    int Code;
    // Arguments of the fixed-argument form; -1 for a function that takes a variable number.
    int ArgsCount;
};

// The 79 rows in their fixed order; the last, "<UDF>" (code 255), stands for a user-defined or add-in call.
const std::vector<TXLSFunctionRec>& XLSFunctions();
// The first row with that code, or nullptr.
const TXLSFunctionRec* XLSFunctionByCode(int ACode);

// The operator texts in their fixed order: ( ) + - * / < <= = >= > <> & :
const std::vector<const char*>& XLSOperatorTexts();

enum TPtgTokenType { ptgOperator, ptgFunction, ptgUDF, ptgOperand };

struct TPtgToken {
    TPtgTokenType TokenType = ptgOperand;
    quint8 Ptg = 0;
    // The bytes after the token byte.
    QByteArray BinaryData;
    QString Expression;
    int ArgsCount = 0;
    // 1: dropped after reading.
    quint8 IgnoreToken = 0;
};

using TPtgTokenProc = std::function<void(TPtgToken& Token)>;

struct TXLSSharedFormula {
    quint16 SheetIndex = 0;
    quint16 rwFirst = 0;
    quint16 rwLast = 0;
    quint8 colFirst = 0;
    quint8 colLast = 0;
    QByteArray BinaryData;
};

class TXLSSharedFormulas {
public:
    // ABinaryData: a SHRFMLA record body. The stored token sequence is the cce bytes its length word names;
    // a body too short for its header or its tokens is ignored.
    void AddSharedFormula(quint16 ASheetIndex, const QByteArray& ABinaryData);
    // The token sequence of the first stored formula of that sheet whose range holds the cell; empty when none.
    QByteArray GetSharedFormulaData(quint16 ASheetIndex, quint16 ARow, quint8 AColumn) const;
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TXLSSharedFormula> FItems;
};

// Decodes token sequences into formula text; arguments are joined by the library's list separator and
// numbers always use "." as the decimal point. Operands get parentheses where the sequence's order would
// otherwise read differently. Tokens the compiler cannot write back (percent, power, arrays, error
// constants, intersection, union, ...) are not supported.
class TPtgParser {
public:
    // ALinkTable: the workbook's, not owned; it must outlive the parser.
    explicit TPtgParser(TXLSLinkTable* ALinkTable);
    ~TPtgParser();
    TPtgParser(const TPtgParser&) = delete;
    TPtgParser& operator=(const TPtgParser&) = delete;

    // Decodes one token sequence of the cell; 0 with Expression set, or -1 (Expression empty) for a token that
    // is not supported or a malformed sequence. AOptions bit 0x0008 takes the shared formula of the cell when
    // one is stored. EXLS_INVALIDLINKTABLE for a name, item or sheet number outside the link table.
    int Parse(quint16 ASheetIndex, quint16 ARow, quint8 AColumn, quint16 AOptions, const QByteArray& ABinaryData);
    // Frees the decoded tokens, firing OnFreePtgToken for each.
    void Clear();
    const QString& Expression() const { return FExpression; }
    TXLSSharedFormulas* SharedFormulas() { return &FSharedFormulas; }
    TPtgTokenProc OnFreePtgToken;

private:
    bool ReadTokens();
    bool BuildExpression();
    int FError = 0;
    QByteArray FBinaryData;
    quint16 FBaseRow = 0;
    quint8 FBaseColumn = 0;
    QString FExpression;
    std::vector<std::unique_ptr<TPtgToken>> FTokensList;
    TXLSSharedFormulas FSharedFormulas;
    TXLSLinkTable* FLinkTable;
};

// The text of a number in formulas: the shortest form that reads back to the same double, "." as the decimal
// point, whatever the format settings say.
QString XLSFormulaNumberText(double AValue);
// A cell's A1 text: "$" before absolute parts.
QString XLSCellText(quint16 ARow, quint8 AColumn, bool ARowAbsolute, bool AColumnAbsolute);
