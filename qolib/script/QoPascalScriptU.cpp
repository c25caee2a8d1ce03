#include "QoPascalScriptU.h"

#include "ClassRegistry.h"
#include "Classes.h"
#include "ComponentOwners.h"
#include "JvDBGrid.h"
#include "Menus.h"
#include "PSCompiler.h"
#include "PSRuntimeClassImporter.h"
#include "QoPsHelperU.h"
#include "QoScriptClasses.h"

#include <QCoreApplication>
#include <QThread>
#include <typeinfo>

TObjectList<TQoClass> AllClassList;
TObjectList<TClassInfo> ClassInfoList;
TObjectList<TDataType> DataTypeList;
TPropertyAccessEvent OnPropertyAccess;

using pascal::meta::ClassLink;
using pascal::meta::PropertyShape;

namespace {

struct HandMethodRow {
    QString className;
    QString name;
    QString declaration;
    TPSExec::THostRoutine code;
    QList<TClass> paramClasses;
};

std::vector<HandMethodRow>& handMethodRows()
{
    static std::vector<HandMethodRow> rows;
    return rows;
}

std::vector<THandMember>& handMembers()
{
    static std::vector<THandMember> rows;
    return rows;
}

void declareHandMembers(TPSPascalCompiler* c, TPSCompileTimeClass* k)
{
    for (const THandMember& m : handMembers()) {
        if (m.ClassName.compare(k->Name(), Qt::CaseInsensitive) != 0)
            continue;
        if (m.Prepare)
            m.Prepare(c);
        if (!m.Declaration.isEmpty()) {
            k->RegisterMethod(m.Declaration);
            continue;
        }
        if (k->RegisterProperty(m.Name, m.Types, m.Access) && m.Default)
            k->SetDefaultPropery(m.Name);
    }
}

void bindHandMembers(TPSRuntimeClassImporter* x, TPSRuntimeClass* rc)
{
    for (const THandMember& m : handMembers()) {
        if (m.ClassName.compare(rc->Name(), Qt::CaseInsensitive) != 0)
            continue;
        if (m.PrepareExec)
            m.PrepareExec(x);
        if (!m.Declaration.isEmpty())
            rc->RegisterMethod(m.Code, m.Name);
        else
            rc->RegisterPropertyHelper(m.Read, m.Write, m.Name);
    }
}

// The default indexed properties: class, property, item class, read-only for the compiler.
struct ItemPropertyRow {
    const char* className;
    const char* property;
    const char* itemClass;
    bool readOnly;
};

const ItemPropertyRow kItemProperties[] = {
    {"TDBGridColumns", "Items", "TColumn", false}, {"TFields", "Fields", "TField", true},
    {"TMenuItem", "Items", "TMenuItem", true},     {"TComponent", "Components", "TComponent", true},
    {"TList", "Items", "TObject", true},
};

bool isItemProperty(const QString& className, const QString& name)
{
    for (const ItemPropertyRow& row : kItemProperties)
        if (className.compare(QLatin1String(row.className), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(row.property), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void assertRegistrationThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    RegisterQoScriptClasses();
}

bool knownBasicName(const QString& lower)
{
    static const QStringList names{QStringLiteral("integer"), QStringLiteral("char"),    QStringLiteral("extended"),
                                   QStringLiteral("string"),  QStringLiteral("variant"), QStringLiteral("int64")};
    return names.contains(lower);
}

bool basicKind(TTypeKind k)
{
    switch (k) {
    case tkInteger: case tkChar: case tkFloat: case tkWChar: case tkLString: case tkWString: case tkVariant:
    case tkInt64: case tkUString:
        return true;
    default:
        return false;
    }
}

// Describes an enumeration or set type into the class's lists; false when it cannot be described.
bool describeEnumOrSet(TClassInfo& info, const pascal::meta::TypeRef& t)
{
    auto addEnum = [&](const QString& name, const QStringList& values) {
        if (info.FindEnum(name))
            return;
        auto e = std::make_unique<TEnumList>();
        e->EnumName = name;
        e->EnumList = values.join(QLatin1Char(','));
        info.Enums.push_back(std::move(e));
    };
    if (t.kind == tkEnumeration && !t.enumerator.isValid()) { // Boolean
        addEnum(t.name, {QStringLiteral("False"), QStringLiteral("True")});
        return true;
    }
    if (!t.enumerator.isValid() || t.enumerator.keyCount() == 0)
        return false;
    QStringList keys;
    for (int i = 0; i < t.enumerator.keyCount(); ++i)
        keys << QString::fromLatin1(t.enumerator.key(i));
    if (t.kind == tkSet) {
        addEnum(t.setElement, keys);
        bool listed = false;
        for (const auto& s : info.SetOfs)
            listed = listed || s->SetOfClassName.compare(t.name, Qt::CaseInsensitive) == 0;
        if (!listed) {
            auto s = std::make_unique<TSetofList>();
            s->SetOfClassName = t.name;
            s->SetOfBaseClassName = t.setElement;
            info.SetOfs.push_back(std::move(s));
        }
        return true;
    }
    addEnum(t.name, keys);
    return true;
}

void numberOverloads(TClassInfo& info)
{
    TMethodSimilars groups;
    GroupSimilarMethods(info.Methods, groups);
    for (const auto& group : groups) {
        for (size_t i = 1; i < group.size(); ++i) {
            TMethods* m = group[i];
            const QString oldName = m->MethodName;
            m->MethodName = oldName + QString::number(i);
            const int at = m->MethodFullName.indexOf(oldName, 0, Qt::CaseSensitive);
            if (at >= 0)
                m->MethodFullName.replace(at, oldName.size(), m->MethodName);
        }
    }
}

void fillFromMeta(TClassInfo& info, TClass cls, bool global)
{
    const pascal::meta::ClassShape shape = pascal::meta::Describe(*cls);
    // 5. fields, 6. properties
    for (const PropertyShape& p : shape.properties) {
        if (p.field) {
            auto f = std::make_unique<TClassField>();
            f->FieldName = p.name;
            f->Visibility = mvPublic;
            f->TypeStr = p.type.name;
            f->TypeKind = p.type.kind;
            f->FieldClass = p.type.objectClass;
            f->Shape = p;
            if (p.type.kind == tkEnumeration || p.type.kind == tkSet)
                describeEnumOrSet(info, p.type);
            info.Fields.push_back(std::move(f));
            if (p.type.objectClass)
                CreateClassInfo(p.type.objectClass, global);
            continue;
        }
        auto prop = std::make_unique<TProperty>();
        prop->PropertyName = p.name;
        prop->PropertyTypeStr = p.type.name;
        prop->PropertyTypeOrj = p.type.name;
        prop->TypeKind = p.type.kind;
        prop->IsReadable = p.readable;
        prop->IsWritable = p.writable;
        prop->Visibility = mvPublished;
        prop->Shape = p;
        if (p.type.kind == tkClass) {
            prop->PropertyClass = p.type.objectClass;
            CreateClassInfo(p.type.objectClass, global);
        } else if (basicKind(p.type.kind)) {
            const QString lower = p.type.name.toLower();
            prop->PropertyTypeStr = knownBasicName(lower) ? lower : QString();
        } else if (p.type.kind == tkEnumeration || p.type.kind == tkSet) {
            if (p.type.name.contains(QLatin1Char('.')) || !describeEnumOrSet(info, p.type))
                continue;
        } else {
            continue;
        }
        info.Propertys.push_back(std::move(prop));
    }
    // 7. methods declared by hand
    for (const HandMethodRow& row : handMethodRows()) {
        if (row.className.compare(info.ClassName, Qt::CaseInsensitive) != 0)
            continue;
        auto m = std::make_unique<TMethods>();
        m->Default = true;
        m->MethodKind = mkFunction;
        m->MethodName = row.name;
        m->MethodFullName = row.declaration;
        m->CodeAddress = row.code;
        m->ParamsList = row.paramClasses;
        for (TClass p : row.paramClasses)
            CreateClassInfo(p, global);
        info.Methods.push_back(std::move(m));
    }
    // 8. methods of the meta-object (a hand row of the same name takes the method's place)
    for (const pascal::meta::MethodShape& ms : shape.methods) {
        bool byHand = false;
        for (const auto& existing : info.Methods)
            byHand = byHand || (existing->Default && existing->MethodName.compare(ms.name, Qt::CaseInsensitive) == 0);
        if (byHand || isItemProperty(info.ClassName, ms.name))
            continue;
        auto m = std::make_unique<TMethods>();
        m->MethodKind = ms.constructor ? mkConstructor : ms.function ? mkFunction : mkProcedure;
        m->MethodFullName = ms.declaration;
        m->MethodName = ms.name;
        m->IsConstructor = ms.constructor;
        m->CodeAddress = ms.constructor ? pascal::meta::ConstructorRoutine(*cls, ms) : pascal::meta::MethodRoutine(ms);
        for (const pascal::meta::TypeRef& t : ms.params) {
            ++m->ParamsCount;
            if (t.kind == tkUString && t.name.compare(QLatin1String("String"), Qt::CaseInsensitive) != 0) {
                auto d = std::make_unique<TDataType>();
                d->SetName(t.name);
                d->Params = QStringLiteral("String");
                info.DataTypes.push_back(std::move(d));
            }
            if (t.kind == tkClass && !t.byRef) {
                m->ParamsList << t.objectClass;
                CreateClassInfo(t.objectClass, global);
            }
            if (t.kind == tkEnumeration || t.kind == tkSet)
                describeEnumOrSet(info, t);
        }
        if (ms.function && ms.result.kind == tkClass) {
            m->ReturnClass = ms.result.objectClass;
            CreateClassInfo(m->ReturnClass, global);
        }
        if (ms.function && (ms.result.kind == tkEnumeration || ms.result.kind == tkSet))
            describeEnumOrSet(info, ms.result);
        info.Methods.push_back(std::move(m));
    }
    // 10. overloads: Foo, Foo1, Foo2 ...
    numberOverloads(info);
}

TPSCompileTimeClass* declareTObject(TPSPascalCompiler* c)
{
    TPSCompileTimeClass* root = c->FindClass(QStringLiteral("TObject"));
    if (!root)
        return nullptr;
    TClassInfo* info = TObjectClassInfo();
    for (const auto& m : info->Methods) {
        if (m->ReturnClass == nullptr && m->MethodName.compare(QLatin1String("QoHelper"), Qt::CaseInsensitive) == 0)
            DeclareHelperClasses(c); // THelper before the method that returns it
        root->RegisterMethod(m->MethodFullName);
    }
    return root;
}

void declareMembers(TPSPascalCompiler* c, TPSCompileTimeClass* k, TClassInfo& info, bool global)
{
    // 4. enumerations, 5. sets, 6. data types
    for (const auto& e : info.Enums)
        if (!c->FindType(e->EnumName) && c->AddType(e->EnumName, QStringLiteral("(%1)").arg(e->EnumList)))
            e->Recorded = true;
    for (const auto& s : info.SetOfs)
        if (!c->FindType(s->SetOfClassName) &&
            c->AddType(s->SetOfClassName, QStringLiteral("set of %1").arg(s->SetOfBaseClassName)))
            s->Recorded = true;
    for (const auto& d : info.DataTypes)
        if (!c->FindType(d->Name()))
            c->AddType(d->Name(), d->Params);
    // 7. methods
    for (const auto& m : info.Methods) {
        if (m->ReturnClass)
            RegisterClassComp(c, m->ReturnClass, global);
        for (TClass p : m->ParamsList)
            RegisterClassComp(c, p, global);
        k->RegisterMethod(m->MethodFullName);
    }
    // 8. properties
    for (const auto& p : info.Propertys) {
        if (p->PropertyClass)
            RegisterClassComp(c, p->PropertyClass, global);
        QString type = p->PropertyTypeStr;
        if (type.isEmpty())
            type = c->FindType(p->PropertyTypeOrj) ? p->PropertyTypeOrj : TypeKindName(p->TypeKind);
        if (type.isEmpty())
            continue;
        k->RegisterProperty(p->PropertyName, type,
                            p->IsReadable && p->IsWritable ? iptRW : p->IsWritable ? iptW : iptR);
    }
    // 9. fields
    for (const auto& f : info.Fields) {
        if (f->FieldClass)
            RegisterClassComp(c, f->FieldClass, global);
        k->RegisterProperty(f->FieldName, f->TypeStr, iptRW);
    }
}

TPSCompileTimeClass* declareLink(TPSPascalCompiler* c, const std::vector<ClassLink>& links, size_t i, bool global)
{
    const ClassLink& link = links[i];
    if (i + 1 == links.size()) // TObject
        return declareTObject(c);
    if (TPSCompileTimeClass* known = c->FindClass(link.name))
        return known;
    TPSCompileTimeClass* parent = declareLink(c, links, i + 1, global);
    TClassInfo* info = link.meta ? CreateClassInfo(link.meta, global) : nullptr;
    if (c->FindClass(link.name)) // declared meanwhile (a member's class reached it)
        return c->FindClass(link.name);
    TPSCompileTimeClass* k = c->AddClass(parent, link.name);
    if (!k)
        return nullptr;
    k->SetMetaObject(link.meta);
    for (const QString& alias : pascal::meta::ClassAliases(link.name))
        if (!c->FindType(alias))
            c->AddType(alias, link.name);
    if (info && link.own)
        declareMembers(c, k, *info, global);
    declareHandMembers(c, k);
    return k;
}

void bindTObject(TPSRuntimeClassImporter* x)
{
    TPSRuntimeClass* root = x->Add(QStringLiteral("TObject"));
    BindHelperClasses(x);
    for (const auto& m : TObjectClassInfo()->Methods)
        root->RegisterMethod(m->CodeAddress, m->MethodName);
}

void bindLink(TPSRuntimeClassImporter* x, const std::vector<ClassLink>& links, size_t i, bool global)
{
    const ClassLink& link = links[i];
    if (x->FindClass(link.name))
        return;
    if (i + 1 == links.size()) {
        bindTObject(x);
        return;
    }
    bindLink(x, links, i + 1, global);
    TClassInfo* info = link.meta ? CreateClassInfo(link.meta, global) : nullptr;
    if (x->FindClass(link.name))
        return;
    TPSRuntimeClass* rc = x->Add(link.name);
    bindHandMembers(x, rc);
    if (!info || !link.own)
        return;
    for (const auto& p : info->Propertys)
        if (p->PropertyClass)
            RegisterClassExec(x, p->PropertyClass, global);
    for (const auto& f : info->Fields) {
        if (f->FieldClass)
            RegisterClassExec(x, f->FieldClass, global);
        const PropertyShape shape = f->Shape;
        rc->RegisterPropertyHelper([shape](TPSHostCall& call) { PropertyHelperRead(call, &shape); },
                                   [shape](TPSHostCall& call) { PropertyHelperWrite(call, &shape); }, f->FieldName);
    }
    for (const auto& p : info->Propertys) {
        const PropertyShape shape = p->Shape;
        TPSExec::THostRoutine read, write;
        if (p->IsReadable)
            read = [shape](TPSHostCall& call) { PropertyHelperRead(call, &shape); };
        if (p->IsWritable)
            write = [shape](TPSHostCall& call) { PropertyHelperWrite(call, &shape); };
        rc->RegisterPropertyHelper(std::move(read), std::move(write), p->PropertyName);
    }
    for (const auto& m : info->Methods) {
        if (m->ReturnClass)
            RegisterClassExec(x, m->ReturnClass, global);
        for (TClass p : m->ParamsList)
            RegisterClassExec(x, p, global);
        if (m->IsConstructor)
            rc->RegisterConstructor(m->CodeAddress, m->MethodName);
        else
            rc->RegisterMethod(m->CodeAddress, m->MethodName);
    }
}

// The shape of a member Name of obj's class (property first, then field); null when it has none.
const PropertyShape* memberShape(QObject* obj, const QString& name)
{
    for (const QMetaObject* m = obj->metaObject(); m; m = m->superClass()) {
        if (TClassInfo* info = FindClassInfo(m)) {
            if (TProperty* p = info->FindPropertys(name))
                return &p->Shape;
            if (TClassField* f = info->FindFields(name))
                return &f->Shape;
        }
    }
    return nullptr;
}

// The hashes of a list: each line that is a non-zero number (its lower 32 bits).
QList<qint32> hashesOf(TStringList* list)
{
    QList<qint32> hashes;
    if (!list)
        return hashes;
    for (int i = 0; i < list->Count(); ++i) {
        const QString line = list->Strings(i).trimmed();
        if (line.isEmpty())
            continue;
        bool ok = false;
        const qint64 v = line.toLongLong(&ok);
        const qint32 h = ok ? qint32(quint32(quint64(v) & 0xFFFFFFFFu)) : 0;
        if (h != 0)
            hashes << h;
    }
    return hashes;
}

template <class Register> void registerChosenClasses(TStringList* hashList, bool debugMode, Register reg)
{
    const bool useList = !debugMode && hashList && !hashList->Text().trimmed().isEmpty();
    if (useList) {
        for (qint32 h : hashesOf(hashList))
            if (TQoClass* entry = FindAllClassByHash(h); entry && entry->GlobalClass)
                reg(entry->ClassItem());
        return;
    }
    const size_t count = AllClassList.size();
    for (size_t i = 0; i < count; ++i)
        if (AllClassList[i]->GlobalClass)
            reg(AllClassList[i]->ClassItem());
}

} // namespace

// ------------------------------------------------------------------------------------------- descriptions

void AddHandMethod(const QString& AClassName, const QString& AName, const QString& ADeclaration,
                   TPSExec::THostRoutine ACode, const QList<TClass>& AParamClasses)
{
    handMethodRows().push_back({AClassName, AName, ADeclaration, std::move(ACode), AParamClasses});
}

void AddHandMember(THandMember AMember)
{
    handMembers().push_back(std::move(AMember));
}

TClassInfo* TObjectClassInfo()
{
    static TClassInfo* info = [] {
        auto made = std::make_unique<TClassInfo>();
        made->ClassName = QStringLiteral("TObject");
        auto m = std::make_unique<TMethods>();
        m->MethodKind = mkFunction;
        m->MethodName = QStringLiteral("QoHelper");
        m->MethodFullName = QStringLiteral("function QoHelper: THelper;");
        m->CodeAddress = TQoHelper::QoHelperRoutine();
        made->Methods.push_back(std::move(m));
        TClassInfo* raw = made.get();
        ClassInfoList.push_back(std::move(made));
        return raw;
    }();
    return info;
}

TClassInfo* CreateClassInfo(TClass AClass, bool AGlobalClass)
{
    assertRegistrationThread();
    if (!AClass)
        return TObjectClassInfo();
    // 1. the first entry's flag holds
    if (TQoClass* entry = FindAllClassByClass(AClass))
        AGlobalClass = entry->GlobalClass;
    else
        AddAllClass({AClass}, AGlobalClass);
    // 2. described once
    if (TClassInfo* known = FindClassInfo(AClass))
        return known;
    // 3. components go into the class registry (errors ignored)
    const bool component = AClass->inherits(&QObject::staticMetaObject);
    if (component && !pascal::meta::IsQtClass(AClass) && !GetClass(QString::fromLatin1(AClass->className()))) {
        try {
            RegisterClass(*AClass);
        } catch (const Exception&) {
        }
    }
    // 4. listed before any member is read, so that a class reaching itself is described once
    auto made = std::make_unique<TClassInfo>();
    made->FClass = AClass;
    made->ClassName = pascal::meta::ScriptClassName(AClass);
    made->GlobalClass = AGlobalClass;
    made->IsComponent = component;
    TClassInfo* info = made.get();
    ClassInfoList.push_back(std::move(made));
    fillFromMeta(*info, AClass, AGlobalClass);
    return info;
}

void AddAllClass(const QList<TClass>& AClasses, bool AGlobalClass)
{
    for (TClass cls : AClasses) {
        auto entry = std::make_unique<TQoClass>();
        entry->SetClassItem(cls);
        entry->GlobalClass = AGlobalClass;
        AllClassList.push_back(std::move(entry));
    }
}

TQoClass* FindAllClassByHash(qint32 AHash)
{
    for (const auto& entry : AllClassList)
        if (entry->Hash() == AHash)
            return entry.get();
    return nullptr;
}

TQoClass* FindAllClassByClass(TClass AClass)
{
    for (const auto& entry : AllClassList)
        if (entry->ClassItem() == AClass)
            return entry.get();
    return nullptr;
}

TClassInfo* FindClassInfo(TClass AClass)
{
    for (const auto& info : ClassInfoList)
        if (info->FClass == AClass && (AClass || info.get() == TObjectClassInfo()))
            return info.get();
    return nullptr;
}

// ------------------------------------------------------------------------------------------- registration

void RegisterClassComp(TPSPascalCompiler* ACompiler, TClass AClass, bool AGlobalClass)
{
    assertRegistrationThread();
    if (!AClass) {
        declareTObject(ACompiler);
        return;
    }
    declareLink(ACompiler, pascal::meta::ScriptClassLinks(AClass), 0, AGlobalClass);
}

void RegisterClassExec(TPSRuntimeClassImporter* AImporter, TClass AClass, bool AGlobalClass)
{
    assertRegistrationThread();
    if (!AClass) {
        if (!AImporter->FindClass(QStringLiteral("TObject")))
            bindTObject(AImporter);
        return;
    }
    bindLink(AImporter, pascal::meta::ScriptClassLinks(AClass), 0, AGlobalClass);
}

void RegisterDataTypesComp(TPSPascalCompiler* ACompiler)
{
    for (const auto& d : DataTypeList)
        ACompiler->AddType(d->Name(), d->Params);
}

void RegisterAllClassComp(TPSPascalCompiler* ACompiler, TStringList* AAllClassListHash, bool ADebugMode)
{
    RegisterConstComp(ACompiler);
    RegisterClassComp(ACompiler, &TGenelClass::staticMetaObject, true);
    registerChosenClasses(AAllClassListHash, ADebugMode, [&](TClass cls) { RegisterClassComp(ACompiler, cls, true); });
    RegisterItemsComp(ACompiler);
}

void RegisterAllClassExec(TPSExec* AExec, TPSRuntimeClassImporter* AImporter, TStringList* AAllClassListHash,
                          bool ADebugMode)
{
    Q_UNUSED(AExec);
    RegisterClassExec(AImporter, &TGenelClass::staticMetaObject, true);
    registerChosenClasses(AAllClassListHash, ADebugMode, [&](TClass cls) { RegisterClassExec(AImporter, cls, true); });
    RegisterItemsExec(AImporter);
}

// ------------------------------------------------------------------------------------------- item properties

void RegisterItemsComp(TPSPascalCompiler* ACompiler)
{
    for (const ItemPropertyRow& row : kItemProperties) {
        TPSCompileTimeClass* k = ACompiler->FindClass(QString::fromLatin1(row.className));
        if (!k)
            continue;
        k->RegisterProperty(QString::fromLatin1(row.property), QStringLiteral("%1 integer").arg(QLatin1String(row.itemClass)),
                            row.readOnly ? iptR : iptRW);
        k->SetDefaultPropery(QString::fromLatin1(row.property));
    }
}

void RegisterItemsExec(TPSRuntimeClassImporter* AImporter)
{
    auto itemAt = [](const QList<QObject*>& items, qint64 index) -> QObject* {
        if (index < 0 || index >= items.size())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return items.at(int(index));
    };
    if (TPSRuntimeClass* rc = AImporter->FindClass(QStringLiteral("TComponent")))
        rc->RegisterPropertyHelper(
            [itemAt](TPSHostCall& call) { call.SetObject(itemAt(ui::components(call.Self()), call.Int(0))); }, nullptr,
            QStringLiteral("Components"));
    if (TPSRuntimeClass* rc = AImporter->FindClass(QStringLiteral("TDBGridColumns")))
        rc->RegisterPropertyHelper(
            [](TPSHostCall& call) {
                auto* columns = qobject_cast<TDBGridColumns*>(call.Self());
                call.SetObject(columns ? columns->Items(int(call.Int(0))) : nullptr);
            },
            // Columns[I] := C makes the column at I a copy of C, as a collection's items are set
            [](TPSHostCall& call) {
                auto* columns = qobject_cast<TDBGridColumns*>(call.Self());
                const qint64 index = call.Int(0);
                TColumn* target = columns && index >= 0 && index < columns->Count() ? columns->Items(int(index)) : nullptr;
                if (!target)
                    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
                auto* source = qobject_cast<TColumn*>(call.Object(1));
                if (!source)
                    throw EConvertError(QStringLiteral("Cannot assign a nil to a TColumn"));
                if (source != target)
                    target->Assign(source);
            },
            QStringLiteral("Items"));
    if (TPSRuntimeClass* rc = AImporter->FindClass(QStringLiteral("TMenuItem")))
        rc->RegisterPropertyHelper(
            [](TPSHostCall& call) {
                auto* item = qobject_cast<TMenuItem*>(call.Self());
                call.SetObject(item ? item->Items(int(call.Int(0))) : nullptr);
            },
            nullptr, QStringLiteral("Items"));
    // TFields and TList come with their own imports (their classes bind their items themselves).
}

// ------------------------------------------------------------------------------------------- property helpers

bool CanAccessProperty(bool AIsRead, QObject* AObject, const QString& AName)
{
    if (!OnPropertyAccess || !AObject)
        return true;
    bool allow = true;
    try {
        OnPropertyAccess(AIsRead, AObject, AName, allow);
    } catch (...) {
    }
    return allow;
}

void PropertyHelperRead(TPSHostCall& Call, const PropertyShape* Resolved)
{
    QObject* obj = Call.Self();
    if (!CanAccessProperty(true, obj, Call.Member()) || !obj)
        return;
    if (const PropertyShape* shape = Resolved ? Resolved : memberShape(obj, Call.Member()))
        pascal::meta::ReadProperty(Call, *shape);
}

void PropertyHelperWrite(TPSHostCall& Call, const PropertyShape* Resolved)
{
    QObject* obj = Call.Self();
    if (!CanAccessProperty(false, obj, Call.Member()) || !obj)
        return;
    const PropertyShape* shape = Resolved ? Resolved : memberShape(obj, Call.Member());
    if (!shape)
        return;
    try {
        pascal::meta::WriteProperty(Call, *shape);
    } catch (const EAbort&) {
        throw; // the silent abort stays silent
    } catch (const Exception& e) {
        if (typeid(e) == typeid(Exception))
            throw;
        throw Exception(e.Message()); // the base class with the same message
    }
}

// ------------------------------------------------------------------------------------------- constants

namespace {

struct IntConstant {
    const char* name;
    int value;
};

const IntConstant kCursors[] = {
    {"crDefault", 0},     {"crNone", -1},      {"crArrow", -2},      {"crCross", -3},      {"crIBeam", -4},
    {"crSize", -22},      {"crSizeNESW", -6},  {"crSizeNS", -7},     {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10},   {"crHourGlass", -11}, {"crDrag", -12},     {"crNoDrop", -13},    {"crHSplit", -14},
    {"crVSplit", -15},    {"crMultiDrag", -16}, {"crSQLWait", -17},  {"crNo", -18},        {"crAppStart", -19},
    {"crHelp", -20},      {"crHandPoint", -21}, {"crSizeAll", -22},
};

const std::pair<const char*, const char*> kDialogTypes[] = {
    {"TOpenOption",
     "( ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect, "
     "ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, "
     "ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
     "ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden )"},
    {"TOpenOptions", "set of TOpenOption"},
    {"TOpenOptionEx", "( ofExNoPlacesBar )"},
    {"TOpenOptionsEx", "set of TOpenOptionEx"},
    {"TFileEditStyle", "( fsEdit, fsComboBox )"},
    {"TColorDialogOption", "( cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor )"},
    {"TColorDialogOptions", "set of TColorDialogOption"},
    {"TFontDialogOption",
     "( fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, "
     "fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, "
     "fdScalableOnly, fdApplyButton )"},
    {"TFontDialogOptions", "set of TFontDialogOption"},
    {"TFontDialogDevice", "( fdScreen, fdPrinter, fdBoth )"},
    {"TPrintRange", "( prAllPages, prSelection, prPageNums )"},
    {"TPrintDialogOption", "( poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile )"},
    {"TPrintDialogOptions", "set of TPrintDialogOption"},
    {"TPageSetupDialogOption",
     "( psoDefaultMinMargins, psoDisableMargins, psoDisableOrientation, psoDisablePagePainting, psoDisablePaper, "
     "psoDisablePrinter, psoMargins, psoMinMargins, psoShowHelp, psoWarning, psoNoNetworkButton )"},
    {"TPageSetupDialogOptions", "set of TPageSetupDialogOption"},
    {"TPrinterKind", "( pkDotMatrix, pkHPPCL )"},
    {"TPageType", "( ptEnvelope, ptPaper )"},
    {"TPageMeasureUnits", "( pmDefault, pmMillimeters, pmInches )"},
    {"TFindOption",
     "( frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase, "
     "frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp )"},
    {"TFindOptions", "set of TFindOption"},
    {"TMsgDlgType", "( mtWarning, mtError, mtInformation, mtConfirmation, mtCustom )"},
    {"TMsgDlgBtn",
     "( mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp )"},
    {"TMsgDlgButtons", "set of TMsgDlgBtn"},
};

const std::pair<const char*, quint64> kButtonSets[] = {
    {"mbYesNoCancel", 0x000B}, {"mbYesAllNoAllCancel", 0x030B}, {"mbOKCancel", 0x000C},
    {"mbAbortRetryIgnore", 0x0070}, {"mbAbortIgnore", 0x0050},
};

const IntConstant kIntegers[] = {
    {"IDOK", 1},          {"ID_OK", 1},          {"IDCANCEL", 2},          {"ID_CANCEL", 2},
    {"IDABORT", 3},       {"ID_ABORT", 3},       {"IDRETRY", 4},           {"ID_RETRY", 4},
    {"IDIGNORE", 5},      {"ID_IGNORE", 5},      {"IDYES", 6},             {"ID_YES", 6},
    {"IDNO", 7},          {"ID_NO", 7},          {"IDCLOSE", 8},           {"ID_CLOSE", 8},
    {"IDHELP", 9},        {"ID_HELP", 9},        {"IDTRYAGAIN", 10},       {"IDCONTINUE", 11},
    {"MB_ICONHAND", 16},  {"MB_ICONQUESTION", 32}, {"MB_ICONEXCLAMATION", 48}, {"MB_ICONASTERISK", 64},
    {"MB_USERICON", 128}, {"MB_ICONWARNING", 48}, {"MB_ICONERROR", 16},    {"MB_ICONINFORMATION", 64},
    {"MB_ICONSTOP", 16},  {"MB_OK", 0},          {"MB_OKCANCEL", 1},       {"MB_ABORTRETRYIGNORE", 2},
    {"MB_YESNOCANCEL", 3}, {"MB_YESNO", 4},      {"MB_RETRYCANCEL", 5},    {"MB_DEFBUTTON1", 0},
    {"MB_DEFBUTTON2", 256}, {"MB_DEFBUTTON3", 512}, {"MB_DEFBUTTON4", 768},
};

void addIntConstant(TPSPascalCompiler* c, const char* name, const char* type, qint64 value)
{
    if (TPSConstant* k = c->AddConstant(QString::fromLatin1(name), QString::fromLatin1(type)))
        k->SetInt(value);
}

} // namespace

void RegisterConstComp(TPSPascalCompiler* ACompiler)
{
    TPSPascalCompiler* c = ACompiler;
    c->AddType(QStringLiteral("TTypeKind"),
               QStringLiteral("(tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat,tkString, tkSet, tkClass, tkMethod, "
                              "tkWChar, tkLString, tkWString,tkVariant, tkArray, tkRecord, tkInterface, tkInt64, "
                              "tkDynArray, tkUString,tkClassRef, tkPointer, tkProcedure, tkBoolean);"));
    if (TPSConstant* k = c->AddConstant(QStringLiteral("sLineBreak"), QStringLiteral("String")))
        k->SetString(QStringLiteral("\r\n"));
    addIntConstant(c, "MaxInt", "Integer", 2147483647);
    c->AddBaseType(QStringLiteral("ustring"), 10);
    c->AddBaseType(QStringLiteral("TCaption"), 10);
    for (const IntConstant& k : kCursors)
        addIntConstant(c, k.name, "SmallInt", k.value);
    addIntConstant(c, "MaxCustomColors", "LongInt", 16);
    for (const auto& [name, text] : kDialogTypes)
        c->AddType(QString::fromLatin1(name), QString::fromLatin1(text));
    for (const auto& [name, mask] : kButtonSets)
        if (TPSConstant* k = c->AddConstant(QString::fromLatin1(name), QStringLiteral("TMsgDlgButtons")))
            k->SetSetMask(mask);
    for (const IntConstant& k : kIntegers)
        addIntConstant(c, k.name, "Integer", k.value);
}
