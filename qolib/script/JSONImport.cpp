#include "JSONImport.h"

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

TJSON* jsonSelf(TPSHostCall& c)
{
    auto* self = qobject_cast<TJSONHandle*>(c.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a TJSON")};
    return self->Node();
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
    BindMethod(x, cls, QStringLiteral("Clear"), [](TJSONHandle* h) { h->Node()->Clear(); });
    BindMethod(x, cls, QStringLiteral("Count"), [](TJSONHandle* h) { return h->Node()->Count(); });
    BindMethod(x, cls, QStringLiteral("Remove"), [](TJSONHandle* h, int n) { h->Node()->Remove(n); });
    BindMethod(x, cls, QStringLiteral("LoadFromFile"),
               [](TJSONHandle* h, const QString& f, bool utf) { h->Node()->LoadFromFile(f, utf); });
    BindMethod(x, cls, QStringLiteral("SaveToFile"), [](TJSONHandle* h, const QString& f) { h->Node()->SaveToFile(f); });
    BindMethod(x, cls, QStringLiteral("setInt64"), [](TJSONHandle* h, qint64 v) { h->Node()->setInt64(v); });
    BindMethod(x, cls, QStringLiteral("setInt"), [](TJSONHandle* h, int v) { h->Node()->setInt(v); });
    BindMethod(x, cls, QStringLiteral("setNum"), [](TJSONHandle* h, double v) { h->Node()->setNum(v); });
    BindMethod(x, cls, QStringLiteral("setStr"), [](TJSONHandle* h, const QString& v) { h->Node()->setStr(v); });
    BindMethod(x, cls, QStringLiteral("setBool"), [](TJSONHandle* h, bool v) { h->Node()->setBool(v); });
    BindMethod(x, cls, QStringLiteral("setNull"), [](TJSONHandle* h) { h->Node()->setNull(); });
    BindMethod(x, cls, QStringLiteral("setType"), [](TJSONHandle* h, int t) {
        if (t >= dtValue && t <= dtUnset)
            h->Node()->setType(JDType(t));
    });
    BindMethod(x, cls, QStringLiteral("setArray"), [](TJSONHandle* h, int n) { h->Node()->setArray(n); });
    BindMethod(x, cls, QStringLiteral("getInt"), [](TJSONHandle* h, int d) { return h->Node()->getInt(d); });
    BindMethod(x, cls, QStringLiteral("getInt64"), [](TJSONHandle* h, qint64 d) { return h->Node()->getInt64(d); });
    BindMethod(x, cls, QStringLiteral("getNum"), [](TJSONHandle* h, double d) { return h->Node()->getNum(d); });
    BindMethod(x, cls, QStringLiteral("getStr"), [](TJSONHandle* h, const QString& d) { return h->Node()->getStr(d); });
    BindMethod(x, cls, QStringLiteral("getBool"), [](TJSONHandle* h, bool d) { return h->Node()->getBool(d); });
    BindMethod(x, cls, QStringLiteral("getType"), [](TJSONHandle* h, int) { return int(h->Node()->getType()); });
    BindMethod(x, cls, QStringLiteral("getJSON"), [](TJSONHandle* h) { return h->Node()->getJSON(); });
    BindMethod(x, cls, QStringLiteral("isNull"), [](TJSONHandle* h) { return h->Node()->isNull(); });

    x.RegisterProperty(cls, QStringLiteral("Name"), [](TPSHostCall& c) { c.SetString(jsonSelf(c)->Name()); }, nullptr);
    x.RegisterProperty(cls, QStringLiteral("Item"),
                       [](TPSHostCall& c) { c.SetObject(TJSONHandle::Of(jsonSelf(c)->Item(c.String(0)))); }, nullptr);
    x.RegisterProperty(cls, QStringLiteral("Code"), [](TPSHostCall& c) { c.SetString(jsonSelf(c)->Code()); },
                       [](TPSHostCall& c) { jsonSelf(c)->SetCode(c.String(c.Count() - 1)); });
    x.RegisterProperty(cls, QStringLiteral("Key"), [](TPSHostCall& c) { c.SetString(jsonSelf(c)->Key(int(c.Int(0)))); },
                       nullptr);
    x.RegisterProperty(cls, QStringLiteral("Value"),
                       [](TPSHostCall& c) { c.SetObject(TJSONHandle::Of(jsonSelf(c)->Value(int(c.Int(0))))); }, nullptr);
    x.RegisterProperty(cls, QStringLiteral("Has"), [](TPSHostCall& c) { c.SetBool(jsonSelf(c)->Has(c.String(0))); },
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
