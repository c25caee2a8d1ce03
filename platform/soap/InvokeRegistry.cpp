#include "InvokeRegistry.h"

#include <QRegularExpression>
#include <mutex>

namespace soap {

namespace {

thread_local QString tCurrentUnit;
thread_local bool tUnitOpen = false;

std::mutex& journalLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<JournalEntry>& journal()
{
    static std::vector<JournalEntry> entries;
    return entries;
}

void record(const char* operation, QStringList args)
{
    std::lock_guard guard(journalLock());
    journal().push_back({UnitScope::current(), QLatin1String(operation), std::move(args)});
}

QString withoutTrailingBlanks(QString name)
{
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

// A name as it goes on the wire; raises for one that cannot be an XML name even without its trailing blanks.
QString checkedWireName(const QString& name, const char* what)
{
    const QString wire = withoutTrailingBlanks(name);
    if (!isXmlName(wire))
        throw ESoapRegistryError(QStringLiteral("The %1 \"%2\" is not an XML name").arg(QLatin1String(what), name));
    return wire;
}

QString optionName(TIntfInvokeOption o)
{
    static const char* const names[] = {"ioDefault", "ioDocument", "ioLiteral", "ioHasDefaultSOAPAction",
                                        "ioHasReturnParamNames", "ioHasNamespace", "ioIsAppServerSOAP",
                                        "ioHasAllSOAPActions", "ioHasUDDIInfo", "ioSOAP12"};
    return QLatin1String(names[o]);
}

QString typeName(const TypeInfo& t) { return QLatin1String(t.name); }

} // namespace

UnitScope::UnitScope(const QString& unitName)
{
    if (tUnitOpen)
        throw ESoapRegistryError(QStringLiteral("A registration scope is already open for %1").arg(tCurrentUnit));
    tCurrentUnit = unitName;
    tUnitOpen = true;
}

UnitScope::~UnitScope()
{
    tCurrentUnit.clear();
    tUnitOpen = false;
}

QString UnitScope::current() { return tCurrentUnit; }

std::vector<JournalEntry> registrationJournal(const QString& unit)
{
    std::lock_guard guard(journalLock());
    if (unit.isEmpty())
        return journal();
    std::vector<JournalEntry> result;
    for (const JournalEntry& e : journal())
        if (e.unit == unit)
            result.push_back(e);
    return result;
}

bool isXmlName(const QString& name)
{
    // NCName: a letter or "_" first, then letters, digits, ".", "-", "_" and combining marks.
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}\\p{Mn}\\p{Mc}._-]*$"));
    return re.match(name).hasMatch();
}

namespace {
// The first registration matching that unit made, else the first any unit made; null when none matches.
template <class T, class Match>
T* unitFirst(const std::vector<std::unique_ptr<T>>& items, const QString& unit, Match match)
{
    T* any = nullptr;
    for (auto& item : items)
        if (match(*item)) {
            if (item->unit == unit)
                return item.get();
            if (!any)
                any = item.get();
        }
    return any;
}

// The registration that unit made, else the first of any unit; null for none.
TypeRegistration* unitFirstOf(const std::vector<TypeRegistration*>& candidates, const QString& unit)
{
    for (TypeRegistration* t : candidates)
        if (t->unit == unit)
            return t;
    return candidates.empty() ? nullptr : candidates.front();
}

template <class T>
std::optional<T> copyOf(const T* item)
{
    return item ? std::optional<T>(*item) : std::nullopt;
}
} // namespace


// ---- ports

QString PortRegistration::soapAction(int index) const
{
    if (!allActions.isEmpty())
        return index >= 0 && index < allActions.size() ? allActions.at(index) : QString();
    if (!defaultAction)
        return {};
    QString action = *defaultAction;
    return action.replace(QStringLiteral("%operationName%"),
                          QLatin1String(info->operations.at(std::size_t(index)).name));
}

QString PortRegistration::returnName(int index) const
{
    return index >= 0 && index < returnNames.size() ? returnNames.at(index) : QString();
}

QString PortRegistration::wireParamName(int index, const QString& param) const
{
    const QString method = QLatin1String(info->operations.at(std::size_t(index)).name);
    for (const ExternalParam& p : externalParams)
        if (p.method == method && p.internal == param)
            return withoutTrailingBlanks(p.external);
    return param;
}

PortRegistration& TInvokableClassRegistry::registered(const PortInfo& info)
{
    for (auto& p : FPorts)
        if (p->info == &info)
            return *p;
    throw ESoapRegistryError(QStringLiteral("The port %1 is not registered").arg(QLatin1String(info.name)));
}

void TInvokableClassRegistry::RegisterInterface(const PortInfo& Info, const QString& Namespace,
                                                const QString& WSDLEncoding, const QString& Doc,
                                                const QString& ExtName)
{
    if (WSDLEncoding != QLatin1String("utf-8") && WSDLEncoding != QLatin1String("UTF-8"))
        throw ESoapRegistryError(QStringLiteral("The encoding \"%1\" of the port %2 is not supported")
                                     .arg(WSDLEncoding, QLatin1String(Info.name)));
    {
        std::unique_lock guard(FLock);
        for (auto& p : FPorts)
            if (p->info == &Info)
                throw ESoapRegistryError(
                    QStringLiteral("The port %1 is already registered").arg(QLatin1String(Info.name)));
        auto p = std::make_unique<PortRegistration>();
        p->info = &Info;
        p->unit = UnitScope::current();
        p->nameSpace = Namespace;
        p->encoding = WSDLEncoding;
        p->doc = Doc;
        p->extName = ExtName;
        FPorts.push_back(std::move(p));
    }
    record("RegisterInterface", {QLatin1String(Info.name), Namespace, WSDLEncoding, Doc, ExtName});
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const PortInfo& Info, const QString& DefSOAPAction)
{
    {
        std::unique_lock guard(FLock);
        registered(Info).defaultAction = DefSOAPAction;
    }
    record("RegisterDefaultSOAPAction", {QLatin1String(Info.name), DefSOAPAction});
}

void TInvokableClassRegistry::RegisterAllSOAPActions(const PortInfo& Info, const QString& Actions)
{
    QStringList list = Actions.split(QLatin1Char('|'));
    if (Actions.startsWith(QLatin1Char('|')))
        list.removeFirst();
    {
        std::unique_lock guard(FLock);
        registered(Info).allActions = list;
    }
    record("RegisterAllSOAPActions", {QLatin1String(Info.name), Actions});
}

void TInvokableClassRegistry::RegisterReturnParamNames(const PortInfo& Info, const QString& RetParamNames)
{
    {
        std::unique_lock guard(FLock);
        registered(Info).returnNames = RetParamNames.split(QLatin1Char(';'));
    }
    record("RegisterReturnParamNames", {QLatin1String(Info.name), RetParamNames});
}

void TInvokableClassRegistry::RegisterInvokeOptions(const PortInfo& Info, TIntfInvokeOption InvokeOption)
{
    {
        std::unique_lock guard(FLock);
        registered(Info).options.insert(InvokeOption);
    }
    record("RegisterInvokeOptions", {QLatin1String(Info.name), optionName(InvokeOption)});
}

void TInvokableClassRegistry::RegisterExternalParamName(const PortInfo& Info, const QString& MethodName,
                                                        const QString& InternalName, const QString& ExternalName)
{
    checkedWireName(ExternalName, "parameter name");
    {
        std::unique_lock guard(FLock);
        PortRegistration& port = registered(Info);
        if (Info.operationIndex(MethodName) < 0)
            throw ESoapRegistryError(QStringLiteral("The port %1 has no operation %2")
                                         .arg(QLatin1String(Info.name), MethodName));
        port.externalParams.push_back({MethodName, InternalName, ExternalName});
    }
    record("RegisterExternalParamName", {QLatin1String(Info.name), MethodName, InternalName, ExternalName});
}

void TInvokableClassRegistry::RegisterHeaderClass(const PortInfo& Info, const TypeInfo& Cls, const QString& Name,
                                                  const QString& Namespace, eHeaderMethodType MethodType,
                                                  bool Required)
{
    if (!Cls.inheritsFrom(TSOAPHeader::StaticInfo()))
        throw ESoapRegistryError(QStringLiteral("%1 is not a header class").arg(typeName(Cls)));
    checkedWireName(Name, "header name");
    {
        std::unique_lock guard(FLock);
        registered(Info).headers.push_back({&Cls, Name, Namespace, MethodType, Required});
    }
    static const char* const methodTypes[] = {"hmtAll", "hmtRequest", "hmtResponse"};
    record("RegisterHeaderClass", {QLatin1String(Info.name), typeName(Cls), Name, Namespace,
                                   QLatin1String(methodTypes[MethodType]),
                                   Required ? QStringLiteral("True") : QStringLiteral("False")});
}

std::optional<PortRegistration> TInvokableClassRegistry::portByInfo(const PortInfo& info) const
{
    std::shared_lock guard(FLock);
    for (auto& p : FPorts)
        if (p->info == &info)
            return *p;
    return std::nullopt;
}

std::optional<PortRegistration> TInvokableClassRegistry::portByGuid(const QString& guid) const
{
    std::shared_lock guard(FLock);
    for (auto& p : FPorts)
        if (guid.compare(QLatin1String(p->info->guid), Qt::CaseInsensitive) == 0)
            return *p;
    return std::nullopt;
}

std::optional<PortRegistration> TInvokableClassRegistry::portByName(const QString& name, const QString& unit) const
{
    std::shared_lock guard(FLock);
    // An empty unit takes the first port of the name.
    const PortRegistration* found =
        unitFirst(FPorts, unit, [&](const PortRegistration& p) { return name == QLatin1String(p.info->name); });
    return copyOf(found);
}

// ---- types

QString TypeRegistration::wireName() const { return withoutTrailingBlanks(extName.isEmpty() ? name : extName); }

TypeRegistration* TRemotableTypeRegistry::registeredLocked(const TypeInfo& info, const QString& unit)
{
    // Only the unit's own registration: what a unit adds to a type never shows through another unit.
    if (const auto found = FByInfo.find(&info); found != FByInfo.end())
        for (TypeRegistration* t : found->second)
            if (t->unit == unit)
                return t;
    throw ESoapRegistryError(QStringLiteral("The type %1 is not registered in the unit %2").arg(typeName(info), unit));
}

std::optional<TypeRegistration> TRemotableTypeRegistry::byInfoLocked(const TypeInfo& info, const QString& unit) const
{
    const auto found = FByInfo.find(&info);
    return found == FByInfo.end() ? std::nullopt : copyOf(unitFirstOf(found->second, unit));
}

namespace {
QString typeNameKey(const QString& uri, const QString& wireName)
{
    return uri + QChar(u'\n') + wireName;
}
} // namespace

// Adds a type's registration under the caller's write lock; a second one in the same unit is an error.
void TRemotableTypeRegistry::addLocked(const TypeInfo& info, const QString& URI, const QString& Name,
                                       const QString& ExtName)
{
    const QString unit = UnitScope::current();
    if (const auto found = FByInfo.find(&info); found != FByInfo.end())
        for (const TypeRegistration* t : found->second)
            if (t->unit == unit)
                throw ESoapRegistryError(QStringLiteral("The type %1 is registered twice in the unit %2")
                                             .arg(typeName(info), unit));
    auto t = std::make_unique<TypeRegistration>();
    t->info = &info;
    t->unit = unit;
    t->uri = URI;
    t->name = Name.isEmpty() ? typeName(info) : Name;
    t->extName = ExtName;
    checkedWireName(t->name, "type name");
    if (!ExtName.isEmpty())
        checkedWireName(ExtName, "type name");
    FByInfo[&info].push_back(t.get());
    FByName[typeNameKey(t->uri, t->wireName())].push_back(t.get());
    FTypes.push_back(std::move(t));
}

void TRemotableTypeRegistry::RegisterXSClass(const TypeInfo& AClass, const QString& URI, const QString& Name,
                                             const QString& ExtName, bool IsScalar, TObjectMultiRefOption MultiRefOpt)
{
    if (!AClass.isClass())
        throw ESoapRegistryError(QStringLiteral("%1 is not a class").arg(typeName(AClass)));
    {
        std::unique_lock guard(FLock);
        addLocked(AClass, URI, Name, ExtName);
        FTypes.back()->isScalar = IsScalar;
        FTypes.back()->multiRef = MultiRefOpt;
    }
    static const char* const multiRefs[] = {"ocDefault", "ocMultiRef", "ocNoMultiRef"};
    record("RegisterXSClass", {typeName(AClass), URI, Name, ExtName,
                               IsScalar ? QStringLiteral("True") : QStringLiteral("False"),
                               QLatin1String(multiRefs[MultiRefOpt])});
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo& Info, const QString& URI, const QString& Name,
                                            const QString& ExtName)
{
    if (Info.isClass())
        throw ESoapRegistryError(QStringLiteral("%1 is a class").arg(typeName(Info)));
    {
        std::unique_lock guard(FLock);
        addLocked(Info, URI, Name, ExtName);
    }
    record("RegisterXSInfo", {typeName(Info), URI, Name, ExtName});
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TypeInfo& Info, const QString& InternalName,
                                                      const QString& ExternalName)
{
    bool known = false;
    if (Info.isClass()) {
        // A property's external name is an element or attribute name; a member's is a value (it may hold blanks).
        checkedWireName(ExternalName, "external name");
        for (const PropInfo& p : Info.props)
            known = known || InternalName == QString::fromUtf8(p.name);
    } else {
        for (const EnumMember& m : Info.members)
            known = known || InternalName == QString::fromUtf8(m.name);
    }
    if (!known)
        throw ESoapRegistryError(QStringLiteral("%1 has no member %2").arg(typeName(Info), InternalName));
    {
        std::unique_lock guard(FLock);
        registeredLocked(Info, UnitScope::current())->externalNames.emplace_back(InternalName, ExternalName);
    }
    record("RegisterExternalPropName", {typeName(Info), InternalName, ExternalName});
}

void TRemotableTypeRegistry::RegisterSerializeOptions(const TypeInfo& AClass, TSerializationOptions Options)
{
    {
        std::unique_lock guard(FLock);
        registeredLocked(AClass, UnitScope::current())->options = Options;
    }
    record("RegisterSerializeOptions",
           {typeName(AClass), Options.contains(xoLiteralParam) ? QStringLiteral("[xoLiteralParam]") : QString()});
}

std::optional<TypeRegistration> TRemotableTypeRegistry::byInfo(const TypeInfo& info, const QString& unit) const
{
    std::shared_lock guard(FLock);
    return byInfoLocked(info, unit);
}

std::optional<TypeRegistration> TRemotableTypeRegistry::byName(const QString& uri, const QString& name,
                                                               const QString& unit) const
{
    std::shared_lock guard(FLock);
    const auto found = FByName.constFind(typeNameKey(uri, name));
    return found == FByName.cend() ? std::nullopt : copyOf(unitFirstOf(*found, unit));
}

QString TRemotableTypeRegistry::externalPropName(const TypeInfo& info, const QString& internalName,
                                                 const QString& unit) const
{
    std::shared_lock guard(FLock);
    for (const TypeInfo* t = &info; t; t = t->isClass() ? t->base : nullptr) {
        const auto reg = byInfoLocked(*t, unit);
        if (!reg)
            continue;
        for (const auto& [internal, external] : reg->externalNames)
            if (internal == internalName)
                return withoutTrailingBlanks(external);
    }
    return internalName;
}

bool TRemotableTypeRegistry::isLiteral(const TypeInfo& info, const QString& unit) const
{
    std::shared_lock guard(FLock);
    for (const TypeInfo* t = &info; t; t = t->isClass() ? t->base : nullptr) {
        const auto reg = byInfoLocked(*t, unit);
        if (reg && reg->options.contains(xoLiteralParam))
            return true;
    }
    return false;
}

TInvokableClassRegistry& InvRegistry()
{
    static TInvokableClassRegistry registry;
    return registry;
}

TRemotableTypeRegistry& RemClassRegistry()
{
    static TRemotableTypeRegistry registry;
    return registry;
}

} // namespace soap
