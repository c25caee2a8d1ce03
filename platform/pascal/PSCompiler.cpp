#include "PSCompiler.h"

#include "PSCompilerCore.h"

#include <QRegularExpression>

using namespace pascal;

namespace {

// A lookup as the host sees names: in the host's scope (the library's names and the host's own).
template <class Lookup> auto inHostScope(Compiler& c, Lookup&& lookup)
{
    Scope* saved = c.scope;
    c.scope = &c.hostScope;
    auto found = lookup(c);
    c.scope = saved;
    return found;
}

} // namespace

// ---------------------------------------------------------------------------------------------- classes

QString TPSCompileTimeClass::Name() const
{
    return FInfo->type->name;
}

const Type* TPSCompileTimeClass::ClassType() const
{
    return FInfo->type;
}

bool TPSCompileTimeClass::RegisterMethod(const QString& Declaration)
{
    return FCompiler->declareMethodText(FInfo, Declaration) != nullptr;
}

bool TPSCompileTimeClass::RegisterProperty(const QString& Name, const QString& Types, TPSPropertyAccess Access)
{
    for (const auto& own : FInfo->properties)
        if (own->name.compare(Name, Qt::CaseInsensitive) == 0)
            return false;
    for (const auto& own : FInfo->methods)
        if (own->name.compare(Name, Qt::CaseInsensitive) == 0)
            return false;
    QStringList words = Types.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    // "array of T" is one type among the words
    QStringList typeTexts;
    for (int i = 0; i < words.size(); ++i) {
        if (words[i].compare(QLatin1String("array"), Qt::CaseInsensitive) == 0 && i + 2 < words.size()) {
            typeTexts << words.mid(i, 3).join(u' ');
            i += 2;
        } else {
            typeTexts << words[i];
        }
    }
    auto p = std::make_unique<Property>();
    p->name = Name;
    p->owner = FInfo->type;
    p->readable = Access != iptW;
    p->writable = Access != iptR;
    for (int i = 0; i < typeTexts.size(); ++i) {
        QString typeName;
        const Type* type = FCompiler->parseTypeText(typeTexts[i], &typeName);
        if (!type)
            return false;
        if (i == 0) {
            p->type = type;
            p->typeName = typeName;
        } else {
            Param index;
            index.name = i == 1 ? QStringLiteral("Index") : QStringLiteral("Index%1").arg(i);
            index.type = type;
            index.typeName = typeName;
            p->indexParams.push_back(index);
        }
    }
    p->index = int(FInfo->properties.size());
    FInfo->properties.push_back(std::move(p));
    return true;
}

void TPSCompileTimeClass::SetMetaObject(const QMetaObject* Meta)
{
    FInfo->meta = Meta;
}

const QMetaObject* TPSCompileTimeClass::MetaObject() const
{
    return FInfo->meta;
}

void TPSCompileTimeClass::SetAcceptsAnyObject(bool Value)
{
    FInfo->acceptsAnyObject = Value;
}

void TPSCompileTimeClass::SetAcceptsNilSelf(bool Value)
{
    FInfo->acceptsNilSelf = Value;
}

bool TPSCompileTimeClass::SetDefaultPropery(const QString& Name)
{
    const Property* p = FInfo->findProperty(Name);
    if (!p || p->indexParams.empty())
        return false;
    FInfo->defaultProperty = p;
    return true;
}

// ---------------------------------------------------------------------------------------------- constants

QString TPSConstant::Name() const
{
    return FSymbol->name;
}

bool TPSConstant::SetInt(qint64 Value)
{
    const TypeKind k = FSymbol->type->kind;
    if (isOrdinal(k)) {
        if (Value < FSymbol->type->low || Value > FSymbol->type->high)
            if (!(k == TypeKind::Int64 && !FSymbol->type->host))
                return false;
        FSymbol->value = ConstValue::ofInt(Value);
        return true;
    }
    if (isFloat(k) || k == TypeKind::Currency || k == TypeKind::Variant) {
        FSymbol->value = ConstValue::ofFloat(static_cast<long double>(Value));
        if (k == TypeKind::Variant)
            FSymbol->value = ConstValue::ofInt(Value);
        return true;
    }
    return false;
}

bool TPSConstant::SetFloat(long double Value)
{
    const TypeKind k = FSymbol->type->kind;
    if (!isFloat(k) && k != TypeKind::Currency && k != TypeKind::Variant)
        return false;
    FSymbol->value = ConstValue::ofFloat(Value);
    return true;
}

bool TPSConstant::SetString(const QString& Value)
{
    const TypeKind k = FSymbol->type->kind;
    if (isStringKind(k) || k == TypeKind::Variant) {
        FSymbol->value = ConstValue::ofString(Value);
        return true;
    }
    if (isCharKind(k) && Value.size() == 1) {
        FSymbol->value = ConstValue::ofInt(Value.at(0).unicode());
        return true;
    }
    return false;
}

bool TPSConstant::SetSet(const QList<int>& Ordinals)
{
    const Type* type = FSymbol->type;
    if (type->kind != TypeKind::Set || !type->element)
        return false;
    std::bitset<256> bits;
    for (int ordinal : Ordinals) {
        if (ordinal < type->element->low || ordinal > type->element->high || ordinal < 0 || ordinal > 255)
            return false;
        bits.set(size_t(ordinal));
    }
    FSymbol->value = ConstValue::ofSet(bits);
    return true;
}

bool TPSConstant::SetSetMask(quint64 Mask)
{
    QList<int> ordinals;
    for (int i = 0; i < 64; ++i)
        if (Mask & (quint64(1) << i))
            ordinals << i;
    return SetSet(ordinals);
}

// ---------------------------------------------------------------------------------------------- compiler

TPSPascalCompiler::TPSPascalCompiler(bool EngineLibrary) : FCore(std::make_unique<Compiler>(EngineLibrary)) {}

TPSPascalCompiler::~TPSPascalCompiler() = default;

bool TPSPascalCompiler::AddFunction(const QString& Declaration)
{
    if (FCore->declareRoutineText(Declaration, Origin::Host))
        return true;
    FCore->messages.push_back({MessageRecord::Kind::Error,
                               QString::fromLatin1(msg::UnableToRegisterFunction).arg(Declaration), SourcePos{}});
    FCore->registrationFailed = true;
    return false;
}

const Type* TPSPascalCompiler::AddType(const QString& Name, const QString& Declaration)
{
    return FCore->declareTypeText(Name, Declaration, Origin::Host);
}

const Type* TPSPascalCompiler::AddBaseType(const QString& Name, int BaseTypeCode)
{
    return FCore->declareBaseType(Name, BaseTypeCode, Origin::Host);
}

const Type* TPSPascalCompiler::FindType(const QString& Name) const
{
    const Type* type = inHostScope(*FCore, [&](Compiler& c) { return c.findTypeByName(Name); });
    if (type)
        FCore->noteClassUse(type);
    return type;
}

TPSConstant* TPSPascalCompiler::AddConstant(const QString& Name, const QString& TypeName)
{
    const Type* type = FCore->parseTypeText(TypeName);
    if (!type)
        return nullptr;
    Symbol* sym = FCore->declareConstant(Name, type, Origin::Host);
    if (!sym)
        return nullptr;
    FConstants.push_back(std::unique_ptr<TPSConstant>(new TPSConstant(sym)));
    return FConstants.back().get();
}

TPSCompileTimeClass* TPSPascalCompiler::AddClass(TPSCompileTimeClass* Parent, const QString& Name)
{
    ClassInfo* info = FCore->declareClass(Parent ? Parent->FInfo : nullptr, Name, Origin::Host);
    if (!info)
        return nullptr;
    auto& slot = FClasses[info];
    if (!slot)
        slot.reset(new TPSCompileTimeClass(FCore.get(), info));
    return slot.get();
}

TPSCompileTimeClass* TPSPascalCompiler::FindClass(const QString& Name)
{
    ClassInfo* info = inHostScope(*FCore, [&](Compiler& c) { return c.findClassByName(Name); });
    if (!info)
        return nullptr;
    auto& slot = FClasses[info];
    if (!slot)
        slot.reset(new TPSCompileTimeClass(FCore.get(), info));
    return slot.get();
}

const Variable* TPSPascalCompiler::AddVariable(const QString& Name, const Type* Type)
{
    if (!Type)
        return nullptr;
    FCore->noteClassUse(Type);
    return FCore->declareHostVariable(Name, Type, false);
}

const Variable* TPSPascalCompiler::AddRegisteredVariable(const QString& Name, const QString& TypeName, bool PointerBound)
{
    const Type* type = FCore->parseTypeText(TypeName);
    if (!type)
        return nullptr;
    return FCore->declareHostVariable(Name, type, PointerBound);
}

void TPSPascalCompiler::AddUnit(const QString& Name)
{
    FCore->declareUnitName(Name);
}

QList<TPSDeclaration> TPSPascalCompiler::Declarations() const
{
    QList<TPSDeclaration> routines, constants, variables, types;
    auto typed = [](TPSDeclaration::Kind kind, const Symbol* sym) {
        TPSDeclaration d;
        d.kind = kind;
        d.name = sym->name;
        d.typeName = sym->type ? sym->type->displayName() : QString();
        return d;
    };
    for (const Symbol* sym : FCore->visibleDeclarations()) {
        switch (sym->kind) {
        case SymKind::Routine:
            for (const Routine* r : sym->routines) {
                TPSDeclaration d;
                d.kind = r->signature.result ? TPSDeclaration::Function : TPSDeclaration::Procedure;
                d.name = r->name;
                d.typeName = r->signature.resultTypeName;
                QStringList params;
                for (const Param& p : r->signature.params)
                    params << (p.typeName.isEmpty() ? p.name : p.name + QStringLiteral(": ") + p.typeName);
                d.params = params.join(QStringLiteral("; "));
                routines << d;
            }
            break;
        case SymKind::Constant:
            constants << typed(TPSDeclaration::Constant, sym);
            break;
        case SymKind::Variable:
            variables << typed(TPSDeclaration::Variable, sym);
            break;
        case SymKind::Type:
            types << typed(TPSDeclaration::Type, sym);
            types.last().typeName.clear();
            break;
        default:
            break;
        }
    }
    return routines + constants + variables + types;
}

void TPSPascalCompiler::SetUsedClassList(TStringList* List)
{
    FCore->usedClasses = List;
}

bool TPSPascalCompiler::Compile(const QString& Script, bool UsePreProcessor, const IncludeLoader& Loader)
{
    if (FCore->registrationFailed) {
        buildMessages();
        return false;
    }
    const bool ok = FCore->compileScript(Script, UsePreProcessor, Loader);
    buildMessages();
    return ok;
}

const Expr* TPSPascalCompiler::CompileExpression(const QString& Text)
{
    if (FCore->registrationFailed) {
        buildMessages();
        return nullptr;
    }
    const Expr* e = FCore->compileExpression(Text);
    buildMessages();
    return e;
}

void TPSPascalCompiler::buildMessages()
{
    const QStringList& files = FCore->program ? FCore->program->files : QStringList();
    for (; FMessagesBuilt < FCore->messages.size(); ++FMessagesBuilt) {
        const MessageRecord& m = FCore->messages[FMessagesBuilt];
        const QString file = m.pos.file > 0 ? files.value(m.pos.file) : QString();
        std::unique_ptr<TPSPascalCompilerMessage> made;
        switch (m.kind) {
        case MessageRecord::Kind::Error:
            made = std::make_unique<TPSPascalCompilerError>(m.text, file, m.pos.pos, m.pos.row, m.pos.col);
            break;
        case MessageRecord::Kind::Warning:
            made = std::make_unique<TPSPascalCompilerWarning>(m.text, file, m.pos.pos, m.pos.row, m.pos.col);
            break;
        case MessageRecord::Kind::Hint:
            made = std::make_unique<TPSPascalCompilerHint>(m.text, file, m.pos.pos, m.pos.row, m.pos.col);
            break;
        }
        FMessages.push_back(std::move(made));
    }
}

int TPSPascalCompiler::MessageCount() const
{
    return int(FMessages.size());
}

const TPSPascalCompilerMessage* TPSPascalCompiler::Message(int Index) const
{
    return Index >= 0 && Index < int(FMessages.size()) ? FMessages[size_t(Index)].get() : nullptr;
}

std::unique_ptr<Program> TPSPascalCompiler::TakeProgram()
{
    if (FCore->hasErrors())
        return nullptr;
    if (!FCore->program || (!FCore->program->main && !FCore->program->expression))
        return nullptr;
    FCore->program->prepareFastPaths();
    return std::move(FCore->program);
}
