// Declarations: the program's shape, constants, types, variables and routines of scripts, and the
// declaration texts of the host and the engine's library.

#include "PSCompilerCore.h"
#include "PSStackLimit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pascal {

namespace {

constexpr qint64 kMaxArrayElements = qint64(1) << 24;

bool isCallingConvention(const Token& token)
{
    if (token.kind == Tok::KwInline)
        return true;
    if (token.kind != Tok::Identifier)
        return false;
    for (const char* word : {"stdcall", "cdecl", "register", "pascal", "safecall", "overload", "assembler"})
        if (token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The zero value of a type, for a constant the host declares before it sets the value.
ConstValue zeroOf(const Type* type)
{
    const TypeKind k = type->kind;
    if (isOrdinal(k))
        return ConstValue::ofInt(0);
    if (isFloat(k) || k == TypeKind::Currency)
        return ConstValue::ofFloat(0);
    if (isStringKind(k))
        return ConstValue::ofString(QString());
    if (k == TypeKind::Set)
        return ConstValue::ofSet({});
    if (k == TypeKind::Class || k == TypeKind::Pointer || k == TypeKind::Procedural)
        return ConstValue::nil();
    return {};
}

// The entries of a const, type or var section, each after the keyword up to the next section: entry parses
// one and names what it declares in names; after a syntax error those names are hidden (no follow-on
// errors for their uses) and the parse goes on after the next ";".
template <class Entry> void parseSectionEntries(Compiler& c, Entry&& entry)
{
    c.next();
    do {
        std::vector<std::pair<QString, SourcePos>> names;
        try {
            entry(names);
        } catch (const SyntaxError&) {
            for (const auto& [name, pos] : names)
                c.hideFailedName(name, pos);
            c.resync();
        }
    } while (c.at(Tok::Identifier) && !c.atIdent("operator"));
}

} // namespace

Routine* Compiler::newRoutine(const QString& name, RoutineOrigin origin)
{
    Routine* r = program->make<Routine>();
    r->name = name;
    r->origin = origin;
    return r;
}

Variable* Compiler::addFrameVariable(Routine* r, const QString& name, const Type* type, VarStorage storage,
                                     const SourcePos& pos)
{
    Variable* v = program->make<Variable>();
    v->name = name;
    v->type = type;
    v->typeName = type->displayName();
    v->storage = storage;
    v->pos = pos;
    v->owner = r;
    v->slot = int(r->frame.size());
    r->frame.push_back(v);
    return v;
}

// ---------------------------------------------------------------------------------------------- the program

void Compiler::parseProgram()
{
    scope = &scriptScope;
    program->main = newRoutine(QString(), RoutineOrigin::Script);
    routine = program->main;
    try {
        if (accept(Tok::KwProgram)) {
            expectIdentifier();
            expect(Tok::Semicolon);
        } else if (at(Tok::KwUnit) || at(Tok::KwLibrary)) {
            syntaxError(cur().pos, QString::fromLatin1(msg::NoUnits));
        }
    } catch (const SyntaxError&) {
        resync({Tok::KwUses, Tok::KwBegin});
    }
    if (at(Tok::KwUses))
        parseUses();
    for (;;) {
        const size_t start = tp;
        try {
            if (parseDeclarationSection(true))
                continue;
            if (at(Tok::KwBegin))
                break;
            if (at(Tok::Eof))
                expectedError(QStringLiteral("begin"));
            syntaxError(cur().pos, QString::fromLatin1(msg::DeclarationExpected).arg(describeToken(cur())));
        } catch (const SyntaxError&) {
            if (at(Tok::Eof))
                break;
            resync({Tok::KwBegin});
            if (tp == start && !at(Tok::KwBegin))
                next();
        }
    }
    if (at(Tok::KwBegin)) {
        routine = program->main;
        loopDepth = 0;
        try {
            program->main->body = parseCompound();
            expect(Tok::Dot);
        } catch (const SyntaxError&) {
        }
    }
    for (const Routine* r : program->routines)
        if (r->origin == RoutineOrigin::Script && r->forward && !r->body)
            error(r->pos, QString::fromLatin1(msg::UnsatisfiedForward).arg(r->name));
}

void Compiler::parseUses()
{
    expect(Tok::KwUses);
    try {
        const QStringList standard = standardUnitNames();
        do {
            const SourcePos pos = cur().pos;
            const QString name = expectIdentifier();
            const Symbol* sym = lookup(name);
            const bool known = standard.contains(name, Qt::CaseInsensitive) || (sym && sym->kind == SymKind::Unit);
            if (!known)
                error(pos, QString::fromLatin1(msg::UnknownUnit).arg(name));
        } while (accept(Tok::Comma));
        expect(Tok::Semicolon);
    } catch (const SyntaxError&) {
        resync({Tok::KwBegin});
    }
}

bool Compiler::parseDeclarationSection(bool global)
{
    const SourcePos pos = cur().pos;
    switch (kind()) {
    case Tok::KwConst:
    case Tok::KwResourcestring:
        parseConstSection();
        return true;
    case Tok::KwType:
        parseTypeSection();
        return true;
    case Tok::KwVar:
    case Tok::KwThreadvar:
        parseVarSection(global);
        return true;
    case Tok::KwProcedure:
    case Tok::KwFunction:
        parseRoutine(!global);
        return true;
    case Tok::KwConstructor:
    case Tok::KwDestructor:
        syntaxError(pos, QString::fromLatin1(msg::NoScriptClasses));
    case Tok::KwClass:
        if (atIdent("operator") || (peekTok().kind == Tok::Identifier &&
                                    peekTok().text.compare(QLatin1String("operator"), Qt::CaseInsensitive) == 0))
            syntaxError(pos, QString::fromLatin1(msg::NoOperatorOverloading));
        syntaxError(pos, QString::fromLatin1(msg::NoScriptClasses));
    case Tok::KwLabel:
        syntaxError(pos, QString::fromLatin1(msg::NoGoto));
    case Tok::KwExports:
    case Tok::KwInitialization:
    case Tok::KwFinalization:
    case Tok::KwImplementation:
    case Tok::KwInterface:
        syntaxError(pos, QString::fromLatin1(msg::NoUnits));
    case Tok::Identifier:
        if (atIdent("operator"))
            syntaxError(pos, QString::fromLatin1(msg::NoOperatorOverloading));
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------- const

void Compiler::parseConstSection()
{
    parseSectionEntries(*this, [&](std::vector<std::pair<QString, SourcePos>>& names) {
        const SourcePos pos = cur().pos;
        const QString name = expectIdentifier();
        names.emplace_back(name, pos);
        const Type* type = t.Error;
        ConstValue value;
        bool typed = false;
        if (accept(Tok::Colon)) {
            typed = true;
            type = parseType(QString());
            expect(Tok::Equal);
            value = parseTypedConstValue(type);
        } else {
            expect(Tok::Equal);
            const SourcePos valuePos = cur().pos;
            Expr* e = fold(parseExpression());
            if (e->kind != ExprKind::Constant) {
                error(valuePos, QString::fromLatin1(msg::ConstantExpected));
            } else {
                type = e->type;
                value = e->as<ConstantExpr>()->value;
            }
        }
        if (Symbol* sym = declare(SymKind::Constant, name, pos)) {
            sym->type = type;
            sym->value = value;
            sym->typedConst = typed;
        }
        expect(Tok::Semicolon);
    });
}

void Compiler::hideFailedName(const QString& name, const SourcePos& pos)
{
    // a declaration that failed leaves its name known, so its uses report nothing more
    if (!name.isEmpty() && !lookupIn(*scope, name))
        declare(SymKind::Error, name, pos, false);
}

ConstValue Compiler::parseTypedConstValue(const Type* type)
{
    if (type->kind == TypeKind::StaticArray) {
        const SourcePos pos = cur().pos;
        expect(Tok::LParen);
        ConstValue aggregate;
        aggregate.kind = ConstValue::Kind::Aggregate;
        const qint64 count = type->high - type->low + 1;
        do {
            aggregate.items.push_back(parseTypedConstValue(type->element));
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        if (qint64(aggregate.items.size()) != count)
            error(pos, QString::fromLatin1(msg::WrongElementCount).arg(count));
        return aggregate;
    }
    if (type->kind == TypeKind::Record) {
        const SourcePos pos = cur().pos;
        expect(Tok::LParen);
        ConstValue aggregate;
        aggregate.kind = ConstValue::Kind::Aggregate;
        aggregate.items.resize(type->fields.size());
        std::vector<bool> given(type->fields.size(), false);
        do {
            if (at(Tok::RParen))
                break;
            const SourcePos fieldPos = cur().pos;
            const QString name = expectIdentifier();
            expect(Tok::Colon);
            const int index = type->fieldIndex(name);
            if (index < 0) {
                error(fieldPos, QString::fromLatin1(msg::UnknownMember).arg(type->displayName(), name));
                parseTypedConstValue(t.Error);
                continue;
            }
            aggregate.items[size_t(index)] = parseTypedConstValue(type->fields[size_t(index)].type);
            given[size_t(index)] = true;
        } while (accept(Tok::Semicolon));
        expect(Tok::RParen);
        for (size_t i = 0; i < given.size(); ++i)
            if (!given[i])
                aggregate.items[i] = zeroOf(type->fields[i].type);
        (void)pos;
        return aggregate;
    }
    const SourcePos pos = cur().pos;
    Expr* e = fold(parseExpression(type));
    if (e->kind != ExprKind::Constant && e->kind != ExprKind::SetConstructor) {
        error(pos, QString::fromLatin1(msg::ConstantExpected));
        return {};
    }
    e = convert(e, type, pos);
    if (e->kind != ExprKind::Constant) {
        if (e->type->kind != TypeKind::Error)
            error(pos, QString::fromLatin1(msg::ConstantExpected));
        return {};
    }
    return e->as<ConstantExpr>()->value;
}

// ---------------------------------------------------------------------------------------------- types

void Compiler::parseTypeSection()
{
    parseSectionEntries(*this, [&](std::vector<std::pair<QString, SourcePos>>& names) {
        const SourcePos pos = cur().pos;
        const QString name = expectIdentifier();
        names.emplace_back(name, pos);
        if (at(Tok::Less))
            syntaxError(cur().pos, QString::fromLatin1(msg::NoGenerics));
        expect(Tok::Equal);
        accept(Tok::KwType);
        const Type* type = parseType(name);
        if (type->kind == TypeKind::Error)
            hideFailedName(name, pos);
        else if (Symbol* sym = declare(SymKind::Type, name, pos))
            sym->type = type;
        expect(Tok::Semicolon);
    });
}

void Compiler::skipRefusedTypeBody()
{
    // after "class", "object" or "interface": a forward declaration, "class of T", or a body up to its "end"
    if (at(Tok::Semicolon) || at(Tok::KwOf)) {
        while (!at(Tok::Semicolon) && !at(Tok::Eof))
            next();
        return;
    }
    int depth = 1;
    while (!at(Tok::Eof)) {
        const Tok k = kind();
        if (k == Tok::KwEnd) {
            if (--depth == 0) {
                next();
                return;
            }
        } else if (k == Tok::KwRecord) {
            ++depth;
        } else if (k == Tok::KwClass || k == Tok::KwObject || k == Tok::KwInterface) {
            const Tok after = peekTok().kind;
            if (after == Tok::LParen || after == Tok::Identifier)
                ++depth;
        }
        next();
    }
}

const Type* Compiler::parseTypeName(QString* typeName)
{
    const SourcePos pos = cur().pos;
    if (accept(Tok::KwString)) {
        if (at(Tok::LBracket))
            syntaxError(cur().pos, QString::fromLatin1(msg::NoShortStrings));
        if (typeName)
            *typeName = QStringLiteral("string");
        return t.String;
    }
    if (!at(Tok::Identifier))
        syntaxError(pos, QString::fromLatin1(msg::TypeExpected).arg(describeToken(cur()).remove(QLatin1Char('\''))));
    const QString name = cur().text;
    next();
    if (at(Tok::Less))
        syntaxError(cur().pos, QString::fromLatin1(msg::NoGenerics));
    if (typeName)
        *typeName = name;
    Symbol* sym = lookup(name);
    if (!sym) {
        error(pos, QString::fromLatin1(msg::UnknownIdentifier).arg(name));
        if (scope != &libraryScope && scope != &hostScope)
            declare(SymKind::Error, name, pos, false);
        return t.Error;
    }
    if (sym->kind == SymKind::Error)
        return t.Error;
    if (sym->kind != SymKind::Type) {
        error(pos, QString::fromLatin1(msg::NotAType).arg(name));
        return t.Error;
    }
    noteClassUse(sym->type);
    return sym->type;
}

const Type* Compiler::parseType(const QString& declName, QString* typeName)
{
    Nesting level(*this);
    const SourcePos pos = cur().pos;
    auto named = [&](const Type* type) {
        if (typeName)
            *typeName = type->displayName();
        return type;
    };
    switch (kind()) {
    case Tok::LParen:
        return named(parseEnumType(declName));
    case Tok::KwSet:
        return named(parseSetType(declName));
    case Tok::KwArray:
        return named(parseArrayType(declName));
    case Tok::KwPacked:
        next();
        return parseType(declName, typeName);
    case Tok::KwRecord:
        return named(parseRecordType(declName));
    case Tok::KwProcedure:
    case Tok::KwFunction:
        return named(parseProceduralType(declName));
    case Tok::KwClass:
        error(pos, QString::fromLatin1(msg::NoScriptClasses));
        next();
        skipRefusedTypeBody();
        return t.Error;
    case Tok::KwObject:
        error(pos, QString::fromLatin1(msg::NoObjectTypes));
        next();
        skipRefusedTypeBody();
        return t.Error;
    case Tok::KwInterface:
        error(pos, QString::fromLatin1(msg::NoInterfaces));
        next();
        skipRefusedTypeBody();
        return t.Error;
    case Tok::Caret:
        syntaxError(pos, QString::fromLatin1(msg::NoPointerTypes));
    case Tok::KwFile:
        syntaxError(pos, QString::fromLatin1(msg::NoFileTypes));
    case Tok::KwString:
        return parseTypeName(typeName);
    case Tok::Identifier: {
        const Symbol* sym = lookup(cur().text);
        const bool typeNamed = sym && sym->kind == SymKind::Type;
        if (peekTok().kind != Tok::DotDot && (typeNamed || !sym || sym->kind == SymKind::Error))
            return parseTypeName(typeName);
        return named(parseSubrangeType(declName));
    }
    case Tok::IntLiteral:
    case Tok::StringLiteral:
    case Tok::Minus:
    case Tok::Plus:
        return named(parseSubrangeType(declName));
    default:
        syntaxError(pos, QString::fromLatin1(msg::TypeExpected).arg(describeToken(cur()).remove(QLatin1Char('\''))));
    }
}

const Type* Compiler::parseEnumType(const QString& name)
{
    expect(Tok::LParen);
    Type* type = newType(TypeKind::Enum, name);
    struct Value {
        QString name;
        SourcePos pos;
    };
    std::vector<Value> values;
    do {
        const SourcePos pos = cur().pos;
        values.push_back({expectIdentifier(), pos});
    } while (accept(Tok::Comma));
    expect(Tok::RParen);
    for (const Value& v : values)
        type->enumNames << v.name;
    type->low = 0;
    type->high = qint64(values.size()) - 1;
    for (size_t i = 0; i < values.size(); ++i) {
        if (Symbol* sym = declare(SymKind::Constant, values[i].name, values[i].pos)) {
            sym->type = type;
            sym->value = ConstValue::ofInt(qint64(i));
        }
    }
    return type;
}

const Type* Compiler::parseSetType(const QString& name)
{
    expect(Tok::KwSet);
    expect(Tok::KwOf);
    const SourcePos pos = cur().pos;
    const Type* element = parseType(QString());
    Type* type = newType(TypeKind::Set, name);
    type->element = element;
    if (element->kind == TypeKind::Error)
        return type;
    if (!isOrdinal(element->kind)) {
        error(pos, QString::fromLatin1(msg::OrdinalExpected));
        type->element = t.Error;
    } else if (element->low < 0 || element->high > 255) {
        error(pos, QString::fromLatin1(msg::SetTooLarge));
        type->element = t.Error;
    }
    return type;
}

const Type* Compiler::parseArrayType(const QString& name)
{
    expect(Tok::KwArray);
    if (accept(Tok::LBracket)) {
        std::vector<const Type*> indexes;
        do {
            const SourcePos pos = cur().pos;
            const Type* index = parseType(QString());
            if (index->kind != TypeKind::Error && !isOrdinal(index->kind)) {
                error(pos, QString::fromLatin1(msg::ArrayIndexType));
                index = t.Error;
            }
            indexes.push_back(index);
        } while (accept(Tok::Comma));
        expect(Tok::RBracket);
        expect(Tok::KwOf);
        const SourcePos elementPos = cur().pos;
        const Type* element = parseType(QString());
        qint64 total = 1;
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
            Type* array = newType(TypeKind::StaticArray, it + 1 == indexes.rend() ? name : QString());
            array->element = element;
            array->index = *it;
            array->low = (*it)->kind == TypeKind::Error ? 0 : (*it)->low;
            array->high = (*it)->kind == TypeKind::Error ? 0 : (*it)->high;
            const qint64 count = array->high - array->low + 1;
            if (count <= 0 || count > kMaxArrayElements || total > kMaxArrayElements / count) {
                error(elementPos, QString::fromLatin1(msg::ArrayTooLarge));
                array->high = array->low;
                total = 1;
            } else {
                total *= count;
            }
            element = array;
        }
        return element;
    }
    expect(Tok::KwOf);
    Type* array = newType(TypeKind::DynArray, name);
    array->element = parseType(QString());
    return array;
}

const Type* Compiler::parseRecordType(const QString& name)
{
    expect(Tok::KwRecord);
    Type* type = newType(TypeKind::Record, name);
    while (!at(Tok::KwEnd) && !at(Tok::Eof)) {
        if (at(Tok::KwCase)) {
            error(cur().pos, QString::fromLatin1(msg::NoVariantRecords));
            // skip the variant part up to the record's end
            int depth = 0;
            while (!at(Tok::Eof) && !(at(Tok::KwEnd) && depth == 0)) {
                if (at(Tok::LParen))
                    ++depth;
                else if (at(Tok::RParen))
                    --depth;
                next();
            }
            break;
        }
        std::vector<std::pair<QString, SourcePos>> names;
        do {
            const SourcePos pos = cur().pos;
            names.emplace_back(expectIdentifier(), pos);
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        const Type* fieldType = parseType(QString());
        for (const auto& [fieldName, pos] : names) {
            if (type->fieldIndex(fieldName) >= 0) {
                error(pos, QString::fromLatin1(msg::DuplicateIdentifier).arg(fieldName));
                continue;
            }
            type->fields.push_back({fieldName, fieldType});
        }
        if (!accept(Tok::Semicolon))
            break;
    }
    expect(Tok::KwEnd);
    return type;
}

const Type* Compiler::parseProceduralType(const QString& name)
{
    const bool function = at(Tok::KwFunction);
    next();
    Signature* sig = newSignature();
    parseSignature(*sig, function, false);
    Type* type = newType(TypeKind::Procedural, name);
    type->signature = sig;
    if (accept(Tok::KwOf)) {
        expect(Tok::KwObject);
        type->ofObject = true;
    }
    return type;
}

const Type* Compiler::parseSubrangeType(const QString& name)
{
    const SourcePos pos = cur().pos;
    const Type* lowType = nullptr;
    const Type* highType = nullptr;
    const ConstValue low = parseConstValue(&lowType, pos);
    expect(Tok::DotDot);
    const SourcePos highPos = cur().pos;
    const ConstValue high = parseConstValue(&highType, highPos);
    if (lowType->kind == TypeKind::Error || highType->kind == TypeKind::Error)
        return t.Error;
    if (!isOrdinal(lowType->base()->kind) || !isOrdinal(highType->base()->kind)) {
        error(pos, QString::fromLatin1(msg::OrdinalExpected));
        return t.Error;
    }
    const Type* host = lowType->base();
    if (isInteger(host->kind) && isInteger(highType->base()->kind)) {
        host = (low.i >= INT32_MIN && high.i <= INT32_MAX) ? t.Integer : t.Int64;
    } else if (setElementFamily(lowType) != setElementFamily(highType)) {
        error(highPos, QString::fromLatin1(msg::IncompatibleTypes).arg(lowType->displayName(), highType->displayName()));
        return t.Error;
    }
    if (high.i < low.i) {
        error(highPos, QString::fromLatin1(msg::OutOfRange));
        return t.Error;
    }
    Type* type = newType(host->kind, name);
    type->host = host;
    type->low = low.i;
    type->high = high.i;
    return type;
}

// ---------------------------------------------------------------------------------------------- var

void Compiler::parseVarSection(bool global)
{
    parseSectionEntries(*this, [&](std::vector<std::pair<QString, SourcePos>>& names) {
        do {
            const SourcePos pos = cur().pos;
            names.emplace_back(expectIdentifier(), pos);
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        QString typeName;
        const Type* type = parseType(QString(), &typeName);
        if (at(Tok::Equal))
            syntaxError(cur().pos, QString::fromLatin1(msg::NoInitializedVariables));
        expect(Tok::Semicolon);
        for (const auto& [name, pos] : names) {
            Variable* v = nullptr;
            if (global) {
                v = program->make<Variable>();
                v->name = name;
                v->type = type;
                v->pos = pos;
                v->storage = VarStorage::Global;
                v->slot = int(program->globals.size());
                program->globals.push_back(v);
            } else {
                v = addFrameVariable(routine, name, type, VarStorage::Local, pos);
            }
            v->typeName = typeName;
            if (Symbol* sym = declare(SymKind::Variable, name, pos)) {
                sym->variable = v;
                sym->type = type;
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------- routines

const Type* Compiler::parseParamType(QString* typeName)
{
    if (at(Tok::KwArray)) {
        next();
        if (at(Tok::LBracket))
            syntaxError(cur().pos, QString::fromLatin1(msg::ParameterTypeExpected));
        expect(Tok::KwOf);
        if (accept(Tok::KwConst)) {
            *typeName = QStringLiteral("array of const");
            return t.ArrayOfConst;
        }
        QString elementName;
        const Type* element = parseTypeName(&elementName);
        Type* open = newType(TypeKind::OpenArray);
        open->element = element;
        *typeName = QStringLiteral("array of ") + elementName;
        return open;
    }
    return parseTypeName(typeName);
}

void Compiler::parseParams(Signature& sig, bool allowDefaults)
{
    if (!accept(Tok::LParen))
        return;
    if (accept(Tok::RParen))
        return;
    do {
        ParamMode mode = ParamMode::Value;
        if (accept(Tok::KwConst))
            mode = ParamMode::Const;
        else if (accept(Tok::KwVar))
            mode = ParamMode::Var;
        else if (atIdent("out") && peekTok().kind == Tok::Identifier) {
            next();
            mode = ParamMode::Out;
        }
        QStringList names;
        do {
            names << expectIdentifier();
        } while (accept(Tok::Comma));
        if (!at(Tok::Colon))
            syntaxError(cur().pos, QString::fromLatin1(msg::NoUntypedParams));
        next();
        QString typeName;
        const Type* type = parseParamType(&typeName);
        bool hasDefault = false;
        ConstValue defaultValue;
        if (at(Tok::Equal)) {
            const SourcePos pos = cur().pos;
            next();
            if (mode == ParamMode::Var || mode == ParamMode::Out || !allowDefaults)
                error(pos, QString::fromLatin1(msg::DefaultForVarParam));
            const SourcePos valuePos = cur().pos;
            Expr* e = fold(parseExpression(type));
            if (e->kind == ExprKind::SetConstructor || e->kind == ExprKind::Constant)
                e = convert(e, type, valuePos);
            if (e->kind != ExprKind::Constant) {
                if (e->type->kind != TypeKind::Error)
                    error(valuePos, QString::fromLatin1(msg::ConstantExpected));
            } else {
                hasDefault = true;
                defaultValue = e->as<ConstantExpr>()->value;
            }
        }
        for (const QString& name : names) {
            Param p;
            p.name = name;
            p.type = type;
            p.typeName = typeName;
            p.mode = mode;
            p.hasDefault = hasDefault;
            p.defaultValue = defaultValue;
            sig.params.push_back(p);
        }
    } while (accept(Tok::Semicolon));
    expect(Tok::RParen);
}

void Compiler::parseSignature(Signature& sig, bool function, bool allowDefaults)
{
    parseParams(sig, allowDefaults);
    if (function) {
        expect(Tok::Colon);
        sig.result = parseTypeName(&sig.resultTypeName);
    }
}

bool Compiler::signaturesMatch(const Signature& a, const Signature& b) const
{
    if (a.params.size() != b.params.size() || (a.result == nullptr) != (b.result == nullptr))
        return false;
    if (a.result && !typesIdentical(a.result, b.result))
        return false;
    for (size_t i = 0; i < a.params.size(); ++i) {
        if (a.params[i].mode != b.params[i].mode || !typesIdentical(a.params[i].type, b.params[i].type) ||
            a.params[i].name.compare(b.params[i].name, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void Compiler::parseRoutine(bool nested)
{
    const SourcePos pos = cur().pos;
    const bool function = at(Tok::KwFunction);
    next();
    const SourcePos namePos = cur().pos;
    const QString name = expectIdentifier();
    if (at(Tok::Dot))
        syntaxError(cur().pos, QString::fromLatin1(msg::NoScriptClasses));
    if (at(Tok::Less))
        syntaxError(cur().pos, QString::fromLatin1(msg::NoGenerics));
    if (nested)
        error(pos, QString::fromLatin1(msg::NoNestedRoutines));

    Symbol* existing = lookupIn(*scope, name);
    Routine* forward = nullptr;
    if (existing && existing->kind == SymKind::Routine && existing->routines.size() == 1 &&
        existing->routines.front()->origin == RoutineOrigin::Script && existing->routines.front()->forward &&
        !existing->routines.front()->body)
        forward = existing->routines.front();

    Signature sig;
    const bool headerGiven = at(Tok::LParen) || at(Tok::Colon);
    parseParams(sig, true);
    if (function) {
        if (at(Tok::Colon) || !forward) {
            expect(Tok::Colon);
            sig.result = parseTypeName(&sig.resultTypeName);
        }
    }
    expect(Tok::Semicolon);
    bool isForward = false;
    bool external = false;
    while (at(Tok::Identifier) || at(Tok::KwInline)) {
        if (atIdent("forward")) {
            isForward = true;
        } else if (atIdent("external")) {
            error(cur().pos, QString::fromLatin1(msg::NoExternal).arg(name));
            external = true;
            while (!at(Tok::Semicolon) && !at(Tok::Eof))
                next();
        } else if (isCallingConvention(cur())) {
        } else {
            break;
        }
        if (!at(Tok::Semicolon))
            next();
        expect(Tok::Semicolon);
    }

    Routine* r = nullptr;
    if (forward && !isForward) {
        r = forward;
        if (headerGiven && !signaturesMatch(sig, r->signature))
            error(namePos, QString::fromLatin1(msg::ForwardMismatch).arg(name));
        r->forward = false;
    } else {
        r = newRoutine(name, RoutineOrigin::Script);
        r->signature = sig;
        r->pos = namePos;
        r->forward = isForward;
        if (Symbol* sym = declare(SymKind::Routine, name, namePos)) {
            sym->routines = {r};
            if (!nested) {
                r->index = int(program->routines.size());
                program->routines.push_back(r);
            }
        }
    }
    if (isForward || external)
        return;

    // the body, in a scope of its own
    Scope local;
    local.parent = scope;
    local.origin = Origin::Script;
    Scope* savedScope = scope;
    Routine* savedRoutine = routine;
    const int savedLoopDepth = loopDepth;
    const auto savedFor = activeForVariables;
    const auto savedWith = withItems;
    scope = &local;
    routine = r;
    loopDepth = 0;
    activeForVariables.clear();
    withItems.clear();
    auto restore = [&] {
        scope = savedScope;
        routine = savedRoutine;
        loopDepth = savedLoopDepth;
        activeForVariables = savedFor;
        withItems = savedWith;
    };
    try {
        r->frame.clear();
        for (const Param& p : r->signature.params) {
            Variable* v = addFrameVariable(r, p.name, p.type, VarStorage::Param, namePos);
            v->mode = p.mode;
            v->typeName = p.typeName;
            if (Symbol* sym = declare(SymKind::Variable, p.name, namePos)) {
                sym->variable = v;
                sym->type = p.type;
            }
        }
        if (r->signature.result) {
            r->result = addFrameVariable(r, QStringLiteral("Result"), r->signature.result, VarStorage::Result, namePos);
            if (Symbol* sym = declare(SymKind::Variable, QStringLiteral("Result"), namePos, false)) {
                sym->variable = r->result;
                sym->type = r->signature.result;
            }
        }
        while (parseDeclarationSection(false)) {
        }
        if (at(Tok::KwAsm)) {
            error(cur().pos, QString::fromLatin1(msg::NoAsm));
            while (!at(Tok::KwEnd) && !at(Tok::Eof))
                next();
            accept(Tok::KwEnd);
            accept(Tok::Semicolon);
            restore();
            return;
        }
        r->body = parseCompound();
        const SourcePos endPos = lastCompoundEnd;
        expect(Tok::Semicolon);
        checkUnusedAndResult(r, endPos);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------------------------------------- host texts

namespace {

// Runs a parse over a declaration text of the host or the library with the compiler's token state saved
// and restored; false when the text does not parse or names something unknown.
template <class Fn> bool withHostText(Compiler& c, const QString& text, Fn&& parse)
{
    bool lexFailed = false;
    std::vector<Token> tokens = lexText(text, 0, false, [&](const SourcePos&, const QString&) { lexFailed = true; });
    if (lexFailed)
        return false;
    auto savedToks = std::move(c.toks);
    const size_t savedTp = c.tp;
    auto savedErrors = std::move(c.streamErrors);
    const size_t savedNext = c.nextStreamError;
    const bool savedHost = c.hostText;
    Scope* savedScope = c.scope;
    c.hostText = true;
    c.setTokens(std::move(tokens));
    bool ok = false;
    try {
        ok = parse();
    } catch (const SyntaxError&) {
        ok = false;
    }
    c.toks = std::move(savedToks);
    c.tp = savedTp;
    c.streamErrors = std::move(savedErrors);
    c.nextStreamError = savedNext;
    c.hostText = savedHost;
    c.scope = savedScope;
    return ok;
}

// The routine directives a host's declaration may end with.
void skipHostDirectives(Compiler& c)
{
    while (c.accept(Tok::Semicolon) || isCallingConvention(c.cur())) {
        if (isCallingConvention(c.cur()))
            c.next();
    }
}

} // namespace

Routine* Compiler::declareRoutineText(const QString& text, Origin origin)
{
    Routine* result = nullptr;
    Scope* target = origin == Origin::Library ? &libraryScope : &hostScope;
    withHostText(*this, text, [&] {
        scope = target;
        accept(Tok::KwClass);
        if (!at(Tok::KwProcedure) && !at(Tok::KwFunction))
            return false;
        const bool function = at(Tok::KwFunction);
        next();
        const QString name = expectIdentifier();
        Signature sig;
        parseSignature(sig, function, true);
        skipHostDirectives(*this);
        if (!at(Tok::Eof))
            return false;
        Symbol* existing = lookupIn(*target, name);
        if (existing && !(origin == Origin::Library && existing->kind == SymKind::Routine))
            return false;
        Routine* r = newRoutine(name, origin == Origin::Library ? RoutineOrigin::Library : RoutineOrigin::Host);
        r->signature = sig;
        r->declaration = text;
        Symbol* sym = existing ? existing : declare(SymKind::Routine, name, {}, false);
        if (!sym)
            return false;
        r->overloadIndex = int(sym->routines.size());
        sym->routines.push_back(r);
        r->index = int(program->routines.size());
        program->routines.push_back(r);
        result = r;
        return true;
    });
    return result;
}

Method* Compiler::declareMethodText(ClassInfo* cls, const QString& text)
{
    Method* result = nullptr;
    withHostText(*this, text, [&] {
        scope = &hostScope;
        accept(Tok::KwClass);
        MethodKind methodKind;
        if (at(Tok::KwProcedure))
            methodKind = MethodKind::Procedure;
        else if (at(Tok::KwFunction))
            methodKind = MethodKind::Function;
        else if (at(Tok::KwConstructor))
            methodKind = MethodKind::Constructor;
        else
            return false;
        next();
        const QString name = expectIdentifier();
        auto m = std::make_unique<Method>();
        m->name = name;
        m->kind = methodKind;
        m->declaration = text;
        m->owner = cls->type;
        parseSignature(m->signature, methodKind == MethodKind::Function, true);
        if (methodKind == MethodKind::Constructor) {
            m->signature.result = cls->type;
            m->signature.resultTypeName = cls->type->name;
        }
        skipHostDirectives(*this);
        if (!at(Tok::Eof))
            return false;
        for (const auto& own : cls->methods)
            if (own->name.compare(name, Qt::CaseInsensitive) == 0)
                return false;
        m->index = int(cls->methods.size());
        result = m.get();
        cls->methods.push_back(std::move(m));
        return true;
    });
    return result;
}

const Type* Compiler::declareTypeText(const QString& name, const QString& text, Origin origin)
{
    const Type* result = nullptr;
    Scope* target = origin == Origin::Library ? &libraryScope : &hostScope;
    if (lookupIn(*target, name))
        return nullptr;
    withHostText(*this, text, [&] {
        scope = target;
        const Type* type = parseType(name);
        accept(Tok::Semicolon);
        if (!at(Tok::Eof) || type->kind == TypeKind::Error)
            return false;
        Symbol* sym = declare(SymKind::Type, name, {}, false);
        if (!sym)
            return false;
        sym->type = type;
        result = type;
        return true;
    });
    return result;
}

const Type* Compiler::declareBaseType(const QString& name, int code, Origin origin)
{
    const Type* type = nullptr;
    switch (code) {
    case 1: type = t.Boolean; break;
    case 4: type = t.SmallInt; break;
    case 6: type = t.Integer; break;
    case 7: type = t.Single; break;
    case 8: type = t.Double; break;
    case 9: type = t.Extended; break;
    case 10: type = t.String; break;
    case 13: type = t.Pointer; break;
    case 16: type = t.Variant; break;
    case 17: type = t.Int64; break;
    case 19: type = t.WideString; break;
    default: return nullptr;
    }
    Scope* saved = scope;
    scope = origin == Origin::Library ? &libraryScope : &hostScope;
    Symbol* sym = lookupIn(*scope, name) ? nullptr : declare(SymKind::Type, name, {}, false);
    scope = saved;
    if (!sym)
        return nullptr;
    sym->type = type;
    return type;
}

Symbol* Compiler::declareConstant(const QString& name, const Type* type, Origin origin)
{
    Scope* saved = scope;
    scope = origin == Origin::Library ? &libraryScope : &hostScope;
    Symbol* sym = lookupIn(*scope, name) ? nullptr : declare(SymKind::Constant, name, {}, false);
    scope = saved;
    if (!sym)
        return nullptr;
    sym->type = type;
    sym->value = zeroOf(type);
    return sym;
}

ClassInfo* Compiler::declareClass(ClassInfo* parent, const QString& name, Origin origin)
{
    Scope* target = origin == Origin::Library ? &libraryScope : &hostScope;
    if (lookupIn(*target, name))
        return nullptr;
    if (origin == Origin::Host) {
        // the engine's own classes are extended, not declared again
        if (const Symbol* lib = lookupIn(libraryScope, name); lib && lib->kind == SymKind::Type &&
                                                               lib->type->kind == TypeKind::Class)
            return lib->type->classInfo;
    }
    Type* type = newType(TypeKind::Class, name);
    ClassInfo* info = program->make<ClassInfo>();
    info->type = type;
    info->parent = parent ? parent->type : nullptr;
    info->library = origin == Origin::Library;
    type->classInfo = info;
    Scope* saved = scope;
    scope = target;
    Symbol* sym = declare(SymKind::Type, name, {}, false);
    scope = saved;
    if (!sym)
        return nullptr;
    sym->type = type;
    program->classes.push_back(type);
    return info;
}

Variable* Compiler::declareHostVariable(const QString& name, const Type* type, bool pointerBound)
{
    if (!type || lookupIn(hostScope, name))
        return nullptr;
    Variable* v = program->make<Variable>();
    v->name = name;
    v->type = type;
    v->typeName = type->displayName();
    v->storage = VarStorage::Global;
    v->hostBound = true;
    v->pointerBound = pointerBound;
    v->slot = int(program->globals.size());
    Scope* saved = scope;
    scope = &hostScope;
    Symbol* sym = declare(SymKind::Variable, name, {}, false);
    scope = saved;
    if (!sym)
        return nullptr;
    sym->variable = v;
    sym->type = type;
    program->globals.push_back(v);
    return v;
}

const Type* Compiler::parseTypeText(const QString& text, QString* typeName)
{
    const Type* result = nullptr;
    withHostText(*this, text, [&] {
        scope = &hostScope;
        QString name;
        const Type* type = at(Tok::KwArray) ? parseParamType(&name) : parseTypeName(&name);
        accept(Tok::Semicolon);
        if (!at(Tok::Eof) || type->kind == TypeKind::Error)
            return false;
        if (typeName)
            *typeName = name;
        result = type;
        return true;
    });
    return result;
}

// ---------------------------------------------------------------------------------------------- compiling

bool Compiler::compileScript(const QString& text, bool usePreprocessor, const IncludeLoader& loader)
{
    stackLimit = stackFloor();
    try {
        if (usePreprocessor) {
            Preprocessed pp = preprocess(text, loader);
            program->files = pp.files;
            setTokens(std::move(pp.tokens), std::move(pp.errors));
        } else {
            std::vector<StreamError> errors;
            std::vector<Token> tokens = lexText(text, 0, false, [&](const SourcePos& pos, const QString& message) {
                errors.push_back({pos, message, 0});
            });
            // each error before the first token that starts after it
            size_t i = 0;
            for (StreamError& e : errors) {
                while (i < tokens.size() && tokens[i].kind != Tok::Eof && tokens[i].pos.pos <= e.pos.pos)
                    ++i;
                e.tokenIndex = i;
            }
            setTokens(std::move(tokens), std::move(errors));
        }
        parseProgram();
        flushStreamErrors(SIZE_MAX);
    } catch (const TooManyMessages&) {
    } catch (const SyntaxError&) {
    }
    return !hasErrors();
}

Expr* Compiler::compileExpression(const QString& text)
{
    stackLimit = stackFloor();
    Expr* e = nullptr;
    try {
        std::vector<StreamError> errors;
        std::vector<Token> tokens = lexText(text, 0, false, [&](const SourcePos& pos, const QString& message) {
            errors.push_back({pos, message, 0});
        });
        setTokens(std::move(tokens), std::move(errors));
        flushStreamErrors(SIZE_MAX);
        scope = &scriptScope;
        routine = nullptr;
        e = parseExpression();
        if (!at(Tok::Eof))
            error(cur().pos, QString::fromLatin1(msg::TrailingExpression).arg(describeToken(cur())));
    } catch (const TooManyMessages&) {
    } catch (const SyntaxError&) {
    }
    if (hasErrors())
        return nullptr;
    program->expression = e;
    return e;
}

} // namespace pascal
