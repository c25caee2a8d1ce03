#pragma once
// TPSPascalCompiler: the compiler as hosts see it. A host declares routines, types, constants, classes and
// variables to it (from declaration texts or base-type codes) while a compile prepares, then the compiler
// compiles one script (or one expression) against everything declared.
//
// A compiler serves one compile; TPSScript makes a new one for each. It keeps no global state, so separate
// compilers may work on separate threads. Declaration calls report failure by their result (false or null);
// only AddFunction's failure also fails the compile ("Unable to register function %s").

#include "PSMessages.h"
#include "PSPreprocessor.h"
#include "PSSyntax.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class TStringList;

namespace pascal {
class Compiler;
struct Symbol;
} // namespace pascal

// The access of a class property: read-write, read-only, write-only.
enum TPSPropertyAccess { iptRW, iptR, iptW };

// A class as the host declares it: its methods (from declaration texts), properties and default indexed
// property. Owned by its compiler.
class TPSCompileTimeClass {
public:
    QString Name() const;
    const pascal::Type* ClassType() const;
    // Declares a method, "procedure Foo(A: Integer);", "function Bar: string;", "constructor Create(AOwner:
    // TComponent);". False (and nothing declared) when the text names an unknown type, does not parse, or the
    // class already has a member of that name.
    bool RegisterMethod(const QString& Declaration);
    // Declares a property from its types: the property's type, then the types of its index parameters if it
    // is indexed ("TColumn Integer"). False (nothing declared) for an unknown type or a name the class has.
    bool RegisterProperty(const QString& Name, const QString& Types, TPSPropertyAccess Access);
    // Makes the class's indexed property of that name its default property (List[0] for List.Items[0]).
    // False when the class has no indexed property of that name.
    bool SetDefaultPropery(const QString& Name);
    // The C++ class of the objects of this class: a host object cast to this class (or tested with is/as)
    // must be of it or of a class derived from it, whatever its declared type says; an object of another
    // class raises EInvalidCast "Invalid class typecast". Null (the default) checks only declared types.
    void SetMetaObject(const QMetaObject* Meta);
    const QMetaObject* MetaObject() const;
    // Lets every object cast to this class (a view on any object, whose methods take it as Self).
    void SetAcceptsAnyObject(bool Value);
    // Lets a nil object of this class call its methods and properties: the host routine gets Self null
    // (a class whose routines answer for a missing object, as the nil-safe methods of the class library do).
    void SetAcceptsNilSelf(bool Value);

private:
    friend class TPSPascalCompiler;
    TPSCompileTimeClass(pascal::Compiler* compiler, pascal::ClassInfo* info) : FCompiler(compiler), FInfo(info) {}
    pascal::Compiler* FCompiler;
    pascal::ClassInfo* FInfo;
};

// A constant the host declared; its value is set by one of the setters (zero until then). Owned by its
// compiler.
class TPSConstant {
public:
    QString Name() const;
    // Each setter converts to the constant's type; false when the value does not fit it (an integer for a
    // string constant, a set element outside the set's range).
    bool SetInt(qint64 Value);
    bool SetFloat(long double Value);
    bool SetString(const QString& Value);
    // The elements by ordinal.
    bool SetSet(const QList<int>& Ordinals);
    // The elements as a bit mask: bit i is the element of ordinal i.
    bool SetSetMask(quint64 Mask);

private:
    friend class TPSPascalCompiler;
    explicit TPSConstant(pascal::Symbol* symbol) : FSymbol(symbol) {}
    pascal::Symbol* FSymbol;
};

// One declaration a script can use (the host's declaration list for code completion).
struct TPSDeclaration {
    enum Kind { Constant, Variable, Procedure, Function, Type };
    Kind kind = Constant;
    QString name;
    QString typeName;   // constants and variables: their type; functions: the result type
    QString params;     // routines: "Name: Type" joined by "; "
};

class TPSPascalCompiler {
public:
    // With EngineLibrary false only the base types are known (no intrinsics, no library routines, no
    // exception classes).
    explicit TPSPascalCompiler(bool EngineLibrary = true);
    ~TPSPascalCompiler();
    TPSPascalCompiler(const TPSPascalCompiler&) = delete;
    TPSPascalCompiler& operator=(const TPSPascalCompiler&) = delete;

    // --- declarations ---
    // A routine from its declaration ("function Min(const A, B: Extended): Extended;"; "overload;" and a
    // missing final ";" are accepted, open-array parameters too). A declaration that names an unknown type,
    // does not parse, or repeats a name the host declared already fails the compile with
    // "Unable to register function <declaration>" and returns false. A name of the engine's own library is
    // replaced for this compile.
    bool AddFunction(const QString& Declaration);
    // A type from a declaration text: "(a, b)", "set of TFoo", an alias ("String", "TObject"), a record,
    // "array of T", "procedure(Sender: TObject) of object"; a trailing ";" is accepted. Null when the text
    // does not parse, names an unknown type, or the host declared the name already.
    const pascal::Type* AddType(const QString& Name, const QString& Declaration);
    // A type under another name from the engine's base-type code: 1 Boolean, 4 SmallInt, 6 Integer,
    // 7 Single, 8 Double, 9 Extended, 10 String, 13 Pointer, 16 Variant, 17 Int64, 19 WideString. Null for
    // another code.
    const pascal::Type* AddBaseType(const QString& Name, int BaseTypeCode);
    // A type by name (letter case ignored); null when none is declared.
    const pascal::Type* FindType(const QString& Name) const;
    // A constant of a named type; null for an unknown type or a name the host declared already.
    TPSConstant* AddConstant(const QString& Name, const QString& TypeName);
    // A class under Parent (null: a root class). A class of the engine's own library (TObject, Exception
    // and its descendants) is not declared again: its existing class is returned, and the host may add
    // members. Null when the host declared the name already.
    TPSCompileTimeClass* AddClass(TPSCompileTimeClass* Parent, const QString& Name);
    // A declared class by name; null when there is none.
    TPSCompileTimeClass* FindClass(const QString& Name);
    // A variable of the script's global frame that the host gives its value by name before the main block
    // runs. Null for a null type or a name the host declared already.
    const pascal::Variable* AddVariable(const QString& Name, const pascal::Type* Type);
    // The same for a variable given by type name; PointerBound marks a variable that stands for host memory.
    const pascal::Variable* AddRegisteredVariable(const QString& Name, const QString& TypeName, bool PointerBound);
    // A unit name that a script's uses clause may name (besides the engine's own units).
    void AddUnit(const QString& Name);
    // Everything a script can use that is declared so far (the engine's library and the host's declarations,
    // a replaced library name once): routines, then constants, then variables, then types.
    QList<TPSDeclaration> Declarations() const;

    // Debug mode: the name of each class type that a declaration or the script names from now on is added
    // to List, once, in order of first use; names already in it are not added again. Null turns it off.
    // The list must outlive the compile.
    void SetUsedClassList(TStringList* List);

    // --- compiling ---
    // Compiles a script (declarations and main block). With the preprocessor, {$I name} asks Loader for
    // the file. True when no error was reported (warnings and hints do not count). A declaration failure of
    // AddFunction fails the compile before the script is read.
    bool Compile(const QString& Script, bool UsePreProcessor, const pascal::IncludeLoader& Loader = {});
    // Compiles a single expression over what is declared: nothing but an expression is accepted (no ";",
    // no statement, no assignment). Null (with messages) when it does not compile. The expression belongs
    // to the program (TakeProgram).
    const pascal::Expr* CompileExpression(const QString& Text);

    // --- results ---
    int MessageCount() const;
    // The messages in order of their place (errors, warnings and hints). Owned by the compiler.
    const TPSPascalCompilerMessage* Message(int Index) const;
    // The compiled program, once: after a successful Compile or CompileExpression; null otherwise.
    std::unique_ptr<pascal::Program> TakeProgram();

    // The compiler's working parts (tests and the engine's own code).
    pascal::Compiler& Core() { return *FCore; }

private:
    void buildMessages();
    std::unique_ptr<pascal::Compiler> FCore;
    std::map<const pascal::ClassInfo*, std::unique_ptr<TPSCompileTimeClass>> FClasses;
    std::vector<std::unique_ptr<TPSConstant>> FConstants;
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> FMessages;
    size_t FMessagesBuilt = 0;
};
