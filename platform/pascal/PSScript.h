#pragma once
// TPSScript: the script engine as a component. It holds the script text, compiles it with the host's
// declarations (made in its events) and keeps the compiled program for the run side.
//
// One Compile, in this order: OnExecImport; then, while the implicit "SYSTEM" unit is processed,
// OnCompImport followed by OnCompile; then the script itself. A new Compile clears everything of the previous
// one (messages, program). Runs on the thread that owns the component (the UI thread in the program); the
// events run inside Compile on that thread.

#include "PSCompiler.h"
#include "PSMessages.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TStringList;
class TPSExec;
class TPSRuntimeClassImporter;

namespace pascal {
struct Program;
}

class TPSScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool UsePreProcessor READ UsePreProcessor WRITE SetUsePreProcessor)

public:
    using TPSEvent = std::function<void(TPSScript* Sender)>;
    using TPSOnCompImportEvent = std::function<void(QObject* Sender, TPSPascalCompiler* x)>;
    using TPSOnExecImportEvent = std::function<void(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x)>;
    // Gives the text of an include file ({$I name}) or refuses (false). IncludingFile is empty for the script.
    using TPSOnIncludeFileEvent =
        std::function<bool(TPSScript* Sender, const QString& IncludingFile, const QString& FileName, QString& Text)>;

    explicit TPSScript(QObject* AOwner = nullptr);
    ~TPSScript() override;

    // The script text, a line each; its Text (CR LF after every line) is what Compile compiles, and the
    // places of messages count in it.
    TStringList* Script() const { return FScript.get(); }
    bool UsePreProcessor() const { return FUsePreProcessor; }
    void SetUsePreProcessor(bool Value) { FUsePreProcessor = Value; }

    // Compiles Script. In debug mode the names of the class types that declarations and the script use go
    // into AUsedClassListHash (see TPSPascalCompiler::SetUsedClassList). True when no error was reported;
    // the messages are in CompilerMessages either way. An exception of an event handler is passed on, and so
    // is the EInvalidArgument of a typed host binding that does not fit its declaration (no program is kept).
    bool Compile(bool ADebugMode = false, TStringList* AUsedClassListHash = nullptr);

    int CompilerMessageCount() const { return int(FMessages.size()); }
    // The messages of the last compile, in order: TPSPascalCompilerError for errors, TPSPascalCompilerWarning
    // and TPSPascalCompilerHint for the others. Owned by the component until the next compile.
    const TPSPascalCompilerMessage* CompilerMessages(int Index) const;

    // The compiler while a compile runs (inside OnCompImport and OnCompile); null otherwise.
    TPSPascalCompiler* Comp() const { return FCompiler; }
    // Inside OnCompile: a global variable of the named type that the host sets by name before the main block
    // runs; the pointer form stands for host memory. False outside a compile, for an unknown type or a
    // name declared already.
    bool AddRegisteredVariable(const QString& VarName, const QString& VarType);
    bool AddRegisteredPTRVariable(const QString& VarName, const QString& VarType);

    // The program of the last successful compile (null after a failed one). Lives until the next compile
    // or the component's end.
    const pascal::Program* CompiledProgram() const { return FProgram.get(); }

    // The run side's executer and class importer handed to OnExecImport (both owned by the component; what
    // is bound in them stays for later compiles).
    TPSExec* Exec() const { return FExec; }
    TPSRuntimeClassImporter* RuntimeImporter() const { return FImporter; }

    TPSOnExecImportEvent OnExecImport;
    TPSOnCompImportEvent OnCompImport;
    TPSEvent OnCompile;
    // Raised by the run side before the main block runs.
    TPSEvent OnExecute;

    // --- running ---
    // Runs the program of the last successful compile: raises OnExecute, then runs the main block. False
    // when there is no program, when an exception ended the run, or when a run is in progress already
    // ("Script engine already running"); ExecErrorToString says why.
    bool Execute();
    // The error that ended the last Execute: "EDivByZero (12:5): Division by zero" (class, row and column of
    // the statement, message); empty after a good run or one ended by EAbort.
    QString ExecErrorToString() const;
    // A callable of the script routine of that name (empty when there is none); dead (does nothing, gives an
    // invalid value) after the next compile or the component's end. See TPSExec::GetProcMethod.
    std::function<QVariant(const QVariantList&)> GetProcMethod(const QString& Name);
    TPSOnIncludeFileEvent OnIncludeFile;

protected:
    TPSExec* FExec = nullptr; // owned (a Qt child)
    TPSRuntimeClassImporter* FImporter = nullptr;

private:
    std::unique_ptr<TPSRuntimeClassImporter> FImporterOwned;
    std::unique_ptr<TStringList> FScript;
    bool FUsePreProcessor = false;
    TPSPascalCompiler* FCompiler = nullptr;
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> FMessages;
    std::unique_ptr<pascal::Program> FProgram;
    QString FExecError;
};
