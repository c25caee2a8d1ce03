#include "PSScript.h"

#include "Classes.h"
#include "PSExec.h"
#include "PSRuntimeClassImporter.h"
#include "PSSyntax.h"

namespace {

// The messages outlive the compiler: copied by kind.
std::unique_ptr<TPSPascalCompilerMessage> copyMessage(const TPSPascalCompilerMessage& m)
{
    if (dynamic_cast<const TPSPascalCompilerError*>(&m))
        return std::make_unique<TPSPascalCompilerError>(m.Text(), m.FileName(), m.Pos(), m.Row(), m.Col());
    if (dynamic_cast<const TPSPascalCompilerWarning*>(&m))
        return std::make_unique<TPSPascalCompilerWarning>(m.Text(), m.FileName(), m.Pos(), m.Row(), m.Col());
    return std::make_unique<TPSPascalCompilerHint>(m.Text(), m.FileName(), m.Pos(), m.Row(), m.Col());
}

} // namespace

TPSScript::TPSScript(QObject* AOwner) : QObject(AOwner), FScript(std::make_unique<TStringList>())
{
    FExec = new TPSExec(this);
    FImporterOwned = std::make_unique<TPSRuntimeClassImporter>(FExec);
    FImporter = FImporterOwned.get();
}

TPSScript::~TPSScript() = default;

const TPSPascalCompilerMessage* TPSScript::CompilerMessages(int Index) const
{
    return Index >= 0 && Index < int(FMessages.size()) ? FMessages[size_t(Index)].get() : nullptr;
}

bool TPSScript::AddRegisteredVariable(const QString& VarName, const QString& VarType)
{
    return FCompiler && FCompiler->AddRegisteredVariable(VarName, VarType, false);
}

bool TPSScript::AddRegisteredPTRVariable(const QString& VarName, const QString& VarType)
{
    return FCompiler && FCompiler->AddRegisteredVariable(VarName, VarType, true);
}

bool TPSScript::Compile(bool ADebugMode, TStringList* AUsedClassListHash)
{
    if (FExec->Running())
        throw EInvalidOperation(QStringLiteral("Script engine already running"));
    FMessages.clear();
    FExec->LoadProgram(nullptr);
    FProgram.reset();

    if (OnExecImport)
        OnExecImport(this, FExec, FImporter);

    TPSPascalCompiler compiler;
    FCompiler = &compiler;
    struct Reset {
        TPSPascalCompiler*& compiler;
        ~Reset() { compiler = nullptr; }
    } reset{FCompiler};
    compiler.SetUsedClassList(ADebugMode ? AUsedClassListHash : nullptr);

    if (OnCompImport)
        OnCompImport(this, &compiler);
    if (OnCompile)
        OnCompile(this);

    pascal::IncludeLoader loader;
    if (OnIncludeFile)
        loader = [this](const QString& including, const QString& name, QString& text) {
            return OnIncludeFile(this, including, name, text);
        };
    const bool ok = compiler.Compile(FScript->Text(), FUsePreProcessor, loader);
    for (int i = 0; i < compiler.MessageCount(); ++i)
        FMessages.push_back(copyMessage(*compiler.Message(i)));
    if (ok)
        FProgram = compiler.TakeProgram();
    try {
        FExec->LoadProgram(FProgram.get());
    } catch (...) {
        FProgram.reset();
        throw;
    }
    return ok && FProgram != nullptr;
}

bool TPSScript::Execute()
{
    if (FExec->Running()) {
        FExecError = QStringLiteral("Script engine already running");
        return false;
    }
    FExecError.clear();
    if (!FProgram) {
        FExecError = QStringLiteral("No compiled script to run");
        return false;
    }
    if (OnExecute)
        OnExecute(this);
    const bool ok = FExec->RunMain();
    FExecError = FExec->ExecErrorToString();
    return ok;
}

QString TPSScript::ExecErrorToString() const
{
    return FExecError;
}

std::function<QVariant(const QVariantList&)> TPSScript::GetProcMethod(const QString& Name)
{
    return FExec->GetProcMethod(Name);
}
