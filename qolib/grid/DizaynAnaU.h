#pragma once
// The report expression environment: constants and functions that report layouts may use, each function
// registered with its description, argument code and vendor. RegisterDizaynAnaFunctions fills the global
// environment at program start with the constant "LineBreak" (CR LF), STRINGREPLACE and YAZIILE.
// User-interface thread.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum class TQREvResultType { resInt, resDouble, resString, resBool, resError };

// A value of an expression. An error carries "ERROR: " as its text.
struct TQREvResult {
    TQREvResultType Kind = TQREvResultType::resError;
    qint64 intResult = 0;
    double dblResult = 0;
    QString strResult;
    bool booResult = false;

    static TQREvResult Int(qint64 Value);
    static TQREvResult Double(double Value);
    static TQREvResult String(const QString& Value);
    static TQREvResult Bool(bool Value);
    static TQREvResult Error();
};

// The text of an error result.
inline const QString QREvErrorText = QStringLiteral("ERROR: ");

// A function of the expression language: Calculate gets the evaluated arguments and returns the result;
// it never throws (an error is an error result).
class TQREvElementFunction {
public:
    virtual ~TQREvElementFunction() = default;
    virtual TQREvResult Calculate(const std::vector<TQREvResult>& Args) = 0;
};

// STRINGREPLACE(INPUTVAL, OLDVAL, NEWVAL): every OLDVAL of INPUTVAL replaced by NEWVAL (case-sensitive);
// the error unless there are exactly three string arguments.
class TQREvReplaceFunction : public TQREvElementFunction {
public:
    TQREvResult Calculate(const std::vector<TQREvResult>& Args) override;
};

// YAZIILE(INPUTVAL, PARASIMGE, KURUSSIMGE, DIL): the amount in words, by the default general component
// (QoGenelVarsayilan): DIL "TR" (default) Turkish, "AZR" Azerbaijani, else English; "TL" and "Kr" unless
// given. A text amount reads "1.234,50" as 1234.5 ("." removed, "," as the decimal point). The error
// without arguments, without a general component or for a text that is no number.
class TQREvYaziIleFunction : public TQREvElementFunction {
public:
    TQREvResult Calculate(const std::vector<TQREvResult>& Args) override;
};

// The constants and functions of the expression language.
class TQREvEnvironment {
public:
    struct Constant {
        QString Name;
        QString Expression; // as written in a layout
        TQREvResult Value;
    };
    struct Function {
        QString Name;
        QString Description;
        QString ArgumentCode;
        QString Vendor;
        std::function<std::unique_ptr<TQREvElementFunction>()> Create;
    };

    // Adds or replaces a constant (names compare without regard to case).
    void AddConstant(const QString& Name, const QString& Expression, const TQREvResult& Value);
    // Registers or replaces a function.
    void RegisterFunction(Function F);
    const std::vector<Constant>& Constants() const { return FConstants; }
    const std::vector<Function>& Functions() const { return FFunctions; }
    // nullptr when none of that name.
    const Constant* FindConstant(const QString& Name) const;
    const Function* FindFunction(const QString& Name) const;
    // Calls the named function with Args; the error for an unknown name.
    TQREvResult Call(const QString& Name, const std::vector<TQREvResult>& Args) const;

private:
    std::vector<Constant> FConstants;
    std::vector<Function> FFunctions;
};

// The environment every report expression uses.
TQREvEnvironment& QRGlobalEnvironment();

// Fills the global environment: "LineBreak", then STRINGREPLACE, then YAZIILE. Calling it again changes
// nothing more.
void RegisterDizaynAnaFunctions();
