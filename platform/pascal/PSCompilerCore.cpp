#include "PSCompilerCore.h"
#include "PSStackLimit.h"

#include "Classes.h"

namespace pascal {

QStringList standardUnitNames()
{
    return {QStringLiteral("System"),   QStringLiteral("SysUtils"), QStringLiteral("Classes"),
            QStringLiteral("Math"),     QStringLiteral("DateUtils"), QStringLiteral("StrUtils"),
            QStringLiteral("Variants"), QStringLiteral("Graphics"), QStringLiteral("Controls"),
            QStringLiteral("StdCtrls"), QStringLiteral("Forms"),    QStringLiteral("Dialogs"),
            QStringLiteral("DB"),       QStringLiteral("ComObj"),   QStringLiteral("JSON")};
}

QString binaryOpText(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Add: return QStringLiteral("+");
    case BinaryOp::Subtract: return QStringLiteral("-");
    case BinaryOp::Multiply: return QStringLiteral("*");
    case BinaryOp::Divide: return QStringLiteral("/");
    case BinaryOp::IntDiv: return QStringLiteral("div");
    case BinaryOp::Mod: return QStringLiteral("mod");
    case BinaryOp::Shl: return QStringLiteral("shl");
    case BinaryOp::Shr: return QStringLiteral("shr");
    case BinaryOp::And: return QStringLiteral("and");
    case BinaryOp::Or: return QStringLiteral("or");
    case BinaryOp::Xor: return QStringLiteral("xor");
    case BinaryOp::Equal: return QStringLiteral("=");
    case BinaryOp::NotEqual: return QStringLiteral("<>");
    case BinaryOp::Less: return QStringLiteral("<");
    case BinaryOp::Greater: return QStringLiteral(">");
    case BinaryOp::LessEqual: return QStringLiteral("<=");
    case BinaryOp::GreaterEqual: return QStringLiteral(">=");
    case BinaryOp::In: return QStringLiteral("in");
    }
    return {};
}

Compiler::Compiler(bool engineLibrary) : program(std::make_unique<Program>())
{
    libraryScope.origin = Origin::Library;
    hostScope.origin = Origin::Host;
    hostScope.parent = &libraryScope;
    scriptScope.origin = Origin::Script;
    scriptScope.parent = &hostScope;
    program->files = QStringList{QString()};
    scope = &libraryScope;
    declareBaseTypes();
    if (engineLibrary)
        declareLibrary();
    scope = &hostScope;
}

Compiler::~Compiler() = default;

Type* Compiler::newType(TypeKind kind, const QString& name)
{
    Type* type = program->make<Type>();
    type->kind = kind;
    type->name = name;
    if (isOrdinal(kind) && kind != TypeKind::Enum) {
        type->low = integerKindLow(kind);
        type->high = integerKindHigh(kind);
    }
    return type;
}

Signature* Compiler::newSignature()
{
    return program->make<Signature>();
}

void Compiler::declareBaseTypes()
{
    auto base = [&](TypeKind kind, const QString& name, std::initializer_list<const char*> aliases = {}) {
        Type* type = newType(kind, name);
        for (const QString& n : QStringList{name} + [&] {
                 QStringList l;
                 for (const char* a : aliases)
                     l << QString::fromLatin1(a);
                 return l;
             }()) {
            Symbol* s = declare(SymKind::Type, n, {}, false);
            s->type = type;
            s->origin = Origin::Library;
        }
        return type;
    };
    t.Boolean = base(TypeKind::Boolean, QStringLiteral("Boolean"));
    t.Char = base(TypeKind::Char, QStringLiteral("Char"), {"WideChar"});
    t.AnsiChar = base(TypeKind::AnsiChar, QStringLiteral("AnsiChar"));
    t.Byte = base(TypeKind::Byte, QStringLiteral("Byte"));
    t.ShortInt = base(TypeKind::ShortInt, QStringLiteral("ShortInt"));
    t.SmallInt = base(TypeKind::SmallInt, QStringLiteral("SmallInt"));
    t.Word = base(TypeKind::Word, QStringLiteral("Word"));
    t.Integer = base(TypeKind::Integer, QStringLiteral("Integer"), {"LongInt"});
    t.Cardinal = base(TypeKind::Cardinal, QStringLiteral("Cardinal"), {"LongWord", "DWORD"});
    t.Int64 = base(TypeKind::Int64, QStringLiteral("Int64"), {"LargeInt"});
    t.Single = base(TypeKind::Single, QStringLiteral("Single"));
    t.Double = base(TypeKind::Double, QStringLiteral("Double"), {"Real"});
    t.Extended = base(TypeKind::Extended, QStringLiteral("Extended"));
    t.Currency = base(TypeKind::Currency, QStringLiteral("Currency"));
    t.String = base(TypeKind::String, QStringLiteral("String"), {"UnicodeString"});
    t.WideString = base(TypeKind::String, QStringLiteral("WideString"));
    t.AnsiString = base(TypeKind::AnsiString, QStringLiteral("AnsiString"));
    t.Variant = base(TypeKind::Variant, QStringLiteral("Variant"), {"OleVariant"});
    t.Pointer = base(TypeKind::Pointer, QStringLiteral("Pointer"));
    t.Nil = newType(TypeKind::Nil);
    t.Error = newType(TypeKind::Error);
    t.Void = newType(TypeKind::Void);
    for (const char* name : {"TDateTime", "TDate", "TTime"}) {
        Type* date = newType(TypeKind::Double, QString::fromLatin1(name));
        date->isDateTime = true;
        Symbol* s = declare(SymKind::Type, date->name, {}, false);
        s->type = date;
        s->origin = Origin::Library;
        if (!t.DateTime)
            t.DateTime = date;
    }
    Type* byteSet = newType(TypeKind::Set);
    byteSet->element = t.Byte;
    t.ByteSet = byteSet;
    Type* charElement = newType(TypeKind::Char);
    charElement->low = 0;
    charElement->high = 255;
    charElement->host = t.Char;
    t.CharElement = charElement;
    t.ArrayOfConst = newType(TypeKind::ArrayOfConst);
}

const Type* Compiler::typeForBaseKind(TypeKind kind) const
{
    switch (kind) {
    case TypeKind::Boolean: return t.Boolean;
    case TypeKind::Char: return t.Char;
    case TypeKind::AnsiChar: return t.AnsiChar;
    case TypeKind::Byte: return t.Byte;
    case TypeKind::ShortInt: return t.ShortInt;
    case TypeKind::SmallInt: return t.SmallInt;
    case TypeKind::Word: return t.Word;
    case TypeKind::Integer: return t.Integer;
    case TypeKind::Cardinal: return t.Cardinal;
    case TypeKind::Int64: return t.Int64;
    case TypeKind::Single: return t.Single;
    case TypeKind::Double: return t.Double;
    case TypeKind::Extended: return t.Extended;
    case TypeKind::Currency: return t.Currency;
    case TypeKind::String: return t.String;
    case TypeKind::AnsiString: return t.AnsiString;
    case TypeKind::Variant: return t.Variant;
    case TypeKind::Pointer: return t.Pointer;
    case TypeKind::Nil: return t.Nil;
    default: return t.Error;
    }
}

// ---------------------------------------------------------------------------------------------- symbols

Symbol* Compiler::lookupIn(const Scope& in, const QString& name) const
{
    return in.names.value(key(name), nullptr);
}

Symbol* Compiler::lookup(const QString& name) const
{
    const QString k = key(name);
    for (const Scope* s = scope; s; s = s->parent)
        if (Symbol* sym = s->names.value(k, nullptr))
            return sym;
    return nullptr;
}

Symbol* Compiler::declare(SymKind kind, const QString& name, const SourcePos& pos, bool report)
{
    const QString k = key(name);
    if (Symbol* existing = scope->names.value(k, nullptr)) {
        // The library overloads its routines; an error symbol gives way to the real declaration.
        const bool overload = kind == SymKind::Routine && existing->kind == SymKind::Routine && scope->origin == Origin::Library;
        if (overload)
            return existing;
        if (existing->kind != SymKind::Error) {
            if (report)
                error(pos, QString::fromLatin1(msg::DuplicateIdentifier).arg(name));
            return nullptr;
        }
    }
    symbols.emplace_back();
    Symbol* sym = &symbols.back();
    sym->kind = kind;
    sym->name = name;
    sym->pos = pos;
    sym->origin = scope->origin;
    scope->names.insert(k, sym);
    scope->order.push_back(sym);
    return sym;
}

void Compiler::noteClassUse(const Type* type)
{
    if (!usedClasses || !type || type->kind != TypeKind::Class || scope == &libraryScope)
        return;
    if (usedClasses->IndexOf(type->name) < 0)
        usedClasses->Add(type->name);
}

const Type* Compiler::findTypeByName(const QString& name) const
{
    const Symbol* sym = lookup(name);
    if (!sym && name.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
        return t.String;
    return sym && sym->kind == SymKind::Type ? sym->type : nullptr;
}

ClassInfo* Compiler::findClassByName(const QString& name) const
{
    const Type* type = findTypeByName(name);
    return type && type->kind == TypeKind::Class ? type->classInfo : nullptr;
}

void Compiler::declareUnitName(const QString& name)
{
    Scope* saved = scope;
    scope = &hostScope;
    if (!lookupIn(hostScope, name) && !lookupIn(libraryScope, name))
        if (Symbol* s = declare(SymKind::Unit, name, {}, false))
            s->origin = Origin::Host;
    scope = saved;
}

std::vector<const Symbol*> Compiler::visibleDeclarations() const
{
    std::vector<const Symbol*> out;
    for (const Scope* s : {&libraryScope, &hostScope}) {
        for (const Symbol* sym : s->order) {
            // a library name that the host replaced is not visible
            if (s == &libraryScope && hostScope.names.contains(key(sym->name)))
                continue;
            if (s->names.value(key(sym->name)) != sym)
                continue;
            out.push_back(sym);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------- tokens

const Token& Compiler::peekTok(size_t ahead) const
{
    const size_t i = tp + ahead;
    return i < toks.size() ? toks[i] : toks.back();
}

bool Compiler::atIdent(const char* word) const
{
    return cur().kind == Tok::Identifier && cur().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void Compiler::setTokens(std::vector<Token> tokens, std::vector<StreamError> errors)
{
    toks = std::move(tokens);
    if (toks.empty() || toks.back().kind != Tok::Eof)
        toks.push_back(Token{});
    tp = 0;
    streamErrors = std::move(errors);
    nextStreamError = 0;
    flushStreamErrors(0);
}

void Compiler::flushStreamErrors(size_t uptoIndex)
{
    while (nextStreamError < streamErrors.size() && streamErrors[nextStreamError].tokenIndex <= uptoIndex) {
        const StreamError& e = streamErrors[nextStreamError++];
        error(e.pos, e.text);
        if ((e.text == QLatin1String(lexmsg::UnterminatedString) || e.text == QLatin1String(lexmsg::UnterminatedComment)) &&
            e.tokenIndex < toks.size())
            quietPos = toks[e.tokenIndex].pos;
    }
}

void Compiler::next()
{
    if (tp + 1 < toks.size()) {
        ++tp;
        if (nextStreamError < streamErrors.size())
            flushStreamErrors(tp);
    }
}

bool Compiler::accept(Tok k)
{
    if (cur().kind != k)
        return false;
    next();
    return true;
}

void Compiler::expect(Tok k)
{
    if (!accept(k))
        expectedError(tokenSpelling(k));
}

QString Compiler::expectIdentifier()
{
    if (cur().kind != Tok::Identifier)
        expectedError(QStringLiteral("identifier"));
    QString name = cur().text;
    next();
    return name;
}

// ---------------------------------------------------------------------------------------------- messages

void Compiler::error(const SourcePos& pos, const QString& text)
{
    if (hostText)
        throw SyntaxError{};
    // one message per place: a second fault found at the same token is a follow-on of the first
    if (errorCount > 0 && pos.valid() && pos.file == lastErrorPos.file && pos.pos == lastErrorPos.pos)
        return;
    if (quietPos.valid() && pos.file == quietPos.file && pos.pos == quietPos.pos)
        return;
    // the error is kept even past the limit that hints and warnings filled, so that the compile fails saying why
    messages.push_back({MessageRecord::Kind::Error, text, pos});
    ++errorCount;
    lastErrorPos = pos;
    if (int(messages.size()) >= kMaxMessages)
        throw TooManyMessages{};
}

// Hints and warnings past the limit are dropped; they never end the compile, which would leave a program without
// its main block that reports no error.
void Compiler::warning(const SourcePos& pos, const QString& text)
{
    if (hostText || int(messages.size()) >= kMaxMessages)
        return;
    messages.push_back({MessageRecord::Kind::Warning, text, pos});
}

void Compiler::hint(const SourcePos& pos, const QString& text)
{
    if (hostText || int(messages.size()) >= kMaxMessages)
        return;
    messages.push_back({MessageRecord::Kind::Hint, text, pos});
}

void Compiler::syntaxError(const SourcePos& pos, const QString& text)
{
    error(pos, text);
    throw SyntaxError{};
}

void Compiler::expectedError(const QString& what)
{
    syntaxError(cur().pos, QString::fromLatin1(msg::Expected).arg(what, describeToken(cur())));
}

bool Compiler::hasErrors() const
{
    return errorCount > 0 || registrationFailed;
}

// ---------------------------------------------------------------------------------------------- nesting

Compiler::Nesting::Nesting(Compiler& compiler, int levels) : FCompiler(compiler)
{
    add(levels);
}

void Compiler::Nesting::add(int levels)
{
    FCompiler.nesting += levels;
    FLevels += levels;
    const bool stackLow =
        FCompiler.stackLimit && static_cast<const char*>(__builtin_frame_address(0)) < FCompiler.stackLimit;
    if (FCompiler.nesting > kMaxNesting || stackLow) {
        // leave as before: a refusal in the constructor runs no destructor
        FCompiler.nesting -= levels;
        FLevels -= levels;
        // the limit that applied: the bound, or on a thread whose stack ends first the levels it held
        const int limit = FCompiler.nesting + levels > kMaxNesting ? kMaxNesting : FCompiler.nesting;
        FCompiler.syntaxError(FCompiler.cur().pos, QString::fromLatin1(msg::NestingTooDeep).arg(limit));
    }
}

void Compiler::resync(std::initializer_list<Tok> stops)
{
    static const Tok always[] = {Tok::KwEnd,   Tok::KwExcept,    Tok::KwFinally,   Tok::KwUntil,
                                 Tok::KwConst, Tok::KwType,      Tok::KwVar,       Tok::KwProcedure,
                                 Tok::KwFunction, Tok::KwConstructor, Tok::KwDestructor, Tok::Eof};
    for (;;) {
        const Tok k = kind();
        if (k == Tok::Semicolon) {
            next();
            return;
        }
        for (Tok s : always)
            if (k == s)
                return;
        for (Tok s : stops)
            if (k == s)
                return;
        next();
    }
}

} // namespace pascal
