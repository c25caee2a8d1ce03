#!/usr/bin/python3
"""Generates the e-document service units (qolib/edoc/<Unit>.h and .cpp) from their service descriptions
(qolib/edoc/services/<Unit>.edoc), and for the tests one XML schema set per unit
(tests/qolib/edoc/schemas/<Unit>/: a file per namespace and envelope.xsd, which declares the SOAP envelope and
the request body elements of every operation as the SOAP layer writes them).

    generate.py            writes the units
    generate.py --check    writes nothing; fails, naming each file, when a committed unit differs from what
                           its description gives (or a description is at fault)

Description lines (one item each; two-blank indented lines belong to the item above):
    unit <Name>
    expect operations <n> classes <n> arrays <n> enums <n> simple <n> literal <n> external <n>
                                   (literal: types registered with the literal option; external: external
                                   property, member and parameter names)
    port <Name> <{GUID}> ns <role> encoding <utf-8|UTF-8> invoke document <literal|soap12>
    action default <text>          ("{role}" stands for that namespace, "%operationName%" for the operation)
    action list |<first>|<second>...
    pieces <n>                     the type registrations spread over n procedures, one source each
                                   (<Unit>_Types<k>.cpp), run in order
    header <Class> <element name> ns <role>
                                   a SOAP header of the port (the class derives from TSOAPHeader), for requests
                                   and responses, not required
    returns <name>;<name>...
    op <Name> result <Type>
      param <const|var> <Name> <Type> [wire "<name>"]
    simple <Name> <string|integer> ns <role> [wire "<name>"]
    enum <Name> ns <role> [wire "<name>"]
      member <Name> [wire "<value>"]
    array <Name> of <Type> ns <role> [literal] [wire "<name>"]
    class <Name> base <TRemotable|ERemotableException|TSOAPHeader|Class> ns <role> [literal] [wire "<name>"]
      prop <Name> <Type> [opt] [list] [nil] [unq] [attr] [text] [wire "<name>"]
Namespace roles (constants of EDocNamespaces.h): "-" (none), tempuri, super-einvoice, super-earchive, xs,
platform-wsdl, platform-archive-wsdl, platform-common, platform-entity, tax-einvoice, xmlmime, xmldsig, xades,
ubl-udt, cefact-udt, cefact-cct, cefact-currency. The xs role may hold arrays only (they get no schema type).
Names are the services' own (UTF-8); in C++ the Turkish dotted capital I and dotless small i fold to ASCII, and a
fold that clashes with another name of its scope is refused, as is a type or port named as what the generated code
declares in the unit's namespace (info, registration, InitializeUnit, prop).
Standard library only."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVICES = os.path.join(ROOT, "qolib", "edoc", "services")
OUTPUT = os.path.join(ROOT, "qolib", "edoc")
SCHEMAS = os.path.join(ROOT, "tests", "qolib", "edoc", "schemas")

# Namespace roles: the constant of EDocNamespaces.h, the URI (for the tests' schemas) and the schema prefix.
ROLES = {
    "-": ("QString()", "", None),
    "tempuri": ("edoc::kDotNetNamespace", "http://tempuri.org/", "net"),
    "super-einvoice": ("edoc::kSuperEInvoiceNamespace", "urn:edoc:super:einvoice", "sei"),
    "super-earchive": ("edoc::kSuperEArchiveNamespace", "urn:edoc:super:earchive", "sea"),
    "xs": ("edoc::kXmlSchemaNamespace", None, None),
    "platform-wsdl": ("edoc::kPlatformWsdlNamespace", "urn:edoc:platform:wsdl", "pw"),
    "platform-archive-wsdl": ("edoc::kPlatformArchiveWsdlNamespace", "urn:edoc:platform:archive-wsdl", "pa"),
    "platform-common": ("edoc::kPlatformCommonNamespace", "urn:edoc:platform:common", "pc"),
    "platform-entity": ("edoc::kPlatformEntityNamespace", "urn:edoc:platform:entity", "pe"),
    "tax-einvoice": ("edoc::kTaxAuthorityEInvoiceNamespace", "urn:edoc:tax-authority:einvoice", "ti"),
    "xmlmime": ("edoc::kXmlMimeNamespace", "http://www.w3.org/2005/05/xmlmime", "xmime"),
    "xmldsig": ("edoc::kXmlDSigNamespace", "http://www.w3.org/2000/09/xmldsig#", "ds"),
    "xades": ("edoc::kXAdES132Namespace", "http://uri.etsi.org/01903/v1.3.2#", "xades"),
    "ubl-udt": ("edoc::kUblUnqualifiedDataTypesNamespace",
                "urn:oasis:names:specification:ubl:schema:xsd:UnqualifiedDataTypes-2", "udt"),
    "cefact-udt": ("edoc::kCefactUnqualifiedDataTypesNamespace",
                   "urn:un:unece:uncefact:data:specification:UnqualifiedDataTypesSchemaModule:2", "cudt"),
    "cefact-cct": ("edoc::kCefactCoreComponentTypesNamespace",
                   "urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2", "ccts"),
    "cefact-currency": ("edoc::kCefactCurrencyCodeListNamespace",
                        "urn:un:unece:uncefact:codelist:specification:54217:2001", "ccur"),
}
NAMESPACES = {role: cpp for role, (cpp, _, _) in ROLES.items()}
SIMPLE = {  # kind -> (C++ type, descriptor)
    "string": ("QString", "::soap::stringType()"), "integer": ("qint32", "::soap::integerType()"),
    "int64": ("qint64", "::soap::int64Type()"), "smallint": ("qint16", "::soap::smallintType()"),
    "boolean": ("bool", "::soap::booleanType()"), "double": ("double", "::soap::doubleType()"),
    "bytes": ("QByteArray", "::soap::bytesType()")}
DEFAULTS = {"qint32": " = 0", "qint64": " = 0", "qint16": " = 0", "bool": " = false", "double": " = 0"}
XS_CLASSES = {"TXSDateTime", "TXSDate", "TXSTime", "TXSDecimal"}
BASES = {"TRemotable", "ERemotableException", "TSOAPHeader"}
FLAGS = {"opt": 1, "list": 2, "nil": 4, "unq": 8, "attr": 16, "text": 32}
# Names a unit may not use as they are: C++ keywords, and macros of the standard library and of Qt.
RESERVED = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq NULL EOF TRUE FALSE errno assert stdin stdout stderr signals slots emit foreach forever
Q_SIGNALS Q_SLOTS Q_EMIT""".split())
# Names the generated code itself declares in a unit's namespace (the descriptors' namespace, the registration
# pieces' namespace, the initialization, and the property helper the sources use): no type or port may take them.
UNIT_NAMES = {"info", "registration", "InitializeUnit", "prop"}
# Members every generated class already has.
CLASS_MEMBERS = {"StaticInfo", "SoapType", "ObjectToSOAP", "ClassName", "Message", "what", "LiveCount",
                 "FDataContext", "FSerializationOptions", "FFaultActor", "FFaultCode", "FFaultDetail",
                 "FFaultReasonLang", "FFaultNode", "FFaultRole", "FMustUnderstand", "FActor"}


class DescriptionError(Exception):
    pass


def fold(name):
    """The C++ identifier of a service name: identifiers are ASCII, so the Turkish dotted capital I and dotless
    small i fold to I and i. Descriptors and the wire keep the service's own name."""
    return name.replace("\u0130", "I").replace("\u0131", "i")


STRING_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def fold_code(text):
    """Folds the names in generated C++ text, leaving its string literals as they are."""
    out, last = [], 0
    for m in STRING_LITERAL.finditer(text):
        out.append(fold(text[last:m.start()]))
        out.append(m.group(0))
        last = m.end()
    out.append(fold(text[last:]))
    return "".join(out)


class Unit:
    def __init__(self, path):
        self.path = path
        self.file = os.path.relpath(path, ROOT)
        self.name = None
        self.expect = None
        self.port = None
        self.action = None
        self.returns = None
        self.pieces = 1  # procedures (and sources) the type registrations are spread over
        self.headers = []  # SOAP header classes of the port, in registration order
        self.ops = []
        self.types = []  # in declaration order
        self.by_name = {}
        self.folded = {}  # type names by their C++ identifier


def fail(unit, line, text):
    raise DescriptionError("%s:%d: %s" % (unit.file, line, text))


WIRE = r'(?: wire "([^"]*)")?'


def parse(path):
    unit = Unit(path)
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        def match(pattern):
            return re.fullmatch(pattern, line)
        if not line.strip():
            fail(unit, number, "an empty line")
        m = match(r"unit (\w+)")
        if m:
            unit.name = m.group(1)
            continue
        if unit.name is None:
            fail(unit, number, "the description must begin with its unit line")
        m = match(r"expect operations (\d+) classes (\d+) arrays (\d+) enums (\d+) simple (\d+) literal (\d+) "
                  r"external (\d+)")
        if m:
            unit.expect = (number, tuple(int(x) for x in m.groups()))
            continue
        m = match(r"port (\w+) (\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}) ns (\S+) "
                  r"encoding (utf-8|UTF-8) invoke document (literal|soap12)")
        if m:
            unit.port = dict(line=number, name=m.group(1), guid=m.group(2), ns=m.group(3), encoding=m.group(4),
                             style=m.group(5))
            continue
        m = match(r"action (default|list) ?(.*)")
        if m:
            unit.action = (number, m.group(1), m.group(2))
            continue
        m = match(r"pieces ([1-9]\d*)")
        if m:
            unit.pieces = int(m.group(1))
            continue
        m = match(r"header (\w+) (\w+) ns (\S+)")
        if m:
            unit.headers.append(dict(line=number, cls=m.group(1), name=m.group(2), ns=m.group(3)))
            continue
        m = match(r"returns (.*)")
        if m:
            unit.returns = (number, m.group(1))
            continue
        m = match(r"op (\w+) result (\w+)")
        if m:
            current = dict(line=number, name=m.group(1), result=m.group(2), params=[])
            unit.ops.append(current)
            continue
        m = match(r"  param (const|var) (\w+) (\w+)" + WIRE)
        if m:
            if not current or "params" not in current:
                fail(unit, number, "a parameter outside an operation")
            current["params"].append(dict(line=number, var=m.group(1) == "var", name=m.group(2), type=m.group(3),
                                          wire=m.group(4)))
            continue
        m = match(r"simple (\w+) (string|integer) ns (\S+)" + WIRE)
        if m:
            current = dict(line=number, kind="simple", name=m.group(1), base=m.group(2), ns=m.group(3),
                           wire=m.group(4))
            add_type(unit, current)
            continue
        m = match(r"enum (\w+) ns (\S+)" + WIRE)
        if m:
            current = dict(line=number, kind="enum", name=m.group(1), ns=m.group(2), wire=m.group(3), members=[])
            add_type(unit, current)
            continue
        m = match(r"  member (\w+)" + WIRE)
        if m:
            if not current or current.get("kind") != "enum":
                fail(unit, number, "a member outside an enumeration")
            current["members"].append(dict(line=number, name=m.group(1), wire=m.group(2)))
            continue
        m = match(r"array (\w+) of (\w+) ns (\S+)( literal)?" + WIRE)
        if m:
            current = dict(line=number, kind="array", name=m.group(1), item=m.group(2), ns=m.group(3),
                           literal=bool(m.group(4)), wire=m.group(5))
            add_type(unit, current)
            continue
        m = match(r"class (\w+) base (\w+) ns (\S+)( literal)?" + WIRE)
        if m:
            current = dict(line=number, kind="class", name=m.group(1), base=m.group(2), ns=m.group(3),
                           literal=bool(m.group(4)), wire=m.group(5), props=[])
            add_type(unit, current)
            continue
        m = match(r"  prop (\w+) (\w+)((?: (?:opt|list|nil|unq|attr|text))*)" + WIRE)
        if m:
            if not current or current.get("kind") != "class":
                fail(unit, number, "a property outside a class")
            marks = m.group(3).split()
            current["props"].append(dict(line=number, name=m.group(1), type=m.group(2), marks=marks,
                                         flags=sum(FLAGS[x] for x in marks), wire=m.group(4)))
            continue
        fail(unit, number, "not a description line: " + line)
    check(unit)
    return unit


def add_type(unit, t):
    if t["name"] in unit.by_name:
        fail(unit, t["line"], "%s is declared twice" % t["name"])
    clash = unit.folded.get(fold(t["name"]))
    if clash:
        fail(unit, t["line"], "%s clashes with %s in code" % (t["name"], clash))
    unit.folded[fold(t["name"])] = t["name"]
    unit.by_name[t["name"]] = t
    unit.types.append(t)


def check_name(unit, line, name):
    if fold(name) in RESERVED:
        fail(unit, line, "%s is a C++ keyword or macro: adjust it (a trailing _ and its wire name)" % name)


def check_unit_name(unit, line, what, name):
    if fold(name) in UNIT_NAMES:
        fail(unit, line, "the %s %s takes a name the unit's generated code declares (%s): adjust it (a trailing _ "
                         "and its wire name)" % (what, name, ", ".join(sorted(UNIT_NAMES))))


def check(unit):
    if unit.expect is None or unit.port is None or unit.action is None:
        fail(unit, 1, "a unit needs its expect, port and action lines")
    for ns in [unit.port["ns"]] + [t["ns"] for t in unit.types]:
        if ns not in NAMESPACES:
            fail(unit, unit.port["line"], "unknown namespace role " + ns)
    # Literal: types registered with the literal option; external: external property, member and parameter
    # names registered.
    external = (sum(p["wire"] is not None for t in unit.types for p in t.get("props", []))
                + sum(m["wire"] is not None for t in unit.types for m in t.get("members", []))
                + sum(p["wire"] is not None for op in unit.ops for p in op["params"]))
    counted = (len(unit.ops), sum(t["kind"] == "class" for t in unit.types),
               sum(t["kind"] == "array" for t in unit.types), sum(t["kind"] == "enum" for t in unit.types),
               sum(t["kind"] == "simple" for t in unit.types), sum(bool(t.get("literal")) for t in unit.types),
               external)
    if counted != unit.expect[1]:
        fail(unit, unit.expect[0], "expected operations %d classes %d arrays %d enums %d simple %d literal %d "
                                   "external %d, found %d %d %d %d %d %d %d" % (unit.expect[1] + counted))
    if unit.pieces > max(1, len(unit.types)):
        fail(unit, unit.expect[0], "more registration pieces than types")
    if unit.action[1] == "list" and len(unit.action[2].split("|")) - 1 != len(unit.ops):
        fail(unit, unit.action[0], "the action list needs one entry per operation")
    for role in re.findall(r"\{([^}]*)\}", unit.action[2]):
        if role not in NAMESPACES:
            fail(unit, unit.action[0], "unknown namespace role " + role)
    if unit.returns and len(unit.returns[1].split(";")) != len(unit.ops):
        fail(unit, unit.returns[0], "the return names need one entry per operation")
    check_name(unit, unit.port["line"], unit.port["name"])
    check_unit_name(unit, unit.port["line"], "port", unit.port["name"])
    top = {}
    for t in unit.types:
        check_name(unit, t["line"], t["name"])
        check_unit_name(unit, t["line"], "type", t["name"])
        top[t["name"]] = t["line"]
    if unit.port["name"] in top or unit.port["name"] + "Proxy" in top:
        fail(unit, unit.port["line"], "the port's name is taken by a type")
    op_names = set()
    for op in unit.ops:
        check_name(unit, op["line"], op["name"])
        if op["name"] in op_names:
            fail(unit, op["line"], "the operation %s is declared twice" % op["name"])
        op_names.add(op["name"])
        known(unit, op["line"], op["result"])
        names = set()
        for p in op["params"]:
            check_name(unit, p["line"], p["name"])
            if p["name"] in names:
                fail(unit, p["line"], "the parameter %s is declared twice" % p["name"])
            names.add(p["name"])
            known(unit, p["line"], p["type"])
            if p["var"] and kind_of(unit, p["type"]) not in ("simple", "named"):
                fail(unit, p["line"], "a var parameter must be of a simple type")
    for t in unit.types:
        if t["kind"] == "class" and t["base"] not in BASES:
            base = unit.by_name.get(t["base"])
            if not base or base["kind"] != "class":
                fail(unit, t["line"], "the base %s is not a class of the unit" % t["base"])
    # Bases come before what derives from them, without cycles.
    for t in unit.types:
        seen, b = set(), t
        while b["kind"] == "class" and b["base"] not in BASES:
            if b["name"] in seen:
                fail(unit, t["line"], "%s derives from itself" % t["name"])
            seen.add(b["name"])
            b = unit.by_name[b["base"]]
    for t in unit.types:
        if t["kind"] == "array":
            known(unit, t["line"], t["item"])
            if kind_of(unit, t["item"]) == "array":
                fail(unit, t["line"], "an array of arrays")
        elif t["kind"] == "enum":
            seen = set()
            if not t["members"]:
                fail(unit, t["line"], "an enumeration without members")
            for m in t["members"]:
                check_name(unit, m["line"], m["name"])
                if fold(m["name"]) in seen:
                    fail(unit, m["line"], "the member %s is declared twice (or clashes in code)" % m["name"])
                seen.add(fold(m["name"]))
        elif t["kind"] == "class":
            members = {fold(t["name"])}  # a member named like its class would be a constructor
            for p in t["props"]:
                check_name(unit, p["line"], p["name"])
                known(unit, p["line"], p["type"])
                for member in (fold(p["name"]), "set" + fold(p["name"]), fold(p["name"]) + "_Specified",
                               "F" + fold(p["name"])):
                    if member in members or member in CLASS_MEMBERS:
                        fail(unit, p["line"], "the member %s of %s clashes" % (member, t["name"]))
                    members.add(member)
                if fault_class(unit, t) and not copied_by_value(unit, p["type"]):
                    fail(unit, p["line"], "a fault class is thrown by value: it holds simple properties, or "
                                          "objects of a class that holds none and has no descendants")
                if (p["flags"] & 2) and kind_of(unit, p["type"]) != "array":
                    fail(unit, p["line"], "a list property must be of an array type")
    for h in unit.headers:
        t = unit.by_name.get(h["cls"])
        if not t or t["kind"] != "class" or root_base(unit, t) != "TSOAPHeader":
            fail(unit, h["line"], "%s is not a header class of the unit" % h["cls"])
        if h["ns"] not in NAMESPACES:
            fail(unit, h["line"], "unknown namespace role " + h["ns"])


def copied_by_value(unit, name):
    """Whether a fault class can copy a property of this type: its own copy is then a deep one."""
    k = kind_of(unit, name)
    if k in ("simple", "named", "enum"):
        return True
    if k != "class":
        return False
    t = unit.by_name[name]
    return (not any(other.get("base") == name for other in unit.types)
            and all(p["type"] in SIMPLE or unit.by_name.get(p["type"], {}).get("kind") in ("simple", "enum")
                    for c in class_chain(unit, t) for p in c["props"]))


def class_chain(unit, t):
    """The class and its bases in the unit."""
    chain = [t]
    while t["base"] not in BASES:
        t = unit.by_name[t["base"]]
        chain.append(t)
    return chain


def known(unit, line, name):
    if name not in SIMPLE and name not in XS_CLASSES and name not in unit.by_name:
        fail(unit, line, "%s is not declared in the unit" % name)


def kind_of(unit, name):
    if name in SIMPLE:
        return "simple"
    if name in XS_CLASSES:
        return "xs"
    t = unit.by_name[name]
    return {"simple": "named"}.get(t["kind"], t["kind"])


def root_base(unit, t):
    """The layer's class a class derives from (through the unit's classes)."""
    while t["kind"] == "class" and t["base"] not in BASES:
        t = unit.by_name[t["base"]]
    return t["base"]


def fault_class(unit, t):
    return root_base(unit, t) == "ERemotableException"


def holds_objects(unit, t):
    for p in t["props"]:
        k = kind_of(unit, p["type"])
        if k in ("class", "xs"):
            return True
        if k == "array" and kind_of(unit, unit.by_name[p["type"]]["item"]) in ("class", "xs"):
            return True
    return False


# ---- C++ text

def cpp_type(unit, name):
    """The C++ type of a field, parameter value or array item."""
    k = kind_of(unit, name)
    if k == "simple":
        return SIMPLE[name][0]
    if k == "xs":
        return "::%s*" % name
    if k == "class":
        return "::%s::%s*" % (unit.name, name)
    return "::%s::%s" % (unit.name, name)


def descriptor(unit, name):
    k = kind_of(unit, name)
    if k == "simple":
        return SIMPLE[name][1]
    if k == "xs":
        return "::%s::StaticInfo()" % name
    if k in ("class", "array"):
        return "::%s::%s::StaticInfo()" % (unit.name, name)
    return "::%s::info::%s()" % (unit.name, name)


def param_type(unit, p):
    k = kind_of(unit, p["type"])
    t = cpp_type(unit, p["type"])
    if p["var"]:
        return t + "&"
    if k in ("array",) or t in ("QString", "QByteArray") or (k == "named"):
        return "const %s&" % t
    return t


def string_literal(text):
    return 'QStringLiteral("%s")' % text.replace("\\", "\\\\").replace('"', '\\"')


def namespace_expr(role):
    return NAMESPACES[role]


def header_order(unit):
    """Classes with each base before what derives from it, else in declaration order."""
    done, order = set(), []

    def visit(t):
        if t["name"] in done:
            return
        if t["base"] not in BASES:
            visit(unit.by_name[t["base"]])
        done.add(t["name"])
        order.append(t)
    for t in unit.types:
        if t["kind"] == "class":
            visit(t)
    return order


def banner(unit):
    return "// Generated by scripts/edocgen/generate.py from %s: do not edit.\n" % unit.file.replace(os.sep, "/")


def generate_header(unit):
    u = unit.name
    out = [banner(unit), "#pragma once\n",
           "// The client side of one e-document service: its port, the proxy that calls it through the SOAP layer,",
           "// and its types. InitializeUnit() registers them once at start-up (RegisterEDocServices does).\n",
           '#include "SoapProxy.h"', '#include "XSBuiltIns.h"', "", "namespace %s {" % u, ""]
    for t in unit.types:
        if t["kind"] == "simple":
            out.append("using %s = %s;" % (t["name"], SIMPLE[t["base"]][0]))
        elif t["kind"] == "enum":
            out.append("enum class %s : qint32 { %s };" % (t["name"], ", ".join(m["name"] for m in t["members"])))
    if out[-1]:
        out.append("")
    out.append("// Descriptors of the unit's enumerations, named simple types and port.")
    out.append("namespace info {")
    for t in unit.types:
        if t["kind"] in ("simple", "enum"):
            out.append("const ::soap::TypeInfo& %s();" % t["name"])
    out.append("const ::soap::PortInfo& %s();" % unit.port["name"])
    out.append("} // namespace info")
    out.append("")
    for t in unit.types:
        if t["kind"] == "class":
            out.append("class %s;" % t["name"])
    out.append("")
    for t in unit.types:
        if t["kind"] == "array":
            out.append("QO_SOAP_ARRAY(%s, %s)" % (t["name"], cpp_type(unit, t["item"])))
    if out[-1]:
        out.append("")
    for t in header_order(unit):
        base = "::" + t["base"] if t["base"] in BASES else "::%s::%s" % (u, t["base"])
        out.append("class %s : public %s {" % (t["name"], base))
        out.append("    QO_REMOTABLE_CLASS(%s)" % t["name"])
        if fault_class(unit, t):
            out.append("    using %s::%s;" % (base, base.rsplit("::", 1)[1]))
            out.append('    const char* ClassName() const noexcept override { return "%s"; }' % t["name"])
            if t["base"] == "ERemotableException" or not holds_objects(unit, t):
                pass
        if t["literal"]:
            out.append("    %s() { FSerializationOptions = {xoLiteralParam}; }" % t["name"])
        if holds_objects(unit, t):
            out.append("    ~%s() override;" % t["name"])
            if fault_class(unit, t):
                out.append("    %s(const %s& other);" % (t["name"], t["name"]))
                out.append("    %s& operator=(const %s&) = delete;" % (t["name"], t["name"]))
        fields = []
        for p in t["props"]:
            ct = cpp_type(unit, p["type"])
            k = kind_of(unit, p["type"])
            arg = "const %s&" % ct if k == "array" or ct in ("QString", "QByteArray") or k == "named" else ct
            n = p["name"]
            out.append("    %s %s() const { return F%s; }" % (ct, n, n))
            if p["flags"] & 1:
                out.append("    void set%s(%s v) { F%s = v; F%s_Specified = true; }" % (n, arg, n, n))
                out.append("    bool %s_Specified() const { return F%s_Specified; }" % (n, n))
            else:
                out.append("    void set%s(%s v) { F%s = v; }" % (n, arg, n))
            init = " = nullptr" if k in ("class", "xs") else DEFAULTS.get(ct, "{}" if k == "enum" else "")
            fields.append("    %s F%s%s;" % (ct, n, init))
            if p["flags"] & 1:
                fields.append("    bool F%s_Specified = false;" % n)
        if fields:
            out.append("")
            out.append("private:")
            out.extend(fields)
        out.append("};")
        out.append("")
    port = unit.port["name"]
    out.append("// The service's port.")
    out.append("class %s : public ::IInvokable {" % port)
    out.append("public:")
    for op in unit.ops:
        out.append("    virtual %s = 0;" % op_signature(unit, op, False))
    out.append("};")
    out.append("")
    out.append("// Calls the port over HTTP(S) through Client(), whose URL, TLS and limits the caller sets. Results are")
    out.append("// the caller's to free; a failed call throws what TSoapClient::Invoke throws.")
    out.append("class %sProxy final : public ::%s::%s {" % (port, u, port))
    out.append("public:")
    out.append("    %sProxy();" % port)
    out.append("    ::TSoapClient& Client() { return FClient; }")
    for op in unit.ops:
        out.append("    %s override;" % op_signature(unit, op, False))
    out.append("")
    out.append("private:")
    out.append("    ::TSoapClient FClient;")
    out.append("};")
    out.append("")
    out.append("// Registers the port and every type of the unit (once per process: RegisterEDocServices calls it).")
    out.append("void InitializeUnit();")
    out.append("")
    if unit.pieces > 1:
        out.append("// The type registrations, in pieces that InitializeUnit() runs in order (one source each).")
        out.append("namespace registration {")
        out += ["void RegisterTypes%d();" % (k + 1) for k in range(unit.pieces)]
        out.append("} // namespace registration")
        out.append("")
    out.append("} // namespace %s" % u)
    return "\n".join(out) + "\n"


def result_type(unit, name):
    return cpp_type(unit, name)


def op_signature(unit, op, qualified):
    params = ", ".join("%s %s" % (param_type(unit, p), p["name"]) for p in op["params"])
    prefix = "%sProxy::" % unit.port["name"] if qualified else ""
    return "%s %s%s(%s)" % (result_type(unit, op["result"]), prefix, op["name"], params)


def generate_source(unit):
    u = unit.name
    out = [banner(unit), '#include "%s.h"\n' % u, '#include "EDocNamespaces.h"', '#include "InvokeRegistry.h"', "",
           "namespace %s {" % u, "", "using ::soap::prop;", ""]
    out.append("namespace info {")
    for t in unit.types:
        if t["kind"] == "simple":
            out.append("const ::soap::TypeInfo& %s()\n{" % t["name"])
            out.append('    static const ::soap::TypeInfo info = ::soap::namedType("%s", %s);' % (t["name"], SIMPLE[t["base"]][1]))
            out.append("    return info;\n}\n")
        elif t["kind"] == "enum":
            out.append("const ::soap::TypeInfo& %s()\n{" % t["name"])
            members = ", ".join('{"%s", "%s"}' % (m["name"], m["wire"] or m["name"]) for m in t["members"])
            out.append('    static const ::soap::TypeInfo info = ::soap::enumType("%s", {%s});' % (t["name"], members))
            out.append("    return info;\n}\n")
    port = unit.port
    out.append("const ::soap::PortInfo& %s()\n{" % port["name"])
    out.append('    static const ::soap::PortInfo info{"%s", "%s", {' % (port["name"], port["guid"]))
    for op in unit.ops:
        params = ", ".join('{"%s", &%s%s}' % (p["name"], descriptor(unit, p["type"]), ", true" if p["var"] else "")
                           for p in op["params"])
        out.append('        {"%s", {%s}, &%s},' % (op["name"], params, descriptor(unit, op["result"])))
    out.append("    }};\n    return info;\n}")
    out.append("} // namespace info\n")
    if unit.pieces == 1:
        out += type_definitions(unit, unit.types)
    out.append("%sProxy::%sProxy() : FClient(info::%s()) {}\n" % (port["name"], port["name"], port["name"]))
    for index, op in enumerate(unit.ops):
        out.append(op_signature(unit, op, True))
        out.append("{")
        out.append("    ::soap::ProxyCall call(FClient, info::%s(), %d);" % (port["name"], index))
        for p in op["params"]:
            out.append("    call.%s(%s);" % ("inOut" if p["var"] else "in", p["name"]))
        k = kind_of(unit, op["result"])
        if k in ("class", "xs"):
            out.append("    return call.objectResult<%s>();" % cpp_type(unit, op["result"])[:-1])
        elif k == "array":
            out.append("    return call.arrayResult<%s>();" % cpp_type(unit, op["result"]))
        else:
            out.append("    return call.simpleResult<%s>();" % cpp_type(unit, op["result"]))
        out.append("}\n")
    out.append(generate_initialization(unit))
    out.append("} // namespace %s" % u)
    return "\n".join(out) + "\n"


def pieces_of(unit):
    """The unit's types split into its registration pieces, in declaration order."""
    n, count = unit.pieces, len(unit.types)
    return [unit.types[k * count // n:(k + 1) * count // n] for k in range(n)]


def generate_piece(unit, index, types):
    """A source of a unit registered in pieces: the descriptors of its share of the types and their registration."""
    out = [banner(unit), '#include "%s.h"\n' % unit.name, '#include "EDocNamespaces.h"', '#include "InvokeRegistry.h"',
           "", "namespace %s {" % unit.name, "", "using ::soap::prop;", ""]
    out += type_definitions(unit, types)
    out.append("void registration::RegisterTypes%d()\n{" % index)
    out += type_registrations(unit, types)
    out.append("}\n")
    out.append("} // namespace %s" % unit.name)
    return "\n".join(out) + "\n"


def type_definitions(unit, types):
    out = []
    for t in types:
        if t["kind"] == "array":
            out.append("const ::soap::TypeInfo& %s::StaticInfo()\n{" % t["name"])
            # A slot: types may refer to each other in a cycle (a line holding its sub-lines).
            out.append("    static ::soap::TypeSlot slot;")
            out.append('    return slot.get([] { return ::soap::arrayType<%s>("%s", %s); });\n}\n'
                       % (t["name"], t["name"], descriptor(unit, t["item"])))
    for t in types:
        if t["kind"] != "class":
            continue
        base = "::%s::StaticInfo()" % t["base"] if t["base"] in BASES else descriptor(unit, t["base"])
        out.append("const ::soap::TypeInfo& %s::StaticInfo()\n{" % t["name"])
        props = []
        for p in t["props"]:
            k = kind_of(unit, p["type"])
            member = "&%s::F%s" % (t["name"], p["name"])
            if p["flags"] & 1:
                member += ", &%s::F%s_Specified" % (t["name"], p["name"])
            args = '"%s"' % p["name"]
            flags = p["flags"] & ~1
            typed = k in ("enum", "named")
            if flags or typed:
                args += ", %d" % flags
            if typed:
                args += ", &%s" % descriptor(unit, p["type"])
            props.append("prop<%s>(%s)" % (member, args))
        body = ("\n         " if props else "") + ",\n         ".join(props)
        out.append("    static ::soap::TypeSlot slot;")
        out.append('    return slot.get([] {\n        return ::soap::classType<%s>("%s", &%s, {%s});\n    });\n}\n'
                   % (t["name"], t["name"], base, body.replace("\n         ", "\n             ")))
        if holds_objects(unit, t):
            out.append("%s::~%s() { ::soap::destroyOwned(this, StaticInfo()); }\n" % (t["name"], t["name"]))
            if fault_class(unit, t):
                out += fault_copy(unit, t)
    return out


def fault_copy(unit, t):
    """The copy constructor of a fault class that holds objects: it is thrown by value, so it copies them."""
    base = "::" + t["base"] if t["base"] in BASES else "::%s::%s" % (unit.name, t["base"])
    inits, body = ["%s(other)" % base], []
    for p in t["props"]:
        n = p["name"]
        if kind_of(unit, p["type"]) == "class":
            body.append("    if (const auto* from = other.F%s) {" % n)
            body.append("        auto* to = new %s;" % cpp_type(unit, p["type"])[:-1])
            for c in class_chain(unit, unit.by_name[p["type"]]):
                for q in c["props"]:
                    if q["flags"] & 1:
                        body.append("        if (from->%s_Specified())" % q["name"])
                        body.append("            to->set%s(from->%s());" % (q["name"], q["name"]))
                    else:
                        body.append("        to->set%s(from->%s());" % (q["name"], q["name"]))
            body.append("        F%s = to;" % n)
            body.append("    }")
        else:
            inits.append("F%s(other.F%s)" % (n, n))
        if p["flags"] & 1:
            inits.append("F%s_Specified(other.F%s_Specified)" % (n, n))
    return (["%s::%s(const %s& other)" % (t["name"], t["name"], t["name"]), "    : " + ", ".join(inits), "{"]
            + body + ["}\n"])


def action_expr(text):
    """An action text as C++: its literal pieces and the namespaces its "{role}" marks stand for."""
    pieces = re.split(r"\{([\w-]+)\}", text)
    terms = [namespace_expr(x) if i % 2 else string_literal(x) for i, x in enumerate(pieces) if i % 2 or x]
    return " + ".join(terms) if terms else string_literal("")


def generate_initialization(unit):
    port = unit.port
    out = ["void InitializeUnit()", "{", '    ::soap::UnitScope scope(QStringLiteral("%s"));' % unit.name,
           "    auto& invokable = InvRegistry();", "    const ::soap::PortInfo& port = info::%s();" % port["name"],
           '    invokable.RegisterInterface(port, %s, QStringLiteral("%s"));' % (namespace_expr(port["ns"]), port["encoding"])]
    _, kind, text = unit.action
    if kind == "list":
        out.append("    invokable.RegisterAllSOAPActions(port, %s);" % action_expr(text))
    else:
        out.append("    invokable.RegisterDefaultSOAPAction(port, %s);" % action_expr(text))
    if unit.returns:
        out.append("    invokable.RegisterReturnParamNames(port, %s);" % string_literal(unit.returns[1]))
    out.append("    invokable.RegisterInvokeOptions(port, ioDocument);")
    out.append("    invokable.RegisterInvokeOptions(port, %s);" % ("ioLiteral" if port["style"] == "literal" else "ioSOAP12"))
    for op in unit.ops:
        for p in op["params"]:
            if p["wire"] is not None:
                out.append('    invokable.RegisterExternalParamName(port, QStringLiteral("%s"), QStringLiteral("%s"), %s);'
                           % (op["name"], p["name"], string_literal(p["wire"])))
    for h in unit.headers:
        out.append("    invokable.RegisterHeaderClass(port, %s, %s, %s, hmtAll, false);"
                   % (descriptor(unit, h["cls"]), string_literal(h["name"]), namespace_expr(h["ns"])))
    if unit.pieces == 1:
        out += type_registrations(unit, unit.types)
    else:
        out += ["    registration::RegisterTypes%d();" % (k + 1) for k in range(unit.pieces)]
    out.append("}\n")
    return "\n".join(out)


def type_registrations(unit, types):
    out = ["    auto& types = RemClassRegistry();"]
    for t in types:
        ns = namespace_expr(t["ns"])
        info = descriptor(unit, t["name"])
        wire = t.get("wire")
        ext = ", %s" % string_literal(wire) if wire else ""
        if t["kind"] == "class":
            out.append('    types.RegisterXSClass(%s, %s, QStringLiteral("%s"), %s, false, ocDefault);'
                       % (info, ns, t["name"], string_literal(wire) if wire else "QString()"))
            for p in t["props"]:
                if p["wire"] is not None:
                    out.append('    types.RegisterExternalPropName(%s, QStringLiteral("%s"), %s);'
                               % (info, p["name"], string_literal(p["wire"])))
        else:
            out.append('    types.RegisterXSInfo(%s, %s, QStringLiteral("%s")%s);' % (info, ns, t["name"], ext))
            for m in t.get("members", []):
                if m["wire"] is not None:
                    out.append('    types.RegisterExternalPropName(%s, QStringLiteral("%s"), %s);'
                               % (info, m["name"], string_literal(m["wire"])))
        if t.get("literal"):
            out.append("    types.RegisterSerializeOptions(%s, {xoLiteralParam});" % info)
    return out


# ---- XML schemas of the requests (for the tests' xmllint runs)

URIS = {role: uri for role, (_, uri, _) in ROLES.items() if uri is not None}
PREFIXES = {role: prefix for role, (_, _, prefix) in ROLES.items() if prefix}
XS_SIMPLE = {"string": "string", "integer": "int", "int64": "long", "smallint": "short", "boolean": "boolean",
             "double": "double", "bytes": "base64Binary", "TXSDateTime": "dateTime", "TXSDate": "date",
             "TXSTime": "time", "TXSDecimal": "decimal"}
SOAP_NAMESPACES = {"literal": "http://schemas.xmlsoap.org/soap/envelope/",
                   "soap12": "http://www.w3.org/2003/05/soap-envelope"}


def schema_file(role):
    return "none.xsd" if role == "-" else role + ".xsd"


def qname(role, local):
    return local if role == "-" else "%s:%s" % (PREFIXES[role], local)


def wire_name(t):
    return t.get("wire") or t["name"]


def schema_type(unit, name):
    """The QName of a property's or parameter's type (arrays are written in place)."""
    if name in XS_SIMPLE:
        return "xs:" + XS_SIMPLE[name]
    t = unit.by_name[name]
    return qname(t["ns"], t["name"])


def item_name(unit, name):
    if name in XS_SIMPLE:
        return XS_SIMPLE[name]
    return wire_name(unit.by_name[name])


def schema_element(unit, name, type_name, indent, min_occurs=None, nillable=False, unqualified=False,
                   repeated=False):
    attrs = ' name="%s"' % name
    if unqualified:
        attrs += ' form="unqualified"'
    if repeated:
        # A repeated element: the array's items, each under the property's own name.
        type_name = unit.by_name[type_name]["item"]
    if min_occurs is not None:
        attrs += ' minOccurs="%s"' % min_occurs
    if repeated:
        attrs += ' maxOccurs="unbounded"'
    if nillable:
        attrs += ' nillable="true"'
    pad = " " * indent
    if type_name in unit.by_name and unit.by_name[type_name]["kind"] == "array":
        array = unit.by_name[type_name]
        item = array["item"]
        if item in unit.by_name and unit.by_name[item]["kind"] == "enum":
            return ['%s<xs:element%s><xs:simpleType><xs:list itemType="%s"/></xs:simpleType></xs:element>'
                    % (pad, attrs, schema_type(unit, item))]
        inner = schema_element(unit, item_name(unit, item), item, 0, "0", unqualified=unqualified)[0]
        inner = inner.replace("/>", ' maxOccurs="unbounded"/>', 1) if inner.endswith("/>") else inner
        return ["%s<xs:element%s><xs:complexType><xs:sequence>%s</xs:sequence></xs:complexType></xs:element>"
                % (pad, attrs, inner)]
    return ['%s<xs:element%s type="%s"/>' % (pad, attrs, schema_type(unit, type_name))]


def role_schema(unit, role, roles, elements):
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Generated by scripts/edocgen/generate.py from %s: do not edit. -->" % unit.file.replace(os.sep, "/")]
    declarations = ['xmlns:xs="http://www.w3.org/2001/XMLSchema"']
    for other in sorted(roles):
        if other != "-":
            declarations.append('xmlns:%s="%s"' % (PREFIXES[other], URIS[other]))
    target = ' targetNamespace="%s"' % URIS[role] if role != "-" else ""
    out.append("<xs:schema %s%s elementFormDefault=\"qualified\">" % (" ".join(declarations), target))
    for other in sorted(roles):
        if other != role:
            ns = ' namespace="%s"' % URIS[other] if other != "-" else ""
            out.append('  <xs:import%s schemaLocation="%s"/>' % (ns, schema_file(other)))
    for t in unit.types:
        if t["ns"] != role:
            continue
        if t["kind"] == "simple":
            out.append('  <xs:simpleType name="%s"><xs:restriction base="xs:%s"/></xs:simpleType>'
                       % (t["name"], XS_SIMPLE[t["base"]]))
        elif t["kind"] == "enum":
            out.append('  <xs:simpleType name="%s"><xs:restriction base="xs:string">' % t["name"])
            for m in t["members"]:
                out.append('    <xs:enumeration value="%s"/>' % (m["wire"] or m["name"]))
            out.append("  </xs:restriction></xs:simpleType>")
        elif t["kind"] == "class":
            props, attributes, text = [], [], None
            for p in t["props"]:
                name = p["name"] if p["wire"] is None else p["wire"].rstrip(" ")
                if p["flags"] & 16:
                    use = "" if p["flags"] & 1 else ' use="required"'
                    attributes.append('    <xs:attribute name="%s" type="%s"%s/>'
                                      % (name, schema_type(unit, p["type"]), use))
                elif p["flags"] & 32:
                    text = p
                else:
                    props += schema_element(unit, name, p["type"], 6, "0" if p["flags"] & 1 else None,
                                            bool(p["flags"] & 4), bool(p["flags"] & 8), bool(p["flags"] & 2))
            out.append('  <xs:complexType name="%s">' % t["name"])
            if text is not None or simple_content(unit, t):
                # Simple content: the text (here or in the base) and attributes, no child elements.
                if props or (text is not None and t["base"] not in BASES):
                    line = (text or t)["line"]
                    raise DescriptionError("%s:%d: a class with text holds no elements and derives from no class"
                                           % (unit.file, line))
                base = schema_type(unit, text["type"]) if text is not None else schema_type(unit, t["base"])
                out.append('    <xs:simpleContent><xs:extension base="%s">' % base)
                out += ["  " + line for line in attributes]
                out.append("    </xs:extension></xs:simpleContent>")
                out.append("  </xs:complexType>")
                continue
            sequence = ["    <xs:sequence>"] + props + ["    </xs:sequence>"] if props else ["    <xs:sequence/>"]
            sequence += attributes
            if t["base"] in BASES:
                out += sequence
            else:
                base = unit.by_name[t["base"]]
                out.append('    <xs:complexContent><xs:extension base="%s">' % qname(base["ns"], base["name"]))
                out += ["  " + line for line in sequence]
                out.append("    </xs:extension></xs:complexContent>")
            out.append("  </xs:complexType>")
    for name, lines in elements.get(role, []):
        out += lines
    out.append("</xs:schema>")
    return "\n".join(out) + "\n"


def simple_content(unit, t):
    """Whether a class or one of its bases holds the element's text."""
    while True:
        if any(p["flags"] & 32 for p in t["props"]):
            return True
        if t["base"] in BASES:
            return False
        t = unit.by_name[t["base"]]


def request_elements(unit):
    """The global elements a request's Body may hold, by namespace role: (name, lines)."""
    port_ns = unit.port["ns"]
    found = {}

    def add(role, name, lines):
        known = found.setdefault(role, {})
        if name in known and known[name] != lines:
            raise DescriptionError("%s: two request elements %s differ" % (unit.file, name))
        known[name] = lines

    def param_name(p):
        return p["wire"] if p["wire"] is not None else p["name"]

    for op in unit.ops:
        params = op["params"]
        first = unit.by_name.get(params[0]["type"]) if params else None
        literal = unit.port["style"] == "literal" and first is not None and literal_type(unit, first)
        if literal:
            add(first["ns"], wire_name(first), schema_element(unit, wire_name(first), first["name"], 2))
            for p in params[1:]:
                add(port_ns, param_name(p), schema_element(unit, param_name(p), p["type"], 2))
            continue
        children = []
        for p in params:
            children += schema_element(unit, param_name(p), p["type"], 6)
        sequence = ["    <xs:sequence>"] + children + ["    </xs:sequence>"] if children else ["    <xs:sequence/>"]
        add(port_ns, op["name"], ['  <xs:element name="%s"><xs:complexType>' % op["name"]] + sequence +
            ["  </xs:complexType></xs:element>"])
    return {role: sorted(items.items()) for role, items in found.items()}


def literal_type(unit, t):
    while True:
        if t.get("literal"):
            return True
        if t["kind"] != "class" or t["base"] in BASES:
            return False
        t = unit.by_name[t["base"]]


def generate_schemas(unit):
    roles = {unit.port["ns"]} | {t["ns"] for t in unit.types}
    # Arrays are written in place, so an array registered in the XML Schema namespace needs no schema of its own.
    if "xs" in roles and all(t["kind"] == "array" for t in unit.types if t["ns"] == "xs"):
        roles.discard("xs")
    for role in roles:
        if role not in URIS:
            raise DescriptionError("%s: no schema can be written for the namespace role %s" % (unit.file, role))
    elements = request_elements(unit)
    files = {}
    for role in sorted(roles):
        files[schema_file(role)] = role_schema(unit, role, roles, elements)
    env = SOAP_NAMESPACES[unit.port["style"]]
    imports = "".join('  <xs:import%s schemaLocation="%s"/>\n'
                      % (' namespace="%s"' % URIS[r] if r != "-" else "", schema_file(r)) for r in sorted(roles))
    files["envelope.xsd"] = (
        '<?xml version="1.0" encoding="utf-8"?>\n'
        "<!-- Generated by scripts/edocgen/generate.py from %s: do not edit. -->\n"
        '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:env="%s" targetNamespace="%s" '
        'elementFormDefault="qualified">\n%s'
        '  <xs:element name="Envelope"><xs:complexType><xs:sequence>\n'
        '    <xs:element name="Header" minOccurs="0"><xs:complexType><xs:sequence>'
        '<xs:any namespace="##any" processContents="lax" minOccurs="0" maxOccurs="unbounded"/>'
        "</xs:sequence></xs:complexType></xs:element>\n"
        '    <xs:element name="Body"><xs:complexType><xs:sequence>'
        '<xs:any namespace="##any" processContents="strict" minOccurs="0" maxOccurs="unbounded"/>'
        "</xs:sequence></xs:complexType></xs:element>\n"
        "  </xs:sequence></xs:complexType></xs:element>\n"
        "</xs:schema>\n" % (unit.file.replace(os.sep, "/"), env, env, imports))
    return {os.path.join(SCHEMAS, unit.name, name): text for name, text in files.items()}


def outputs():
    files = {}
    for name in sorted(os.listdir(SERVICES)):
        if not name.endswith(".edoc"):
            continue
        unit = parse(os.path.join(SERVICES, name))
        if unit.name + ".edoc" != name:
            raise DescriptionError("%s: the unit %s belongs in %s.edoc" % (unit.file, unit.name, unit.name))
        files[os.path.join(OUTPUT, unit.name + ".h")] = fold_code(generate_header(unit))
        files[os.path.join(OUTPUT, unit.name + ".cpp")] = fold_code(generate_source(unit))
        if unit.pieces > 1:
            for index, types in enumerate(pieces_of(unit), 1):
                files[os.path.join(OUTPUT, "%s_Types%d.cpp" % (unit.name, index))] = \
                    fold_code(generate_piece(unit, index, types))
        files.update(generate_schemas(unit))
    return files


def leftovers(files):
    """Generated files that no description gives any more (a unit removed, fewer registration pieces)."""
    found = []
    candidates = [os.path.join(OUTPUT, n) for n in os.listdir(OUTPUT)]
    if os.path.isdir(SCHEMAS):
        for folder, _, names in os.walk(SCHEMAS):
            candidates += [os.path.join(folder, n) for n in names]
    for path in sorted(candidates):
        if path in files or not os.path.isfile(path) or not path.endswith((".h", ".cpp", ".xsd")):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            head = f.read(400)
        if "Generated by scripts/edocgen/generate.py" in head:
            found.append(path)
    return found


def main(argv):
    check_only = argv[1:] == ["--check"]
    if argv[1:] and not check_only:
        sys.stderr.write(__doc__)
        return 2
    try:
        files = outputs()
    except DescriptionError as e:
        sys.stderr.write("edocgen: %s\n" % e)
        return 1
    stale = []
    for path, text in files.items():
        try:
            with open(path, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != text:
            stale.append(path)
            if not check_only:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    left = leftovers(files)
    if not check_only:
        for path in left:
            os.remove(path)
    if check_only and (stale or left):
        for path in stale:
            sys.stderr.write("edocgen: %s differs from what its description gives\n" % os.path.relpath(path, ROOT))
        for path in left:
            sys.stderr.write("edocgen: %s is generated but no description gives it\n" % os.path.relpath(path, ROOT))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
