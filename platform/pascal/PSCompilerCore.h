#pragma once
// The compiler's working parts, shared by its source files (not for hosts: TPSPascalCompiler is their face).
//
// One Compiler serves one compile: it is made with the engine's library declared, takes the host's
// declarations, then compiles one script (or one expression) into a pascal::Program. It keeps no global
// state; two compilers on two threads do not meet.

#include "PSLexer.h"
#include "PSPreprocessor.h"
#include "PSSyntax.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TStringList;

namespace pascal {

enum class SymKind : quint8 {
    Constant,
    Type,
    Variable,
    Routine,   // one routine, or the overloads of a library routine
    Intrinsic,
    Special,   // Exit, Break, Continue
    Unit,      // a unit name of the uses clause
    Error      // a name that failed to declare or was unknown: hides follow-on errors
};

enum class Special : quint8 { Exit, Break, Continue };

enum class Origin : quint8 { Library, Host, Script };

struct Symbol {
    SymKind kind = SymKind::Error;
    QString name;
    SourcePos pos;
    Origin origin = Origin::Script;
    const Type* type = nullptr; // Constant, Type, Variable
    ConstValue value;           // Constant
    bool typedConst = false;
    Variable* variable = nullptr;   // Variable
    std::vector<Routine*> routines; // Routine
    Intrinsic intrinsic = Intrinsic::Length;
    Special special = Special::Exit;
};

struct Scope {
    Scope* parent = nullptr;
    Origin origin = Origin::Script;
    QHash<QString, Symbol*> names; // by upper-cased name
    std::vector<Symbol*> order;    // in declaration order
};

struct MessageRecord {
    enum class Kind : quint8 { Error, Warning, Hint };
    Kind kind = Kind::Error;
    QString text;
    SourcePos pos;
};

// Thrown after a syntax error was reported; caught where the parser resynchronises.
struct SyntaxError {};
// Thrown when the message limit is reached; ends the compile.
struct TooManyMessages {};

constexpr int kMaxMessages = 100;

// The message texts (English and stable: tests and owners read them).
namespace msg {
inline const char* const Expected = "'%1' expected but %2 found";
inline const char* const UnknownIdentifier = "Unknown identifier '%1'";
inline const char* const DuplicateIdentifier = "Duplicate identifier '%1'";
inline const char* const IncompatibleTypes = "Incompatible types: '%1' and '%2'";
inline const char* const ArgumentType = "Incompatible type for argument %1 of '%2': '%3' expected but '%4' found";
inline const char* const ArgumentNotVariable = "Argument %1 of '%2' must be a variable";
inline const char* const ArgumentVariableType = "Argument %1 of '%2' must be a variable of type '%3'";
inline const char* const NotEnoughArguments = "Not enough arguments for '%1'";
inline const char* const TooManyArguments = "Too many arguments for '%1'";
inline const char* const NoOverload = "No overload of '%1' fits these arguments";
inline const char* const OperatorNotApplicable = "Operator '%1' not applicable to '%2' and '%3'";
inline const char* const UnaryNotApplicable = "Operator '%1' not applicable to '%2'";
inline const char* const ConstantExpected = "Constant expression expected";
inline const char* const OrdinalExpected = "Ordinal type expected";
inline const char* const OutOfRange = "Constant expression violates subrange bounds";
inline const char* const DivisionByZero = "Division by zero";
inline const char* const DuplicateCaseLabel = "Duplicate case label";
inline const char* const BreakOutsideLoop = "'%1' is only allowed in a loop";
inline const char* const ConstParamAssigned = "Constant parameter '%1' cannot be assigned to";
inline const char* const ConstantAssigned = "Constant '%1' cannot be assigned to";
inline const char* const NotAssignable = "Left side cannot be assigned to";
inline const char* const ForVariableAssigned = "For-loop variable '%1' cannot be assigned to";
inline const char* const ForVariableKind = "For-loop variable must be an ordinal variable";
inline const char* const ResultOutsideFunction = "'Result' is only allowed in a function";
inline const char* const ExitValueInProcedure = "Exit with a value is only allowed in a function";
inline const char* const ReadOnlyProperty = "Property '%1' is read-only";
inline const char* const WriteOnlyProperty = "Property '%1' is write-only";
inline const char* const UnknownMember = "'%1' has no member '%2'";
inline const char* const UnknownUnit = "Unknown unit '%1'";
inline const char* const TypeExpected = "Type expected but '%1' found";
inline const char* const NotAType = "'%1' is not a type";
inline const char* const ClassExpected = "Class type expected";
inline const char* const RecordOrObjectExpected = "Record or object type expected";
inline const char* const NotCallable = "'%1' cannot be called";
inline const char* const NotAValue = "'%1' is not a value";
inline const char* const NoValue = "Expression has no value";
inline const char* const NeedsObject = "'%1' must be called on an object";
inline const char* const ExpressionExpected = "Expression expected but %1 found";
inline const char* const InvalidTypecast = "Invalid typecast from '%1' to '%2'";
inline const char* const StatementExpected = "Statement expected but %1 found";
inline const char* const IllegalExpressionStatement = "Expression cannot be used as a statement";
inline const char* const DeclarationExpected = "Declaration expected but %1 found";
inline const char* const ForwardMismatch = "Declaration of '%1' differs from its forward declaration";
inline const char* const UnsatisfiedForward = "Unsatisfied forward declaration '%1'";
inline const char* const ArrayTooLarge = "Array type is too large";
inline const char* const SetTooLarge = "Set base type must be an ordinal type with values from 0 to 255";
inline const char* const ArrayIndexType = "Array index must be an ordinal type";
inline const char* const NotIndexable = "'%1' cannot be indexed";
inline const char* const ConstructorOnClass = "Constructor '%1' must be called on a class";
inline const char* const ParameterTypeExpected = "Parameter type expected";
inline const char* const DefaultForVarParam = "A var or out parameter cannot have a default value";
inline const char* const EmptyCharCode = "Empty string is not a character";
inline const char* const WrongElementCount = "Wrong number of elements in constant: %1 expected";
inline const char* const CannotTakeAddress = "The address of '%1' cannot be taken: '@' applies to script routines only";
inline const char* const UnitUsedAsValue = "Unit '%1' used as a value";
inline const char* const ResultMayBeUnset = "Result of function '%1' may be undefined";
inline const char* const UnusedLocal = "Local variable '%1' is declared but never used";
inline const char* const TooManyErrors = "Too many messages: compile stopped";
inline const char* const TrailingExpression = "End of expression expected but %1 found";
inline const char* const NestingTooDeep = "Nested too deeply: at most %1 levels of expressions, statements and types";
// The dialect's limits: each refused at its place with its own text.
inline const char* const NoScriptClasses = "Class declarations are not supported in scripts";
inline const char* const NoObjectTypes = "Object types are not supported in scripts";
inline const char* const NoInterfaces = "Interface declarations are not supported in scripts";
inline const char* const NoPointerTypes = "Pointer types are not supported";
inline const char* const NoDereference = "Pointer dereference '^' is not supported";
inline const char* const NoAddr = "'Addr' is not supported: scripts have no addresses";
inline const char* const NoGoto = "Labels and goto are not supported";
inline const char* const NoAsm = "Inline assembler is not supported";
inline const char* const NoNestedRoutines = "Nested routines are not supported";
inline const char* const NoVariantRecords = "Variant records are not supported";
inline const char* const NoForIn = "For-in loops are not supported";
inline const char* const NoGenerics = "Generics are not supported";
inline const char* const NoOperatorOverloading = "Operator overloading is not supported";
inline const char* const NoInherited = "'inherited' is not supported in scripts";
inline const char* const NoExternal = "External routines are not supported: %1";
inline const char* const NoShortStrings = "Short strings are not supported";
inline const char* const NoFileTypes = "File types are not supported";
inline const char* const NoUntypedParams = "Untyped parameters are not supported";
inline const char* const NoInitializedVariables = "Initialized variables are not supported";
inline const char* const NoUnits = "Units and libraries are not supported: a script is a program";
// The host's declarations.
inline const char* const UnableToRegisterFunction = "Unable to register function %1";
} // namespace msg

// The engine's own units, which a uses clause may name.
QStringList standardUnitNames();

class Compiler {
public:
    explicit Compiler(bool engineLibrary);
    ~Compiler();

    // --- the host's declarations (PSCompiler.cpp gives them their public form) ---
    // Parses a routine, method or constructor declaration ("function F(A: Integer): string;"). Returns null
    // when the text is not a declaration the compiler can take (an unknown type among them).
    Routine* declareRoutineText(const QString& text, Origin origin);
    Method* declareMethodText(ClassInfo* cls, const QString& text);
    const Type* declareTypeText(const QString& name, const QString& text, Origin origin);
    const Type* declareBaseType(const QString& name, int code, Origin origin);
    Symbol* declareConstant(const QString& name, const Type* type, Origin origin);
    ClassInfo* declareClass(ClassInfo* parent, const QString& name, Origin origin);
    Variable* declareHostVariable(const QString& name, const Type* type, bool pointerBound);
    // A type or class by name as a script would write it ("string", "array of Integer" are not names).
    const Type* findTypeByName(const QString& name) const;
    ClassInfo* findClassByName(const QString& name) const;
    // The type written by a text ("Integer", "array of TField", "TColumn"); null when it does not parse.
    const Type* parseTypeText(const QString& text, QString* typeName = nullptr);
    void declareUnitName(const QString& name);

    // --- compiling ---
    // Compiles a whole script. False when an error was reported (the program is then incomplete).
    bool compileScript(const QString& text, bool usePreprocessor, const IncludeLoader& loader);
    // Compiles one expression over what is declared (no statement, no ";"). Null on an error.
    Expr* compileExpression(const QString& text);

    // --- results ---
    std::unique_ptr<Program> program;
    std::vector<MessageRecord> messages;
    bool hasErrors() const;
    bool registrationFailed = false;

    // Debug mode: the list that receives the names of the classes declarations and the script use.
    TStringList* usedClasses = nullptr;

    // --- the walk over the declarations the script can see (library and host) ---
    std::vector<const Symbol*> visibleDeclarations() const;

    // =========================================================== internals shared by the source files
    // types
    struct BaseTypes {
        const Type* Boolean;
        const Type* Char;
        const Type* AnsiChar;
        const Type* Byte;
        const Type* ShortInt;
        const Type* SmallInt;
        const Type* Word;
        const Type* Integer;
        const Type* Cardinal;
        const Type* Int64;
        const Type* Single;
        const Type* Double;
        const Type* Extended;
        const Type* Currency;
        const Type* String;
        const Type* AnsiString;
        const Type* WideString;
        const Type* Variant;
        const Type* Pointer;
        const Type* Nil;
        const Type* Error;
        const Type* Void;
        const Type* DateTime;
        const Type* ByteSet;     // set of Byte (constructors of integers)
        const Type* CharElement; // #0..#255 (sets of Char)
        const Type* ArrayOfConst;
    } t{};
    Type* newType(TypeKind kind, const QString& name = QString());
    Signature* newSignature();
    const Type* typeForBaseKind(TypeKind kind) const;

    // scopes and symbols
    Scope libraryScope;
    Scope hostScope;
    Scope scriptScope;
    Scope* scope = nullptr;
    std::deque<Symbol> symbols;
    Symbol* lookup(const QString& name) const;
    Symbol* lookupIn(const Scope& in, const QString& name) const;
    // Declares a symbol in the current scope; reports "Duplicate identifier" (and returns null) when the
    // scope has the name already, unless the earlier one may be overloaded by this one.
    Symbol* declare(SymKind kind, const QString& name, const SourcePos& pos, bool report = true);
    static QString key(const QString& name) { return name.toUpper(); }
    void noteClassUse(const Type* type);

    // tokens
    std::vector<Token> toks;
    size_t tp = 0;
    std::vector<StreamError> streamErrors;
    size_t nextStreamError = 0;
    bool hostText = false; // parsing a declaration text of the host or the library: no places, no messages
    const Token& cur() const { return toks[tp]; }
    const Token& peekTok(size_t ahead = 1) const;
    Tok kind() const { return toks[tp].kind; }
    bool at(Tok k) const { return toks[tp].kind == k; }
    bool atIdent(const char* word) const; // an identifier spelled so (letter case ignored)
    void next();
    bool accept(Tok k);
    void expect(Tok k);
    QString expectIdentifier();
    void setTokens(std::vector<Token> tokens, std::vector<StreamError> errors = {});

    // messages
    void error(const SourcePos& pos, const QString& text);
    void warning(const SourcePos& pos, const QString& text);
    void hint(const SourcePos& pos, const QString& text);
    [[noreturn]] void syntaxError(const SourcePos& pos, const QString& text);
    [[noreturn]] void expectedError(const QString& what);
    void flushStreamErrors(size_t uptoIndex);
    int errorCount = 0;
    SourcePos lastErrorPos;
    // The token right after an unterminated string or comment: an error there is a follow-on of that one.
    SourcePos quietPos;
    // Skips to a place to go on after a syntax error: after the next ";" or before a stop word.
    void resync(std::initializer_list<Tok> stops = {});

    // nesting: the parser recurses once for each level of nested expressions, statements and types (a chain
    // of suffixes or "as" counts a level per link: the tree nests as deep). kMaxNesting lies far beyond what
    // scripts write and well within what the recursion may take; text nested deeper, or deeper than the
    // compiling thread's stack allows, is refused at its place with msg::NestingTooDeep, which names the limit
    // that applied: kMaxNesting, or the levels the thread's stack held.
    static constexpr int kMaxNesting = 1000;
    int nesting = 0;
    char* stackLimit = nullptr; // the compiling thread's stack floor (PSStackLimit.h), set when a compile starts
    class Nesting {
    public:
        // Enters levels levels (0: none yet, add enters them one by one).
        explicit Nesting(Compiler& compiler, int levels = 1);
        ~Nesting() { FCompiler.nesting -= FLevels; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        void add(int levels = 1);

    private:
        Compiler& FCompiler;
        int FLevels = 0;
    };

    // --- declarations (PSParseDecl.cpp) ---
    void parseProgram();
    void parseUses();
    bool parseDeclarationSection(bool global); // false when the current token starts none
    void parseConstSection();
    void parseTypeSection();
    void parseVarSection(bool global);
    void parseRoutine(bool nested);
    void parseLocalDeclarations(Routine* routine);
    const Type* parseType(const QString& declName, QString* typeName = nullptr);
    const Type* parseTypeName(QString* typeName = nullptr);
    const Type* parseParamType(QString* typeName);
    const Type* parseEnumType(const QString& name);
    const Type* parseRecordType(const QString& name);
    const Type* parseArrayType(const QString& name);
    const Type* parseSetType(const QString& name);
    const Type* parseProceduralType(const QString& name);
    const Type* parseSubrangeType(const QString& name);
    void parseSignature(Signature& sig, bool function, bool allowDefaults);
    void parseParams(Signature& sig, bool allowDefaults);
    ConstValue parseTypedConstValue(const Type* type);
    void skipRefusedTypeBody();
    void hideFailedName(const QString& name, const SourcePos& pos);
    bool signaturesMatch(const Signature& a, const Signature& b) const;
    Routine* newRoutine(const QString& name, RoutineOrigin origin);
    Variable* addFrameVariable(Routine* routine, const QString& name, const Type* type, VarStorage storage,
                               const SourcePos& pos);

    // --- statements (PSParseStmt.cpp) ---
    Routine* routine = nullptr; // the routine whose body is parsed (Program::main for the main block)
    int loopDepth = 0;
    std::vector<Variable*> activeForVariables;
    std::vector<WithItem> withItems; // innermost last
    SourcePos lastCompoundEnd; // the place of the "end" parseCompound took last
    CompoundStmt* parseCompound();
    Stmt* emptyStmt(const SourcePos& pos);
    void recoverInBranches();
    std::vector<Stmt*> parseStatementList(std::initializer_list<Tok> terminators);
    Stmt* parseStatement();
    Stmt* parseSimpleStatement();
    Stmt* parseIf();
    Stmt* parseCase();
    Stmt* parseFor();
    Stmt* parseWhile();
    Stmt* parseRepeat();
    Stmt* parseWith();
    Stmt* parseTry();
    Stmt* parseRaise();
    Stmt* makeAssignment(Expr* target, const SourcePos& pos);
    void checkUnusedAndResult(Routine* r, const SourcePos& endPos);

    // --- expressions (PSParseExpr.cpp) ---
    Expr* parseExpression(const Type* expected = nullptr);
    Expr* parseSimpleExpression(const Type* expected);
    Expr* parseTerm(const Type* expected);
    Expr* parseFactor(const Type* expected);
    Expr* parseDesignator(const Type* expected, bool statement = false);
    Expr* parseIdentifierExpr(const Type* expected, bool statement);
    Expr* parseSuffixes(Expr* e, bool statement);
    Expr* parseMember(Expr* object, const QString& name, const SourcePos& pos, bool statement);
    Expr* parseSetConstructor();
    // After "is" or "as": the class named; null (an error reported where due) when there is none.
    const Type* parseClassOperand(const QString& op, const Expr* left);
    void parseIndexArguments(PropertyExpr* pe, const SourcePos& pos);
    Expr* parseCall(const std::vector<Routine*>& candidates, const QString& name, const SourcePos& pos,
                    const Type* expected);
    std::vector<Expr*> parseArguments(const Signature* single);
    Expr* makeProcCall(Expr* callee);
    Expr* resolveCall(const std::vector<Routine*>& candidates, const QString& name, std::vector<Expr*> args,
                      const SourcePos& pos);
    bool bindArguments(const Signature& sig, const QString& name, std::vector<Expr*>& args, const SourcePos& pos,
                       bool report);
    int argumentsCost(const Signature& sig, const std::vector<Expr*>& args) const;
    Expr* parseIntrinsic(Intrinsic which, const QString& name, const SourcePos& pos);
    Expr* parseTypecast(const Type* target, const SourcePos& pos);
    Expr* makeBinary(BinaryOp op, Expr* left, Expr* right, const SourcePos& pos);
    Expr* makeUnary(UnaryOp op, Expr* operand, const SourcePos& pos);
    Expr* errorExpr(const SourcePos& pos);
    Expr* constExpr(const ConstValue& value, const Type* type, const SourcePos& pos);
    Expr* variableExpr(Variable* v, const SourcePos& pos);
    Expr* methodValue(const Routine* r, const Type* expected, const SourcePos& pos);

    // --- types and conversions (PSTypeRules.cpp) ---
    // How a value of type from is given where to is expected: -1 incompatible, 0 identical, more = a
    // conversion (larger is worse, for choosing among overloads).
    int conversionCost(const Expr* value, const Type* to) const;
    // The value given as to: a ConvertExpr when needed; reports an error (with the text of failure, or
    // "Incompatible types") and returns an error expression when it cannot be.
    Expr* convert(Expr* value, const Type* to, const SourcePos& pos, const QString& failure = QString());
    bool typesIdentical(const Type* a, const Type* b) const;
    // Whether a variable of type given may be passed for a var or out parameter of type param.
    bool fitsVarParam(const Type* given, const Type* param) const;
    bool isAssignable(const Expr* e, QString* why) const;
    const Type* arithmeticDomain(const Type* a, const Type* b) const;
    const Type* integerDomain(const Type* a, const Type* b) const;
    const Type* promoted(const Type* integerType) const;
    bool setsCompatible(const Type* elementA, const Type* elementB) const;
    const Type* setElementFamily(const Type* ordinal) const;
    bool signatureMatchesProcType(const Signature& sig, const Type* proc) const;

    // --- constants (PSConstFold.cpp) ---
    bool isConst(const Expr* e) const { return e && e->kind == ExprKind::Constant; }
    Expr* fold(Expr* e); // a constant expression of constants becomes a ConstantExpr
    ConstValue parseConstValue(const Type** type, const SourcePos& pos); // a constant expression
    bool checkConstRange(const ConstValue& v, const Type* to, const SourcePos& pos);

    // --- the engine's library (PSLibrary.cpp) ---
    void declareLibrary();

    // --- flow (PSFlow.cpp) ---
    bool resultAssigned(const Stmt* s, const Variable* result, bool assigned, bool& unsafeExit) const;

private:
    void declareBaseTypes();
};

// The text a script writes for an operator ("+", "div").
QString binaryOpText(BinaryOp op);

} // namespace pascal
