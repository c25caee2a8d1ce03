#pragma once
// The envelope writer: a request of a registered port's operation (its headers and parameters) as the bytes of
// a SOAP 1.1 or 1.2 envelope, and the object writer that remotable classes call from ObjectToSOAP. Property
// shapes follow their flags (optional, list, nillable, unqualified, attribute, text); names are the registered
// wire names; values are written in the schema's forms whatever FormatSettings says (a carriage return in text as
// "&#13;"). Throws ESoapMessageError (naming the element path, never the value) for a value that cannot be
// written or a required object property left unset (neither optional nor nillable: no empty element stands in
// for it), and ESoapRegistryError for a type the registries do not know. Not for use by two threads at once;
// writers on different threads are fine.

#include "InvokeRegistry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

class QXmlStreamWriter;

namespace soap {

inline const QString kSoap11Namespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kSoap12Namespace = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// A value to be written or read, seen through its type: exactly the member of the type's kind is set.
struct ValueRef {
    const TypeInfo* type = nullptr;
    void* simple = nullptr;          // QString*, qint32*, qint64*, qint16*, bool*, double*, QByteArray*
    qint32* enumValue = nullptr;     // an enumeration's ordinal
    TRemotable** object = nullptr;   // an object slot (may hold null)
    ArrayBase* array = nullptr;
};

// The XML Schema name of a simple kind ("string", "int", "long", "short", "boolean", "double",
// "base64Binary"); empty for other kinds.
QString xsSimpleName(TypeKind kind);
// The text of a simple value in the schema's form ("true", "1.5", "INF", base64 ...).
QString simpleValueText(TypeKind kind, const void* value);
// An enumeration member's wire value (its external name when registered, else its value).
QString enumValueText(const TypeInfo& type, qint32 ordinal, const QString& unit);

class ElementWriter {
public:
    // Writes into xml; unit picks registrations (the port's unit first); envelopeNamespace is used for a
    // header's mustUnderstand and actor.
    ElementWriter(QXmlStreamWriter& xml, QString unit, QString envelopeNamespace);

    // The element (ns, name) holding value; nillable writes an absent object as xsi:nil.
    void writeElement(const QString& ns, const QString& name, const ValueRef& value, int flags = 0);
    // The attributes and children of object, into the element just started (what ObjectToSOAP does).
    void writeProperties(const TRemotable& object);
    // A header's mustUnderstand and actor attributes, each only when set.
    void writeHeaderAttributes(bool mustUnderstand, const QString& actor);

    // The registered namespace and wire name of a class, array or enumeration.
    QString typeNamespace(const TypeInfo& type) const;
    QString typeWireName(const TypeInfo& type) const;

private:
    void writeArray(const QString& ns, const QString& name, ArrayBase& array, int flags);
    void writeObject(const QString& ns, const QString& name, const TRemotable* object, const TypeInfo& declared,
                     int flags);
    QString textOf(const ValueRef& value) const;
    void writeText(const QString& text);
    void writeTextElement(const QString& ns, const QString& name, const QString& text);
    QString checkedText(const QString& text) const;
    [[noreturn]] void raiseAtPath(const QString& what) const;

    // What one envelope needs of a type's registrations, looked up once per writer.
    struct PropShape {
        const PropInfo* prop;
        QString name; // the wire name
        QString ns;   // empty for unqualified elements and attributes
    };
    struct TypeShape {
        bool registered = false;
        QString ns, wireName;          // of the registration (wireName also for built-in kinds)
        bool propsKnown = false;
        std::vector<PropShape> props;  // a class's properties, base first, attributes before elements
        std::vector<QString> members;  // an enumeration's wire values by ordinal
    };
    const TypeShape& shapeOf(const TypeInfo& type) const;
    const std::vector<PropShape>& propsOf(const TypeInfo& type) const;
    QString memberText(const TypeInfo& type, qint32 ordinal) const;

    QXmlStreamWriter& FXml;
    QString FUnit;
    mutable std::unordered_map<const TypeInfo*, TypeShape> FShapes;
    QString FEnvelopeNamespace;
    QStringList FPath;
};

// The headers and parameters of one call.
struct RequestParts {
    std::vector<const TSOAPHeader*> headers;
    std::vector<ValueRef> params; // in the operation's order
};

// The request envelope of operation index of port (UTF-8, the XML declaration naming the port's encoding
// letter for letter).
QByteArray writeRequestEnvelope(const PortRegistration& port, int operation, const RequestParts& parts);

} // namespace soap
