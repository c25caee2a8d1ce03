#include "PSStdImports.h"

#include "Classes.h"
#include "ClassRegistry.h"
#include "Exceptions.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSStreams.h"
#include "PSSyntax.h"

// --------------------------------------------------------------------------------------------- TStringList

TPSStringListObject::TPSStringListObject(QObject* Parent)
    : QObject(Parent), FOwned(std::make_unique<TStringList>()), FList(FOwned.get())
{
}

TPSStringListObject::TPSStringListObject(TStringList* List, QObject* Owner) : QObject(Owner), FList(List) {}

TPSStringListObject::~TPSStringListObject() = default;

// --------------------------------------------------------------------------------------------- TList

void TPSList::check(int Index, int Count) const
{
    if (Index < 0 || Index >= Count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int TPSList::Add(QObject* Item)
{
    FItems.push_back(Item);
    return int(FItems.size()) - 1;
}

void TPSList::Insert(int Index, QObject* Item)
{
    check(Index, Count() + 1);
    FItems.insert(Index, Item);
}

void TPSList::Delete(int Index)
{
    check(Index, Count());
    FItems.removeAt(Index);
}

int TPSList::Remove(QObject* Item)
{
    const int at = IndexOf(Item);
    if (at >= 0)
        FItems.removeAt(at);
    return at;
}

int TPSList::IndexOf(QObject* Item) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].data() == Item)
            return i;
    return -1;
}

QObject* TPSList::Items(int Index) const
{
    check(Index, Count());
    return FItems[Index].data();
}

void TPSList::SetItems(int Index, QObject* Item)
{
    check(Index, Count());
    FItems[Index] = Item;
}

// --------------------------------------------------------------------------------------------- scripts

namespace {

const char* const kStringsMethods[] = {
    "function Add(const S: string): Integer;",
    "procedure Insert(Index: Integer; const S: string);",
    "procedure Delete(Index: Integer);",
    "procedure Clear;",
    "function IndexOf(const S: string): Integer;",
    "function IndexOfName(const Name: string): Integer;",
    "procedure Sort;",
    "function Find(const S: string; var Index: Integer): Boolean;",
    "procedure Exchange(Index1, Index2: Integer);",
    "procedure Move(CurIndex, NewIndex: Integer);",
    "procedure Assign(Source: TStrings);",
    "procedure AddStrings(Strings: TStrings);",
    "procedure BeginUpdate;",
    "procedure EndUpdate;",
    "procedure LoadFromFile(const FileName: string);",
    "procedure SaveToFile(const FileName: string);",
};

struct PlainProperty {
    const char* name;
    const char* types;
    TPSPropertyAccess access;
};

const PlainProperty kStringsProperties[] = {
    {"Count", "Integer", iptR},
    {"Strings", "string Integer", iptRW},
    {"Names", "string Integer", iptR},
    {"Values", "string string", iptRW},
    {"ValueFromIndex", "string Integer", iptRW},
    {"Text", "string", iptRW},
    {"CommaText", "string", iptRW},
    {"DelimitedText", "string", iptRW},
    {"Delimiter", "Char", iptRW},
    {"QuoteChar", "Char", iptRW},
    {"Sorted", "Boolean", iptRW},
    {"CaseSensitive", "Boolean", iptRW},
    {"Duplicates", "TDuplicates", iptRW},
};

TStringList& listOf(TPSHostCall& call)
{
    auto* self = qobject_cast<TPSStringListObject*>(call.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a TStringList")};
    return self->List();
}

TPSList& pointersOf(TPSHostCall& call)
{
    auto* self = qobject_cast<TPSList*>(call.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a TList")};
    return *self;
}

void registerStringsProperty(TPSExec* exec, const char* name, TPSExec::THostRoutine read, TPSExec::THostRoutine write)
{
    exec->RegisterProperty(QStringLiteral("TStrings"), QString::fromLatin1(name), std::move(read), std::move(write));
}

// A text property of the list: its getter and setter.
void textProperty(TPSExec* exec, const char* name, QString (TStringList::*get)() const,
                  void (TStringList::*set)(const QString&))
{
    registerStringsProperty(
        exec, name, [get](TPSHostCall& c) { c.SetString((listOf(c).*get)()); },
        [set](TPSHostCall& c) { (listOf(c).*set)(c.String(c.Count() - 1)); });
}

void charProperty(TPSExec* exec, const char* name, QChar (TStringList::*get)() const, void (TStringList::*set)(QChar))
{
    registerStringsProperty(
        exec, name, [get](TPSHostCall& c) { c.SetInt((listOf(c).*get)().unicode()); },
        [set](TPSHostCall& c) { (listOf(c).*set)(QChar(char16_t(c.Int(c.Count() - 1)))); });
}

void boolProperty(TPSExec* exec, const char* name, bool (TStringList::*get)() const, void (TStringList::*set)(bool))
{
    registerStringsProperty(
        exec, name, [get](TPSHostCall& c) { c.SetBool((listOf(c).*get)()); },
        [set](TPSHostCall& c) { (listOf(c).*set)(c.Bool(c.Count() - 1)); });
}

TStringList& otherList(TPSHostCall& c, int index)
{
    auto* other = qobject_cast<TPSStringListObject*>(c.Object(index));
    if (!other)
        throw EAccessViolation(QStringLiteral("Access violation: nil object"));
    return other->List();
}

// The C++ class behind the loaded program's class of that script name; null when it has none.
const QMetaObject* scriptClassMeta(TPSHostCall& c, const QString& name)
{
    const pascal::Program* program = c.Exec() ? c.Exec()->LoadedProgram() : nullptr;
    if (!program)
        return nullptr;
    for (const pascal::Type* t : program->classes)
        if (t->classInfo && t->classInfo->meta && t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t->classInfo->meta;
    return nullptr;
}

// The process's class registry as scripts reach it: a class is named by its script name or its C++ name
// (the dialect has no class references), and FindClass gives the registered class's script name.
void registerScriptClass(TPSHostCall& c)
{
    const QString name = c.String(0);
    const QMetaObject* meta = scriptClassMeta(c, name);
    if (!meta)
        meta = &FindClass(name); // a registered class under its C++ name, else "Class <name> not found"
    RegisterClass(*meta);
}

void findScriptClass(TPSHostCall& c)
{
    const QString name = c.String(0);
    const QMetaObject* meta = GetClass(name);
    if (!meta) {
        const QMetaObject* known = scriptClassMeta(c, name);
        meta = known && GetClass(QString::fromLatin1(known->className())) == known ? known : &FindClass(name);
    }
    c.SetString(pascal::meta::ScriptClassName(meta));
}

void addStandardRows()
{
    static const bool added = [] {
        pascal::meta::AddClassRow("TPSStringListObject", {QStringLiteral("TStringList"), QStringLiteral("TStrings"),
                                                          QStringLiteral("TPersistent"), QStringLiteral("TObject")});
        pascal::meta::AddClassRow("TPSList", {QStringLiteral("TList"), QStringLiteral("TObject")});
        return true;
    }();
    Q_UNUSED(added);
}

struct FurtherImport {
    QString name;
    std::function<void(TPSPascalCompiler*)> declare;
    std::function<void(TPSExec*)> bind;
};

std::vector<FurtherImport>& furtherImports()
{
    static std::vector<FurtherImport> imports;
    return imports;
}

void declareBaseClasses(TPSPascalCompiler* x);

} // namespace

void AddStandardImport(const QString& Name, std::function<void(TPSPascalCompiler*)> Declare,
                       std::function<void(TPSExec*)> Bind)
{
    for (FurtherImport& known : furtherImports())
        if (known.name == Name) {
            known.declare = std::move(Declare);
            known.bind = std::move(Bind);
            return;
        }
    furtherImports().push_back({Name, std::move(Declare), std::move(Bind)});
}

void DeclareStandardClasses(TPSPascalCompiler* ACompiler)
{
    addStandardRows();
    declareBaseClasses(ACompiler);
    for (const FurtherImport& import : furtherImports())
        if (import.declare)
            import.declare(ACompiler);
}

namespace {

void declareBaseClasses(TPSPascalCompiler* x)
{
    if (x->FindClass(QStringLiteral("TStrings")))
        return;
    TPSCompileTimeClass* root = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* persistent = x->FindClass(QStringLiteral("TPersistent"));
    if (!persistent)
        persistent = x->AddClass(root, QStringLiteral("TPersistent"));
    if (!x->FindType(QStringLiteral("TDuplicates")))
        x->AddType(QStringLiteral("TDuplicates"), QStringLiteral("(dupIgnore, dupAccept, dupError)"));
    TPSCompileTimeClass* strings = x->AddClass(persistent, QStringLiteral("TStrings"));
    strings->SetMetaObject(&TPSStringListObject::staticMetaObject);
    for (const char* m : kStringsMethods)
        strings->RegisterMethod(QString::fromLatin1(m));
    for (const PlainProperty& p : kStringsProperties)
        strings->RegisterProperty(QString::fromLatin1(p.name), QString::fromLatin1(p.types), p.access);
    strings->SetDefaultPropery(QStringLiteral("Strings"));
    TPSCompileTimeClass* list = x->AddClass(strings, QStringLiteral("TStringList"));
    list->SetMetaObject(&TPSStringListObject::staticMetaObject);
    list->RegisterMethod(QStringLiteral("constructor Create;"));

    TPSCompileTimeClass* pointers = x->AddClass(root, QStringLiteral("TList"));
    pointers->SetMetaObject(&TPSList::staticMetaObject);
    pointers->RegisterMethod(QStringLiteral("constructor Create;"));
    pointers->RegisterMethod(QStringLiteral("function Add(Item: TObject): Integer;"));
    pointers->RegisterMethod(QStringLiteral("procedure Insert(Index: Integer; Item: TObject);"));
    pointers->RegisterMethod(QStringLiteral("procedure Delete(Index: Integer);"));
    pointers->RegisterMethod(QStringLiteral("function Remove(Item: TObject): Integer;"));
    pointers->RegisterMethod(QStringLiteral("function IndexOf(Item: TObject): Integer;"));
    pointers->RegisterMethod(QStringLiteral("procedure Clear;"));
    pointers->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR);
    pointers->RegisterProperty(QStringLiteral("Items"), QStringLiteral("TObject Integer"), iptRW);
    pointers->SetDefaultPropery(QStringLiteral("Items"));

    x->AddFunction(QStringLiteral("procedure RegisterClass(const AClassName: string);"));
    x->AddFunction(QStringLiteral("function FindClass(const ClassName: string): string;"));
    DeclareStreamClasses(x);
}

void bindBaseClasses(TPSExec* AExec);

} // namespace

void BindStandardClasses(TPSExec* AExec)
{
    bindBaseClasses(AExec);
    for (const FurtherImport& import : furtherImports())
        if (import.bind)
            import.bind(AExec);
}

namespace {

void bindBaseClasses(TPSExec* AExec)
{
    TPSExec* exec = AExec;
    const QString strings = QStringLiteral("TStrings");
    addStandardRows();

    BindConstructor(*exec, QStringLiteral("TStringList"), QStringLiteral("Create"),
                    []() { return new TPSStringListObject; });
    BindMethod(*exec, strings, QStringLiteral("Add"), [](TPSStringListObject* s, const QString& v) { return s->List().Add(v); });
    BindMethod(*exec, strings, QStringLiteral("Insert"),
               [](TPSStringListObject* s, int i, const QString& v) { s->List().Insert(i, v); });
    BindMethod(*exec, strings, QStringLiteral("Delete"), [](TPSStringListObject* s, int i) { s->List().Delete(i); });
    BindMethod(*exec, strings, QStringLiteral("Clear"), [](TPSStringListObject* s) { s->List().Clear(); });
    BindMethod(*exec, strings, QStringLiteral("IndexOf"),
               [](TPSStringListObject* s, const QString& v) { return s->List().IndexOf(v); });
    BindMethod(*exec, strings, QStringLiteral("IndexOfName"),
               [](TPSStringListObject* s, const QString& v) { return s->List().IndexOfName(v); });
    BindMethod(*exec, strings, QStringLiteral("Sort"), [](TPSStringListObject* s) { s->List().Sort(); });
    BindMethod(*exec, strings, QStringLiteral("Find"),
               [](TPSStringListObject* s, const QString& v, int& index) { return s->List().Find(v, index); });
    BindMethod(*exec, strings, QStringLiteral("Exchange"),
               [](TPSStringListObject* s, int a, int b) { s->List().Exchange(a, b); });
    BindMethod(*exec, strings, QStringLiteral("Move"), [](TPSStringListObject* s, int a, int b) { s->List().Move(a, b); });
    BindMethod(*exec, strings, QStringLiteral("BeginUpdate"), [](TPSStringListObject* s) { s->List().BeginUpdate(); });
    BindMethod(*exec, strings, QStringLiteral("EndUpdate"), [](TPSStringListObject* s) { s->List().EndUpdate(); });
    BindMethod(*exec, strings, QStringLiteral("LoadFromFile"),
               [](TPSStringListObject* s, const QString& f) { s->List().LoadFromFile(f); });
    BindMethod(*exec, strings, QStringLiteral("SaveToFile"),
               [](TPSStringListObject* s, const QString& f) { s->List().SaveToFile(f); });
    exec->RegisterMethod(strings, QStringLiteral("Assign"), [](TPSHostCall& c) { listOf(c).Assign(otherList(c, 0)); });
    exec->RegisterMethod(strings, QStringLiteral("AddStrings"),
                         [](TPSHostCall& c) { listOf(c).AddStrings(otherList(c, 0)); });

    registerStringsProperty(exec, "Count", [](TPSHostCall& c) { c.SetInt(listOf(c).Count()); }, nullptr);
    registerStringsProperty(
        exec, "Strings", [](TPSHostCall& c) { c.SetString(listOf(c).Strings(int(c.Int(0)))); },
        [](TPSHostCall& c) { listOf(c).Put(int(c.Int(0)), c.String(1)); });
    registerStringsProperty(exec, "Names", [](TPSHostCall& c) { c.SetString(listOf(c).Names(int(c.Int(0)))); }, nullptr);
    registerStringsProperty(
        exec, "Values", [](TPSHostCall& c) { c.SetString(listOf(c).Values(c.String(0))); },
        [](TPSHostCall& c) { listOf(c).SetValue(c.String(0), c.String(1)); });
    registerStringsProperty(
        exec, "ValueFromIndex", [](TPSHostCall& c) { c.SetString(listOf(c).ValueFromIndex(int(c.Int(0)))); },
        [](TPSHostCall& c) { listOf(c).SetValueFromIndex(int(c.Int(0)), c.String(1)); });
    textProperty(exec, "Text", &TStringList::Text, &TStringList::SetText);
    textProperty(exec, "CommaText", &TStringList::CommaText, &TStringList::SetCommaText);
    textProperty(exec, "DelimitedText", &TStringList::DelimitedText, &TStringList::SetDelimitedText);
    charProperty(exec, "Delimiter", &TStringList::Delimiter, &TStringList::SetDelimiter);
    charProperty(exec, "QuoteChar", &TStringList::QuoteChar, &TStringList::SetQuoteChar);
    boolProperty(exec, "Sorted", &TStringList::Sorted, &TStringList::SetSorted);
    boolProperty(exec, "CaseSensitive", &TStringList::CaseSensitive, &TStringList::SetCaseSensitive);
    registerStringsProperty(
        exec, "Duplicates", [](TPSHostCall& c) { c.SetInt(listOf(c).Duplicates()); },
        [](TPSHostCall& c) { listOf(c).SetDuplicates(TDuplicates(c.Int(c.Count() - 1))); });

    const QString list = QStringLiteral("TList");
    BindConstructor(*exec, list, QStringLiteral("Create"), []() { return new TPSList; });
    BindMethod(*exec, list, QStringLiteral("Add"), [](TPSList* l, QObject* o) { return l->Add(o); });
    BindMethod(*exec, list, QStringLiteral("Insert"), [](TPSList* l, int i, QObject* o) { l->Insert(i, o); });
    BindMethod(*exec, list, QStringLiteral("Delete"), [](TPSList* l, int i) { l->Delete(i); });
    BindMethod(*exec, list, QStringLiteral("Remove"), [](TPSList* l, QObject* o) { return l->Remove(o); });
    BindMethod(*exec, list, QStringLiteral("IndexOf"), [](TPSList* l, QObject* o) { return l->IndexOf(o); });
    BindMethod(*exec, list, QStringLiteral("Clear"), [](TPSList* l) { l->Clear(); });
    exec->RegisterProperty(list, QStringLiteral("Count"), [](TPSHostCall& c) { c.SetInt(pointersOf(c).Count()); }, nullptr);
    exec->RegisterProperty(
        list, QStringLiteral("Items"), [](TPSHostCall& c) { c.SetObject(pointersOf(c).Items(int(c.Int(0)))); },
        [](TPSHostCall& c) { pointersOf(c).SetItems(int(c.Int(0)), c.Object(1)); });

    exec->RegisterFunction(QStringLiteral("RegisterClass"), registerScriptClass);
    exec->RegisterFunction(QStringLiteral("FindClass"), findScriptClass);
    BindStreamClasses(exec);
}

} // namespace
