#pragma once
// The compiler's messages: errors, warnings and hints, each with its place in the compiled text.

#include <QString>

// One message of a compile. Row and Col are 1-based (UTF-16 units, a tab counting one), Pos is the 1-based
// character position in the text that holds the place: the compiled script, or the include file named by
// FileName (empty for the script). All three are 0 for a message without a place (a declaration of the host
// that could not be registered).
class TPSPascalCompilerMessage {
public:
    TPSPascalCompilerMessage(QString text, QString fileName, int pos, int row, int col);
    virtual ~TPSPascalCompilerMessage() = default;

    // "Error (12:5): Unknown identifier 'Foo'"; "Warning (Lib.inc 3:1): ..." for a place in an include file;
    // "Error: ..." without a place.
    QString MessageToString() const;
    // The message's own text ("Unknown identifier 'Foo'").
    const QString& Text() const { return FText; }
    const QString& FileName() const { return FFileName; }
    int Pos() const { return FPos; }
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // "Error", "Warning" or "Hint".
    virtual QString KindName() const = 0;

private:
    QString FText;
    QString FFileName;
    int FPos;
    int FRow;
    int FCol;
};

// A fault that fails the compile.
class TPSPascalCompilerError : public TPSPascalCompilerMessage {
public:
    using TPSPascalCompilerMessage::TPSPascalCompilerMessage;
    QString KindName() const override { return QStringLiteral("Error"); }
};

// Something that may be a fault (a function whose result may stay unset); the compile succeeds.
class TPSPascalCompilerWarning : public TPSPascalCompilerMessage {
public:
    using TPSPascalCompilerMessage::TPSPascalCompilerMessage;
    QString KindName() const override { return QStringLiteral("Warning"); }
};

// A remark (a local variable that is never used); the compile succeeds.
class TPSPascalCompilerHint : public TPSPascalCompilerMessage {
public:
    using TPSPascalCompilerMessage::TPSPascalCompilerMessage;
    QString KindName() const override { return QStringLiteral("Hint"); }
};
