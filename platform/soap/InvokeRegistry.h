#pragma once
// The two registries of the SOAP layer: the invocation registry (ports with their namespace, encoding, SOAP
// actions, invoke options, parameter and return names, header classes) and the remotable-type registry (classes,
// arrays, enumerations and named types with their namespace, wire name, external property names and
// serialisation options). Each is reached through its accessor, which creates it on first use.
//
// Every registration records the unit that made it (the UnitScope open on the registering thread; "" when
// none) and its place in a journal, so that what a unit registered can be read back in order. Look-ups are
// safe from any thread; registrations take a lock. Errors raise ESoapRegistryError.

#include "Remotable.h"
#include "SoapErrors.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

enum TIntfInvokeOption { ioDefault, ioDocument, ioLiteral, ioHasDefaultSOAPAction, ioHasReturnParamNames, ioHasNamespace, ioIsAppServerSOAP, ioHasAllSOAPActions, ioHasUDDIInfo, ioSOAP12 };
enum eHeaderMethodType { hmtAll, hmtRequest, hmtResponse };
enum TObjectMultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

namespace soap {

// Opens a unit's registration scope on the calling thread for its lifetime (a unit's initialization holds one
// while it registers). Scopes do not nest.
class UnitScope {
public:
    explicit UnitScope(const QString& unitName);
    ~UnitScope();
    UnitScope(const UnitScope&) = delete;
    UnitScope& operator=(const UnitScope&) = delete;
    static QString current();
};

// One journal entry: the operation's name and its arguments as text (type and port names, not objects).
struct JournalEntry {
    QString unit;
    QString operation; // "RegisterInterface", "RegisterXSClass", ...
    QStringList args;
};

// A header class registered with a port.
struct HeaderRegistration {
    const TypeInfo* cls;
    QString name;      // the header element's name
    QString nameSpace;
    eHeaderMethodType methodType;
    bool required;
};

// What is registered of one port.
struct PortRegistration {
    const PortInfo* info = nullptr;
    QString unit;
    QString nameSpace;
    QString encoding; // "utf-8" or "UTF-8", letter for letter
    QString doc, extName;
    std::optional<QString> defaultAction; // with "%operationName%" unreplaced
    QStringList allActions;               // one per operation (RegisterAllSOAPActions)
    QStringList returnNames;              // one per operation (RegisterReturnParamNames)
    std::set<TIntfInvokeOption> options;
    struct ExternalParam { QString method, internal, external; };
    std::vector<ExternalParam> externalParams;
    std::vector<HeaderRegistration> headers;

    bool has(TIntfInvokeOption o) const { return options.count(o) != 0; }
    // The SOAP action of operation index (an entry of the list, else the default with the operation's name
    // put in, else "").
    QString soapAction(int index) const;
    // The result's name of operation index ("" when none registered).
    QString returnName(int index) const;
    // The parameter's name on the wire.
    QString wireParamName(int index, const QString& param) const;
};

class TInvokableClassRegistry {
public:
    void RegisterInterface(const PortInfo& Info, const QString& Namespace, const QString& WSDLEncoding,
                           const QString& Doc = {}, const QString& ExtName = {});
    void RegisterDefaultSOAPAction(const PortInfo& Info, const QString& DefSOAPAction);
    // Actions: "|first|second|..." in operation order.
    void RegisterAllSOAPActions(const PortInfo& Info, const QString& Actions);
    // Names: "first;second;..." in operation order.
    void RegisterReturnParamNames(const PortInfo& Info, const QString& RetParamNames);
    void RegisterInvokeOptions(const PortInfo& Info, TIntfInvokeOption InvokeOption);
    void RegisterExternalParamName(const PortInfo& Info, const QString& MethodName, const QString& InternalName,
                                   const QString& ExternalName);
    void RegisterHeaderClass(const PortInfo& Info, const TypeInfo& Cls, const QString& Name,
                             const QString& Namespace, eHeaderMethodType MethodType = hmtAll,
                             bool Required = false);

    // A copy of the port's registration; empty when the port is not registered.
    std::optional<PortRegistration> portByInfo(const PortInfo& info) const;
    std::optional<PortRegistration> portByGuid(const QString& guid) const;      // case-blind
    // The first port registered under the name (a unit may be given to pick among equal names).
    std::optional<PortRegistration> portByName(const QString& name, const QString& unit = {}) const;

private:
    PortRegistration& registered(const PortInfo& info); // under the write lock
    mutable std::shared_mutex FLock;
    std::vector<std::unique_ptr<PortRegistration>> FPorts;
};

// What is registered of one type.
struct TypeRegistration {
    const TypeInfo* info = nullptr;
    QString unit;
    QString uri;
    QString name;    // the schema name as registered
    QString extName; // the wire name as registered ("" when it is the schema name)
    bool isScalar = false;
    TObjectMultiRefOption multiRef = ocDefault;
    TSerializationOptions options;
    std::vector<std::pair<QString, QString>> externalNames; // internal -> external, as registered

    // The name on the wire: extName, else name, trailing blanks dropped.
    QString wireName() const;
};

class TRemotableTypeRegistry {
public:
    void RegisterXSClass(const TypeInfo& AClass, const QString& URI = {}, const QString& Name = {},
                         const QString& ExtName = {}, bool IsScalar = false,
                         TObjectMultiRefOption MultiRefOpt = ocDefault);
    void RegisterXSInfo(const TypeInfo& Info, const QString& URI = {}, const QString& Name = {},
                        const QString& ExtName = {});
    // A property's (or enumeration member's) name on the wire. This and RegisterSerializeOptions add to the
    // type's registration by the same unit, which must come first.
    void RegisterExternalPropName(const TypeInfo& Info, const QString& InternalName, const QString& ExternalName);
    void RegisterSerializeOptions(const TypeInfo& AClass, TSerializationOptions Options);

    // The type's registration made by unit (the first made in any unit when unit is empty or made none).
    std::optional<TypeRegistration> byInfo(const TypeInfo& info, const QString& unit = {}) const;
    // The type registered under (uri, name) (wire name or schema name), searched in unit first, then in any.
    std::optional<TypeRegistration> byName(const QString& uri, const QString& name, const QString& unit = {}) const;
    // A property's or member's wire name: its external name (trailing blanks dropped) else its own name.
    QString externalPropName(const TypeInfo& info, const QString& internalName, const QString& unit = {}) const;
    // A class registered (or with a base registered) with xoLiteralParam.
    bool isLiteral(const TypeInfo& info, const QString& unit = {}) const;

private:
    std::optional<TypeRegistration> byInfoLocked(const TypeInfo& info, const QString& unit) const;
    TypeRegistration* registeredLocked(const TypeInfo& info, const QString& unit);
    void addLocked(const TypeInfo& info, const QString& URI, const QString& Name, const QString& ExtName);
    mutable std::shared_mutex FLock;
    std::vector<std::unique_ptr<TypeRegistration>> FTypes;
    // The same registrations in registration order, by type and by (namespace, wire name): look-ups stay quick
    // with thousands of types registered.
    std::unordered_map<const TypeInfo*, std::vector<TypeRegistration*>> FByInfo;
    QHash<QString, std::vector<TypeRegistration*>> FByName;
};

// The registries (created on first use, alive for the process).
TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemClassRegistry();

// The journal of every registration in order; of one unit when unit is given.
std::vector<JournalEntry> registrationJournal(const QString& unit = {});

// An XML name (NCName: no prefix, no blank).
bool isXmlName(const QString& name);

} // namespace soap

using soap::InvRegistry;
using soap::RemClassRegistry;
using soap::TInvokableClassRegistry;
using soap::TRemotableTypeRegistry;
