// The script engine's front end over any script: compiled with the preprocessor on, after the declarations
// of the expression program and a few hand-declared class methods, the way the script host compiles.
//
// Input: the script's bytes (UTF-8) up to the first NUL byte, then the text of the one include file the
// host serves (under any name the script asks for).

#include "FuzzSupport.h"

#include "Classes.h"
#include "PSScript.h"

namespace {

constexpr size_t kMaxInput = 262144; // room for the corpus's deep and long texts

void declare(TPSPascalCompiler* x)
{
    for (const char* text :
         {"procedure MathScriptSonuc(AValue: Extended)", "function Ceil(const X: Extended): Integer;",
          "function Floor(const X: Extended): Integer;", "function Frac(const X: Extended): Extended;",
          "function Exp(const X: Extended): Extended;", "function Int(const X: Extended): Extended;",
          "function Power(const Base, Exponent: Extended): Extended; overload;",
          "function Sqrt(const X: Extended): Extended;", "procedure Print(const S: string);"})
        x->AddFunction(QString::fromLatin1(text));
    TPSCompileTimeClass* object = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* component = x->AddClass(object, QStringLiteral("TComponent"));
    TPSCompileTimeClass* strings = x->AddClass(x->AddClass(object, QStringLiteral("TStrings")), QStringLiteral("TStringList"));
    TPSCompileTimeClass* host = x->AddClass(component, QStringLiteral("TQoGenelCmp"));
    strings->RegisterMethod(QStringLiteral("constructor Create;"));
    strings->RegisterProperty(QStringLiteral("Strings"), QStringLiteral("string Integer"), iptRW);
    strings->SetDefaultPropery(QStringLiteral("Strings"));
    component->RegisterProperty(QStringLiteral("Components"), QStringLiteral("TComponent integer"), iptR);
    component->RegisterProperty(QStringLiteral("Name"), QStringLiteral("string"), iptRW);
    x->AddType(QStringLiteral("TMsgDlgBtn"), QStringLiteral("( mbYes, mbNo, mbOK, mbCancel )"));
    x->AddType(QStringLiteral("TMsgDlgButtons"), QStringLiteral("set of TMsgDlgBtn"));
    host->RegisterMethod(QStringLiteral("Function QoIn(Value: String; InValue: Array Of String): Boolean;"));
    host->RegisterMethod(QStringLiteral(
        "Procedure SQLInsertEkle(SList: TStringList; Table: String; Field: Array Of String; Value: Array Of String);"));
    host->RegisterMethod(QStringLiteral(
        "Procedure JvCalcHassAyarla(JvCalc: Array Of TComponent;  DisplayFormat: String; DecimalPlaces: Integer)"));
    x->AddVariable(QStringLiteral("Genel"), host->ClassType());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QByteArray bytes = in.rest();
    const qsizetype split = bytes.indexOf('\0');
    const QString script = fuzz::utf8(split < 0 ? bytes : bytes.left(split));
    const QString include = split < 0 ? QString() : fuzz::utf8(bytes.mid(split + 1));

    TPSScript engine;
    engine.SetUsePreProcessor(true);
    engine.OnCompImport = [](QObject*, TPSPascalCompiler* x) { declare(x); };
    engine.OnIncludeFile = [&](TPSScript*, const QString&, const QString&, QString& text) {
        if (split < 0)
            return false;
        text = include;
        return true;
    };
    engine.Script()->SetText(script);
    TStringList used;
    engine.Compile(size % 2 == 0, &used);
    for (int i = 0; i < engine.CompilerMessageCount(); ++i)
        (void)engine.CompilerMessages(i)->MessageToString();
    return 0;
}
