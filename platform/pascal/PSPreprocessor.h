#pragma once
// The preprocessor: conditional compilation and include files over the lexer's tokens.
//
// Directives: {$DEFINE name}, {$UNDEF name}, {$IFDEF name}, {$IFNDEF name}, {$ELSE}, {$ENDIF} (nested; symbols
// ignore letter case), {$I name} and {$INCLUDE name} (the host's loader gives the file's text or refuses;
// files nest at most 16 deep; a file that includes itself, directly or through others, is an error). Any
// other directive is "Unknown directive '%s'" at its place; in a region that a condition leaves out only the
// conditional directives count, and lexical errors there are not reported.

#include "PSLexer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pascal {

// The host's include loader: given the including file's name (empty for the script) and the name the
// directive wrote, sets text and returns true, or returns false to refuse.
using IncludeLoader = std::function<bool(const QString& includingFile, const QString& name, QString& text)>;

constexpr int kMaxIncludeDepth = 16;

namespace ppmsg {
inline const char* const UnknownDirective = "Unknown directive '%1'";
inline const char* const IncludeNotFound = "Include file '%1' not found";
inline const char* const IncludeTooDeep = "Include files nested deeper than 16 levels";
inline const char* const IncludeCycle = "Include file '%1' includes itself";
inline const char* const MissingName = "Name expected after '%1'";
inline const char* const ElseWithoutIf = "$ELSE without $IFDEF";
inline const char* const EndifWithoutIf = "$ENDIF without $IFDEF";
inline const char* const MissingEndif = "Missing $ENDIF";
} // namespace ppmsg

// An error of the lexer or the preprocessor, with the number of tokens that came before it in the stream (so
// that the parser can report it in order among its own).
struct StreamError {
    SourcePos pos;
    QString text;
    size_t tokenIndex = 0;
};

struct Preprocessed {
    std::vector<Token> tokens; // ending with one Eof token (the script's)
    std::vector<StreamError> errors;
    QStringList files; // file names by file number; entry 0, the script, is empty
};

// Lexes the script text and everything it includes into one token stream, applying the directives. Never
// throws (an exception of the loader is passed on).
Preprocessed preprocess(const QString& text, const IncludeLoader& loader);

} // namespace pascal
