#include "JSONImport.h"

#include "Exceptions.h"
#include "JSON.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSStdImports.h"

TJSONHandle::TJSONHandle() : FOwned(std::make_unique<TJSON>()), FNode(FOwned.get())
{
    FNode->SetScriptHandle(this);
}

TJSONHandle::TJSONHandle(TJSON* Node) : FNode(Node)
{
    FNode->SetScriptHandle(this);
}

TJSONHandle::~TJSONHandle()
{
    if (FNode->ScriptHandle() == this)
        FNode->SetScriptHandle(nullptr);
    FOwned.reset();
}

TJSONHandle* TJSONHandle::Of(TJSON* Node)
{
    if (!Node)
        return nullptr;
    if (auto* known = qobject_cast<TJSONHandle*>(Node->ScriptHandle()))
        return known;
    return new TJSONHandle(Node);
}

namespace {

const char* const kJSONMethods[] = {
    "constructor Create;",
    "procedure Clear;",
    "function Count: Integer;",
    "procedure Remove(n: Integer);",
    "procedure LoadFromFile(filename: string; utf: Boolean);",
    "procedure SaveToFile(filename: string);",
    "procedure setInt64(v: Int64);",
    "procedure setInt(v: Integer);",
    "procedure setNum(v: Double);",
    "procedure setStr(v: string);",
    "procedure setBool(v: Boolean);",
    "procedure setNull;",
    "procedure setType(aType: JDType);",
    "procedure setArray(newLength: Integer);",
    "function getInt(def: Integer = 0): Integer;",
    "function getInt64(def: Int64 = 0): Int64;",
    "function getNum(def: Double = 0): Double;",
    "function getStr(def: string = ''): string;",
    "function getBool(def: Boolean = False): Boolean;",
    "function getType(def: JDType = dtUnset): JDType;",
    "function getJSON: string;",
    "function isNull: Boolean;",
};

struct JSONProperty {
    const char* name;
    const char* types;
    TPSPropertyAccess access;
};

const JSONProperty kJSONProperties[] = {
    {"Name", "string", iptR},         {"Item", "TJSON string", iptR}, {"Code", "string", iptRW},
    {"Key", "string Integer", iptR}, {"Value", "TJSON Integer", iptR}, {"Has", "Boolean string", iptR},
};

// The node of Self; nullptr for a nil Self (the members the class library's TJSON answers for a missing node
// take it; the others raise the nil-object error).
TJSON* jsonNodeOrNil(TPSHostCall& c)
{
    if (!c.Self())
        return nullptr;
    auto* self = qobject_cast<TJSONHandle*>(c.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a TJSON")};
    return self->Node();
}

TJSON* jsonNode(TPSHostCall& c)
{
    if (TJSON* node = jsonNodeOrNil(c))
        return node;
    throw EAccessViolation(QStringLiteral("Access violation: nil object"));
}

void addJSONRow()
{
    static const bool added = [] {
        pascal::meta::AddClassRow("TJSONHandle", {QStringLiteral("TJSON"), QStringLiteral("TObject")});
        return true;
    }();
    Q_UNUSED(added);
}

} // namespace

void DeclareJSONClass(TPSPascalCompiler* ACompiler)
{
    addJSONRow();
    TPSPascalCompiler* x = ACompiler;
    if (x->FindClass(QStringLiteral("TJSON")))
        return;
    if (!x->FindType(QStringLiteral("JDType")))
        x->AddType(QStringLiteral("JDType"), QStringLiteral("(dtValue, dtObject, dtArray, dtUnset)"));
    if (!x->FindType(QStringLiteral("JVType")))
        x->AddType(QStringLiteral("JVType"), QStringLiteral("(vtText, vtNumber, vtBoolean, vtNull)"));
    TPSCompileTimeClass* k = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TJSON"));
    if (!k)
        return;
    k->SetMetaObject(&TJSONHandle::staticMetaObject);
    k->SetAcceptsNilSelf(true);
    for (const char* m : kJSONMethods)
        k->RegisterMethod(QString::fromLatin1(m));
    for (const JSONProperty& p : kJSONProperties)
        k->RegisterProperty(QString::fromLatin1(p.name), QString::fromLatin1(p.types), p.access);
    k->SetDefaultPropery(QStringLiteral("Item"));
}

void BindJSONClass(TPSExec* AExec)
{
    addJSONRow();
    TPSExec& x = *AExec;
    const QString cls = QStringLiteral("TJSON");
    BindConstructor(x, cls, QStringLiteral("Create"), []() { return new TJSONHandle; });
    const auto method = [&x, &cls](const char* name, TPSExec::THostRoutine code) {
        x.RegisterMethod(cls, QString::fromLatin1(name), std::move(code));
    };
    // members that need a node
    method("Clear", [](TPSHostCall& c) { jsonNode(c)->Clear(); });
    method("Count", [](TPSHostCall& c) { c.SetInt(jsonNode(c)->Count()); });
    method("Remove", [](TPSHostCall& c) { jsonNode(c)->Remove(int(c.Int(0))); });
    method("LoadFromFile", [](TPSHostCall& c) { jsonNode(c)->LoadFromFile(c.String(0), c.Bool(1)); });
    method("SaveToFile", [](TPSHostCall& c) { jsonNode(c)->SaveToFile(c.String(0)); });
    method("getJSON", [](TPSHostCall& c) { c.SetString(jsonNode(c)->getJSON()); });
    // setters do nothing on a nil node, getters give their default
    const auto setter = [&method](const char* name, void (*set)(TJSON*, TPSHostCall&)) {
        method(name, [set](TPSHostCall& c) {
            if (TJSON* node = jsonNodeOrNil(c))
                set(node, c);
        });
    };
    setter("setInt64", [](TJSON* n, TPSHostCall& c) { n->setInt64(c.Int(0)); });
    setter("setInt", [](TJSON* n, TPSHostCall& c) { n->setInt(int(c.Int(0))); });
    setter("setNum", [](TJSON* n, TPSHostCall& c) { n->setNum(double(c.Float(0))); });
    setter("setStr", [](TJSON* n, TPSHostCall& c) { n->setStr(c.String(0)); });
    setter("setBool", [](TJSON* n, TPSHostCall& c) { n->setBool(c.Bool(0)); });
    setter("setNull", [](TJSON* n, TPSHostCall&) { n->setNull(); });
    setter("setType", [](TJSON* n, TPSHostCall& c) {
        if (c.Int(0) >= dtValue && c.Int(0) <= dtUnset)
            n->setType(JDType(c.Int(0)));
    });
    setter("setArray", [](TJSON* n, TPSHostCall& c) { n->setArray(int(c.Int(0))); });
    method("getInt", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetInt(n ? n->getInt(int(c.Int(0))) : c.Int(0));
    });
    method("getInt64", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetInt(n ? n->getInt64(c.Int(0)) : c.Int(0));
    });
    method("getNum", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetFloat(n ? n->getNum(double(c.Float(0))) : c.Float(0));
    });
    method("getStr", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetString(n ? n->getStr(c.String(0)) : c.String(0));
    });
    method("getBool", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetBool(n ? n->getBool(c.Bool(0)) : c.Bool(0));
    });
    method("getType", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetInt(n ? qint64(n->getType()) : c.Int(0));
    });
    method("isNull", [](TPSHostCall& c) {
        TJSON* n = jsonNodeOrNil(c);
        c.SetBool(n && n->isNull());
    });

    x.RegisterProperty(cls, QStringLiteral("Name"), [](TPSHostCall& c) { c.SetString(jsonNode(c)->Name()); }, nullptr);
    x.RegisterProperty(
        cls, QStringLiteral("Code"), [](TPSHostCall& c) { c.SetString(jsonNode(c)->Code()); },
        [](TPSHostCall& c) { jsonNode(c)->SetCode(c.String(c.Count() - 1)); });
    // a nil node has no items: nil, an empty key, no such child
    const auto childProperty = [&x, &cls](const char* name, TJSON* (*child)(TJSON*, TPSHostCall&)) {
        x.RegisterProperty(
            cls, QString::fromLatin1(name),
            [child](TPSHostCall& c) {
                TJSON* n = jsonNodeOrNil(c);
                c.SetObject(n ? TJSONHandle::Of(child(n, c)) : nullptr);
            },
            nullptr);
    };
    childProperty("Item", [](TJSON* n, TPSHostCall& c) { return n->Item(c.String(0)); });
    childProperty("Value", [](TJSON* n, TPSHostCall& c) { return n->Value(int(c.Int(0))); });
    x.RegisterProperty(
        cls, QStringLiteral("Key"),
        [](TPSHostCall& c) {
            TJSON* n = jsonNodeOrNil(c);
            c.SetString(n ? n->Key(int(c.Int(0))) : QString());
        },
        nullptr);
    x.RegisterProperty(
        cls, QStringLiteral("Has"),
        [](TPSHostCall& c) {
            TJSON* n = jsonNodeOrNil(c);
            c.SetBool(n && n->Has(c.String(0)));
        },
        nullptr);
}

void RegisterJSONImport()
{
    static const bool added = [] {
        AddStandardImport(QStringLiteral("TJSON"), DeclareJSONClass, BindJSONClass);
        return true;
    }();
    Q_UNUSED(added);
}
