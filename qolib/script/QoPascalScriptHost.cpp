// TQoPascalScript: life cycle, the compile pipeline with the library's directives, the import handlers and the
// host variables' declaration and binding.

#include "QoPascalScriptU.h"

#include "DebugOutput.h"
#include "Encoding.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "ADConnection.h"
#include "PSExec.h"
#include "PSMessages.h"
#include "PSNameHash.h"
#include "PSRuntimeClassImporter.h"
#include "PSScript.h"
#include "PSStdImports.h"
#include "QoGenelFolders.h"
#include "QoGenelU.h"
#include "QoPsHelperU.h"
#include "QoScriptClasses.h"
#include "StandardImportClasses.h"

#include <QFileInfo>

QList<TQoPascalScript*> ScriptInstances;
TObjectList<TGlobalStore>* GlobalStoreList = nullptr;

namespace {

// The store lives to the end of the process; freed at exit so that nothing is left behind.
std::unique_ptr<TObjectList<TGlobalStore>>& globalStoreHolder()
{
    static std::unique_ptr<TObjectList<TGlobalStore>> holder;
    return holder;
}

const QString kCrLf = QStringLiteral("\r\n");

// The line breaks of a text, so that a replacement keeps the rows of what it replaces.
QString lineBreaksOf(const QString& AText)
{
    return QString(AText.count(QLatin1Char('\n')), QLatin1Char('\n'));
}

// The scripts' TTypeKind (tkBoolean has the ordinal 22).
const char* const kTypeKind = "(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, "
                              "tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, "
                              "tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure, tkBoolean)";

// Declares Meta's class and the ancestors the compiler lacks, without members, under their parents of the
// class tree.
void declareMemberlessClass(TPSPascalCompiler* x, TClass Meta, const QString& AName)
{
    // a class without a C++ class of its own stands under TPersistent
    QStringList chain = Meta ? pascal::meta::ScriptClassChain(Meta) : QStringList{QStringLiteral("TPersistent")};
    if (chain.isEmpty() || chain.first().compare(AName, Qt::CaseInsensitive) != 0)
        chain.prepend(AName);
    TPSCompileTimeClass* parent = x->FindClass(QStringLiteral("TObject"));
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        if (TPSCompileTimeClass* known = x->FindClass(chain[i])) {
            parent = known;
            continue;
        }
        parent = x->AddClass(parent, chain[i]);
        if (!parent)
            return;
        if (i == 0 && Meta)
            parent->SetMetaObject(Meta);
    }
}

} // namespace

QString ScriptAnsiUpperName(const QString& AText)
{
    QString s = rtl::fromCp1254(rtl::toCp1254(AText));
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

// ------------------------------------------------------------------------------------------------ life cycle

TQoPascalScript::TQoPascalScript(QObject* AOwner) : QObject(AOwner), FAllClassListHash(std::make_unique<TStringList>())
{
    RegisterQoScriptClasses();
    FPSScript = new TPSScript(this);
    FPSScript->SetUsePreProcessor(true);
    FPSScript->OnCompImport = [this](QObject* Sender, TPSPascalCompiler* x) { PSScriptCompImport(Sender, x); };
    FPSScript->OnExecImport = [this](QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x) {
        PSScriptExecImport(Sender, se, x);
    };
    FPSScript->OnCompile = [this](TPSScript* Sender) { PSScriptCompile(Sender); };
    FPSScript->OnExecute = [this](TPSScript* Sender) { PSScriptExecute(Sender); };
    FPSScript->Exec()->OnExceptionQo = [this](const QString& AExceptText) { ExecExceptionText(AExceptText); };

    if (!GlobalStoreList) {
        globalStoreHolder() = std::make_unique<TObjectList<TGlobalStore>>();
        GlobalStoreList = globalStoreHolder().get();
    }
    ScriptInstances.append(this);
    FHWnd = new TMessageWindow(this, [this](TMessage& Message) { WmScriptMessage(Message); });
}

TQoPascalScript::~TQoPascalScript()
{
    ClearObjectList(FVariableList);
    ClearObjectList(FDefVariableList);
    ClearObjectList(FOperationList);
    ClearObjectList(FQoFormVariableList);
    for (qsizetype i = ScriptInstances.size() - 1; i >= 0; --i)
        if (ScriptInstances[i] == this)
            ScriptInstances.removeAt(i);
    // the receiver, the engine and the pending timers go with their parent
    FPostedCalls.clear();
    delete FHWnd;
    FHWnd = nullptr;
    delete FPSScript;
    FPSScript = nullptr;
}

void TQoPascalScript::SetComponent(TQoGenelCmp* AQoGenel, QObject* ABaseComponent)
{
    FQoGenel = AQoGenel;
    FBaseComponent = ABaseComponent;
}

TQoGenelCmp* TQoPascalScript::QoGenel() const
{
    return FQoGenel.data();
}

void TQoPascalScript::SetUniqueID(const QString& Value)
{
    FUniqueID = ScriptAnsiUpperName(Value);
}

int TQoPascalScript::Handle() const
{
    return FHWnd ? int(FHWnd->Handle()) : 0;
}

// --------------------------------------------------------------------------------------------------- compile

TCompileResult TQoPascalScript::Compile(const QString& AScript)
{
    TCompileResult result;
    if (QFileInfo::exists(qo::ProgramDizini() + QStringLiteral("notcompile.txt")))
        return result;
    DefaultVaraibleYukle();
    result.Compile = false;
    FPSScript->Script()->Clear();
    FPSScript->Script()->SetText(AScript);
    ExpandFileDirectives();
    ExpandCompFinder();
    FPSScript->Script()->Add(QStringLiteral("BEGIN"));
    FPSScript->Script()->Add(QStringLiteral("END."));
    ScriptMessage = nullptr;

    if (!FPSScript->Compile(FDebugMode, FAllClassListHash.get())) {
        CollectCompileErrors(result);
        return result;
    }
    if (!FPSScript->Execute()) {
        result.HataMsg = FPSScript->ExecErrorToString();
        return result;
    }
    result.Compile = true;
    if (FDebugMode)
        UsedClassesToHashes();
    if (auto method = FPSScript->GetProcMethod(QStringLiteral("ScriptMessage")))
        ScriptMessage = [method](const QString& ASenderClassName, const QString& AMessage, qint64 AParam, QObject* AObject) {
            method({ASenderClassName, AMessage, QVariant(AParam), QVariant::fromValue<QObject*>(AObject)});
        };
    return result;
}

void TQoPascalScript::ExpandFileDirectives()
{
    QString text = FPSScript->Script()->Text();
    text.replace(QStringLiteral("{$FilePath}"), qo::ProgramDizini(), Qt::CaseInsensitive);

    const QString marker = QStringLiteral("{$fileexists(");
    qsizetype last = -1;
    for (;;) {
        const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at < 0 || at == last)
            break;
        last = at;
        const qsizetype close = text.indexOf(QLatin1Char('}'), at);
        if (close < 0)
            break; // left for the engine to report
        const QString directive = text.mid(at, close - at + 1);
        const qsizetype open = directive.indexOf(QLatin1Char('('));
        const qsizetype end = directive.indexOf(QLatin1Char(')'), open + 1);
        const QString path = end < 0 ? QString() : directive.mid(open + 1, end - open - 1);
        const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
        text.replace(directive, (exists ? QStringLiteral("true") : QStringLiteral("false")) + lineBreaksOf(directive),
                     Qt::CaseInsensitive);
    }
    FPSScript->Script()->SetText(text);
}

QStringList TQoPascalScript_CollectBetween(const QString& AText, const QString& AStart, const QString& AEnd);

QStringList TQoPascalScript_CollectBetween(const QString& AText, const QString& AStart, const QString& AEnd)
{
    QStringList found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = AText.indexOf(AStart, from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype end = AText.indexOf(AEnd, start + AStart.size(), Qt::CaseInsensitive);
        if (end < 0)
            break;
        const QString piece = AText.mid(start, end - start + 1);
        if (!found.contains(piece))
            found << piece;
        from = end + AEnd.size();
    }
    return found;
}

void TQoPascalScript::ExpandCompFinder()
{
    ClearObjectList(FQoFormVariableList);
    QString text = FPSScript->Script()->Text();
    try {
        const QStringList pieces = TQoPascalScript_CollectBetween(text, QStringLiteral("{$CompFinder"), QStringLiteral("}"));
        int id = 0;
        for (const QString& piece : pieces) {
            ++id;
            QString body = piece.trimmed().toLower();
            body.remove(QStringLiteral("{$compfinder"));
            body.remove(QLatin1Char('}'));
            body.replace(QLatin1Char(','), QLatin1Char('\n'));
            QStringList parts;
            for (const QString& line : body.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    parts << line.trimmed();
            if (parts.size() < 3)
                throw EListError(QStringLiteral("List index out of bounds (2)"));
            auto v = std::make_unique<TQoFormVariable>();
            v->FullText = piece;
            v->FormName = parts[0];
            v->CompName = parts[1];
            v->VarName = parts[1];
            v->CompClassName = parts[2];
            v->ID = id;
            if (parts.size() > 3 && !parts[3].isEmpty())
                v->VarName = parts[3];
            text.replace(piece, QStringLiteral("%1:%2;").arg(v->VarName, v->CompClassName) + lineBreaksOf(piece),
                         Qt::CaseInsensitive);
            FQoFormVariableList.push_back(std::move(v));
        }
        if (!FQoFormVariableList.empty()) {
            QStringList lines{QString(), QString(),
                              QStringLiteral("procedure SetQoFormVaraible(AComponent: TComponent; AIndex: Integer);"),
                              QStringLiteral("begin")};
            for (const auto& v : FQoFormVariableList)
                lines << QStringLiteral(" if (AIndex=%1) then %2 := %3(AComponent);").arg(v->ID).arg(v->VarName, v->CompClassName);
            lines << QStringLiteral("end;") << QString();
            if (!text.endsWith(QLatin1Char('\n')))
                text += kCrLf;
            text += lines.join(kCrLf);
        }
    } catch (const std::exception&) {
        if (TQoGenelCmp* genel = QoGenel())
            genel->MesajBilgi(genel->_(QStringLiteral("QoForm variable kullanım hatası.")), 1, nullptr);
        ClearObjectList(FQoFormVariableList);
    }
    FPSScript->Script()->SetText(text);
}

void TQoPascalScript::CollectCompileErrors(TCompileResult& AResult)
{
    for (int i = 0; i < FPSScript->CompilerMessageCount(); ++i) {
        const auto* error = dynamic_cast<const TPSPascalCompilerError*>(FPSScript->CompilerMessages(i));
        if (!error)
            continue;
        if (!AResult.HataMsg.isEmpty())
            AResult.HataMsg += kCrLf;
        AResult.HataMsg += error->MessageToString();
        AResult.Pos = quint32(error->Pos());
        AResult.Row = quint32(error->Row());
        AResult.Col = quint32(error->Col());
    }
}

void TQoPascalScript::CollectOperations(TPSPascalCompiler* x)
{
    ClearObjectList(FOperationList);
    const QList<TPSDeclaration> all = x->Declarations();
    // routines first, then constants, variables and types (the order Declarations gives)
    for (const TPSDeclaration& d : all) {
        auto op = std::make_unique<TPSOperation>();
        switch (d.kind) {
        case TPSDeclaration::Procedure:
        case TPSDeclaration::Function:
            op->OpType = d.kind == TPSDeclaration::Function ? opFunction : opProcedure;
            op->MethodName = d.name;
            op->MethodParams = d.params;
            if (d.kind == TPSDeclaration::Function)
                op->ResultType = d.typeName;
            break;
        case TPSDeclaration::Constant:
            op->OpType = opConst;
            op->ConstName = d.name;
            op->ConstType = d.typeName;
            break;
        case TPSDeclaration::Variable:
            op->OpType = opVar;
            op->VarName = d.name;
            op->VarType = d.typeName;
            break;
        case TPSDeclaration::Type:
            op->OpType = opType;
            op->FClassName = d.name;
            break;
        }
        FOperationList.push_back(std::move(op));
    }
}

void TQoPascalScript::UsedClassesToHashes()
{
    TStringList& list = *FAllClassListHash;
    for (int i = list.Count() - 1; i >= 0; --i) {
        const qint32 hash = PSNameHash(list.Strings(i).trimmed());
        if (FindAllClassByHash(hash))
            list.Put(i, QString::number(hash));
        else
            list.Delete(i);
    }
}

void TQoPascalScript::ExecExceptionText(const QString& AExceptText)
{
    if (OnException)
        OnException(AExceptText);
    else
        os::sendDebugOutput(AExceptText);
}

// ---------------------------------------------------------------------------------------------------- imports

void TQoPascalScript::PSScriptCompImport(QObject* Sender, TPSPascalCompiler* x)
{
    Q_UNUSED(Sender);
    // the classes the library's own declarations name are not the script's: the list of used classes
    // resumes with the host variables (PSScriptCompile)
    x->SetUsedClassList(nullptr);
    // the engine's own library holds the date and time routines; the graphics types and colours
    RegisterGraphicsComp(x);
    if (FRegisterAllClass)
        RegisterAllClassComp(x, FAllClassListHash.get(), FDebugMode);
    DeclareStandardClasses(x);
    DeclareStandardImportClasses(x);
    for (TClass cls : RegisterClassList)
        RegisterClassComp(x, cls, false);
    if (FRegisterAllClass)
        RegisterDataTypesComp(x);
    DeclareHostTypes(x);
    DeclareFunctionLibrary(x);
    // the library declares its clipboard class with the members it binds; without it the class stays bare
    if (!x->FindType(QStringLiteral("TClipboard")))
        declareMemberlessClass(x, nullptr, QStringLiteral("TClipboard"));
    // outside libraries are refused by the engine; their run-time routines stay inert
    x->AddFunction(QStringLiteral("procedure UnloadDll(const DllName: string);"));
    x->AddFunction(QStringLiteral("function DllGetLastError: LongInt;"));
    if (OnScriptCompImport)
        OnScriptCompImport(FPSScript, x);
}

void TQoPascalScript::PSScriptExecImport(QObject* Sender, TPSExec* se, TPSRuntimeClassImporter* x)
{
    Q_UNUSED(Sender);
    if (FRegisterAllClass)
        RegisterAllClassExec(se, x, FAllClassListHash.get(), FDebugMode);
    BindStandardClasses(se);
    BindStandardImportClasses(x);
    for (TClass cls : RegisterClassList)
        RegisterClassExec(x, cls, false);
    BindHelperClasses(x);
    BindFunctionLibrary(se);
    se->RegisterFunction(QStringLiteral("UnloadDll"), [](TPSHostCall&) {});
    se->RegisterFunction(QStringLiteral("DllGetLastError"), [](TPSHostCall& c) { c.SetInt(0); });
    if (OnScriptExecImport)
        OnScriptExecImport(FPSScript, se, x);
}

void TQoPascalScript::DeclareHostTypes(TPSPascalCompiler* x)
{
    struct HostClass {
        const char* name;
        TClass meta;
    };
    const HostClass classes[] = {
        {"TCustomForm", &QDialog::staticMetaObject},
        {"TForm", &TForm::staticMetaObject},
        {"TDBGrid", &TJvDBGrid::staticMetaObject},
        {"TColumn", &TColumn::staticMetaObject},
        {"TAdCustomConnection", &TADConnection::staticMetaObject},
        {"TList", &TPSList::staticMetaObject},
    };
    for (const HostClass& c : classes) {
        const QString name = QString::fromLatin1(c.name);
        if (x->FindType(name))
            continue;
        // a name the class tree gives as an alias names its class
        const QString aliased = pascal::meta::ClassAliasOf(name);
        if (aliased.isEmpty()) {
            declareMemberlessClass(x, c.meta, name);
            continue;
        }
        if (!x->FindType(aliased))
            declareMemberlessClass(x, c.meta, aliased);
        x->AddType(name, aliased);
    }
    // THelper is the type bridge's view on any object, with its members
    if (!x->FindType(QStringLiteral("THelper")))
        DeclareHelperClasses(x);
    if (!x->FindType(QStringLiteral("TTypeKind")))
        x->AddType(QStringLiteral("TTypeKind"), QString::fromLatin1(kTypeKind));
    if (!x->FindType(QStringLiteral("HWND")))
        x->AddBaseType(QStringLiteral("HWND"), btInteger);
}

// ------------------------------------------------------------------------------------------- host variables

void TQoPascalScript::PSScriptCompile(TPSScript* Sender)
{
    if (FDebugMode && Sender->Comp())
        Sender->Comp()->SetUsedClassList(FAllClassListHash.get());
    DeclareVariables(Sender, FVariableList);
    DeclareVariables(Sender, FDefVariableList);
    if (FDebugMode && Sender->Comp())
        CollectOperations(Sender->Comp());
}

void TQoPascalScript::PSScriptExecute(TPSScript* Sender)
{
    BindVariables(Sender, FVariableList);
    BindVariables(Sender, FDefVariableList);
}

namespace {

bool isDataSetStateName(const QString& AName)
{
    const QString upper = AName.toUpper();
    return upper == QLatin1String("DSEDIT") || upper == QLatin1String("DSINSERT") || upper == QLatin1String("DSBROWSE");
}

QString VTypeToTypeName(TVType AType)
{
    switch (AType) {
    case VtString: return QStringLiteral("String");
    case VtInteger: return QStringLiteral("Integer");
    case VtInt64: return QStringLiteral("Int64");
    case VtExtended: return QStringLiteral("Extended");
    default: return QString();
    }
}

QString BaseTypeToTypeName(int ACode)
{
    switch (ACode & 0x7F) {
    case 1: return QStringLiteral("Boolean");
    case 4: return QStringLiteral("SmallInt");
    case 6: return QStringLiteral("Integer");
    case 7: return QStringLiteral("Single");
    case 8: return QStringLiteral("Double");
    case 9: return QStringLiteral("Extended");
    case 10: return QStringLiteral("String");
    case 16: return QStringLiteral("Variant");
    case 17: return QStringLiteral("Int64");
    case 19: return QStringLiteral("WideString");
    default: return QString(); // Pointer (13) and unknown codes are refused when added
    }
}

QString ansiName(const QString& AName)
{
    return rtl::fromCp1254(rtl::toCp1254(AName));
}

} // namespace

void TQoPascalScript::DeclareVariables(TPSScript* Sender, const TObjectList<TVariable>& AList)
{
    for (const auto& v : AList) {
        if (isDataSetStateName(v->Name))
            continue;
        const QString name = ansiName(v->Name);
        switch (v->VariableType) {
        case VtObject:
            if (Sender->Comp() && Sender->Comp()->FindType(v->ObjectClassName))
                Sender->AddRegisteredVariable(name, ansiName(v->ObjectClassName));
            break;
        case VtPointer: {
            const QString type = BaseTypeToTypeName(v->PointerDataType);
            if (!type.isEmpty())
                Sender->AddRegisteredPTRVariable(name, type);
            break;
        }
        default:
            Sender->AddRegisteredVariable(name, VTypeToTypeName(v->VariableType));
            break;
        }
    }
}

void TQoPascalScript::BindVariables(TPSScript* Sender, const TObjectList<TVariable>& AList)
{
    TPSExec* se = Sender->Exec();
    for (const auto& v : AList) {
        if (isDataSetStateName(v->Name))
            continue;
        const QString name = ansiName(v->Name);
        switch (v->VariableType) {
        case VtObject: se->SetVarToInstance(name, v->DefValueObject.data()); break;
        case VtString: se->SetString(name, v->DefValue.toString()); break;
        case VtInteger: se->SetInt(name, qint32(v->DefValue.toLongLong())); break;
        case VtInt64: se->SetInt64(name, v->DefValue.toLongLong()); break;
        case VtExtended: se->SetExtended(name, static_cast<long double>(v->DefValue.toDouble())); break;
        case VtPointer:
            if (v->BindPointer)
                v->BindPointer(se, name);
            break;
        }
    }
}
