#pragma once
// The dialect's lexer: turns one text into tokens with their places. Comments are skipped; directives
// ("{$...}", "(*$...*)") come out as Directive tokens for the preprocessor.

#include "PSSyntax.h"

#include <QString>
#include <functional>
#include <vector>

namespace pascal {

enum class Tok : quint8 {
    Eof,
    Identifier,
    IntLiteral,
    FloatLiteral,
    StringLiteral, // quoted text and character codes joined ('a'#13#10'b')
    Directive,     // text: the directive without its brackets and "$" ("IFDEF X")
    // symbols
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    LParen, RParen, LBracket, RBracket, Dot, DotDot, Comma, Semicolon, Colon, Assign, Caret, At,
    // reserved words
    KwAnd, KwArray, KwAs, KwAsm, KwBegin, KwCase, KwClass, KwConst, KwConstructor, KwDestructor, KwDiv, KwDo,
    KwDownto, KwElse, KwEnd, KwExcept, KwExports, KwFile, KwFinalization, KwFinally, KwFor, KwFunction,
    KwGoto, KwIf, KwImplementation, KwIn, KwInherited, KwInitialization, KwInline, KwInterface, KwIs,
    KwLabel, KwLibrary, KwMod, KwNil, KwNot, KwObject, KwOf, KwOr, KwPacked, KwProcedure, KwProgram,
    KwProperty, KwRaise, KwRecord, KwRepeat, KwResourcestring, KwSet, KwShl, KwShr, KwString, KwThen,
    KwThreadvar, KwTo, KwTry, KwType, KwUnit, KwUntil, KwUses, KwVar, KwWhile, KwWith, KwXor
};

struct Token {
    Tok kind = Tok::Eof;
    SourcePos pos;
    int length = 0;      // in characters of the source
    QString text;        // identifiers: as written; strings: the value; directives: the inner text
    qint64 intValue = 0; // IntLiteral
    long double floatValue = 0; // FloatLiteral
};

// How a token is written for messages ("';'", "'begin'", "identifier 'Foo'", "end of file").
QString describeToken(const Token& token);
// The spelling of a symbol or reserved word ("begin", ":="); empty for the other kinds.
QString tokenSpelling(Tok kind);

// Reports a lexical error at a place; the lexer goes on after it.
using LexErrorSink = std::function<void(const SourcePos& pos, const QString& text)>;

// Lexes text (file number fileIndex) into tokens ending with one Eof token. Errors (unterminated strings
// and comments, characters outside the dialect, integer constants beyond Int64) go to onError at the place
// where the offending item starts. With directives false, "{$...}" is an ordinary comment.
// Never throws.
std::vector<Token> lexText(const QString& text, int fileIndex, bool directives, const LexErrorSink& onError);

// The text of a message: "Unterminated string", ... (shared with the tests' expectations).
namespace lexmsg {
inline const char* const UnterminatedString = "Unterminated string";
inline const char* const UnterminatedComment = "Unterminated comment";
inline const char* const IllegalCharacter = "Illegal character '%1'";
inline const char* const IntegerTooLarge = "Integer constant too large";
inline const char* const InvalidNumber = "Invalid number";
inline const char* const InvalidCharCode = "Invalid character code";
} // namespace lexmsg

} // namespace pascal
