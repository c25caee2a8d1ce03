// Every operation of every e-document unit: a request with every property set is written as an envelope that
// the unit's generated schemas accept (one xmllint run per unit), and a result with every property set, read
// back from a reply, is written again byte for byte. Objects are filled from their descriptors: strings, the
// limits of each number type, dates with a zone, each enumeration's last member, arrays of two items (one in
// deep levels once an array of the type has had two), objects nested as deep as the types go (a guard stops a
// type that holds itself).

#include "EDocServices.h"
#include "InvokeRegistry.h"
#include "SoapReader.h"
#include "XSBuiltIns.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <tuple>

namespace {

constexpr int kNestingDepth = 8;
constexpr int kTwoItemDepth = 2;

TRemotable* filledObject(const soap::TypeInfo& type, int depth);

// A schema class's value ("" for other classes).
QString xsText(const soap::TypeInfo& type)
{
    if (type.inheritsFrom(TXSDateTime::StaticInfo()))
        return QStringLiteral("2026-12-15T23:59:58.1234567+03:00");
    if (type.inheritsFrom(TXSDate::StaticInfo()))
        return QStringLiteral("2026-02-28");
    if (type.inheritsFrom(TXSTime::StaticInfo()))
        return QStringLiteral("07:08:09");
    if (type.inheritsFrom(TXSDecimal::StaticInfo()))
        return QStringLiteral("-1234567890.12345678"); // 18 digits: what every schema checker must take
    return {};
}

void fillSimple(soap::TypeKind kind, void* slot, const char* name)
{
    switch (kind) {
    case soap::TypeKind::String: *static_cast<QString*>(slot) = QStringLiteral("%1 şğü <&>").arg(QLatin1String(name)); break;
    case soap::TypeKind::Integer: *static_cast<qint32*>(slot) = std::numeric_limits<qint32>::min(); break;
    case soap::TypeKind::Int64: *static_cast<qint64*>(slot) = std::numeric_limits<qint64>::max(); break;
    case soap::TypeKind::Smallint: *static_cast<qint16*>(slot) = std::numeric_limits<qint16>::min(); break;
    case soap::TypeKind::Boolean: *static_cast<bool*>(slot) = true; break;
    case soap::TypeKind::Double: *static_cast<double*>(slot) = -1.0 / 3; break;
    case soap::TypeKind::Bytes: *static_cast<QByteArray*>(slot) = QByteArray("\x00\xff\x10", 3); break;
    default: FAIL() << "not a simple kind";
    }
}

qint32 lastMember(const soap::TypeInfo& type) { return qint32(type.members.size()) - 1; }

void fillArray(soap::ArrayBase& array, int depth)
{
    const soap::TypeInfo& item = *array.arrayType().item;
    // Two items in the arrays of the top levels and in the first array of each type, one otherwise: every type is
    // still reached at every depth it is reached with two, every array type is written with two items, and two
    // items all the way down made five times as many objects for that alone.
    static std::set<const soap::TypeInfo*> writtenWithTwo;
    const bool firstOfItsType = writtenWithTwo.insert(&array.arrayType()).second;
    const int items = depth <= kTwoItemDepth || firstOfItsType ? 2 : 1;
    array.SetLength(items);
    for (int i = 0; i < items; ++i) {
        if (item.isClass()) {
            TRemotable* object = filledObject(item, depth + 1);
            if (!object) { // past the nesting guard: no items rather than empty ones
                array.freeObjects();
                return;
            }
            array.setObjectAt(i, object);
        } else if (item.kind == soap::TypeKind::Enumeration) {
            array.setEnumAt(i, lastMember(item));
        } else {
            fillSimple(item.simpleKind(), array.slot(i), item.name);
        }
    }
}

// A new object of type with every property set; objects deeper than kNestingDepth are left empty.
TRemotable* filledObject(const soap::TypeInfo& type, int depth)
{
    // Schema values (dates, decimals) are leaves: a text that holds one is never left empty.
    if (depth > kNestingDepth && !type.xsScalar)
        return nullptr;
    TRemotable* object = type.create();
    if (auto* xs = dynamic_cast<TRemotableXS*>(object)) {
        xs->XSToNative(xsText(type));
        return object;
    }
    for (const auto& [declaring, p] : type.allProps()) {
        if (p->setObject) {
            // Past the nesting guard an optional object is left out rather than sent empty.
            TRemotable* value = filledObject(*p->type, depth + 1);
            if (!value && p->markSpecified)
                continue;
            p->setObject(object, value);
        }
        if (p->markSpecified)
            p->markSpecified(object);
        if (p->field)
            fillSimple(p->type->simpleKind(), p->field(object), p->name);
        else if (p->setEnum)
            p->setEnum(object, lastMember(*p->type));
        else if (p->array)
            fillArray(*p->array(object), depth);
    }
    return object;
}

// Owns the values of one operation's parameters.
struct FilledParams {
    soap::RequestParts parts;
    std::vector<std::unique_ptr<TRemotable>> objects;
    std::vector<std::unique_ptr<soap::ArrayBase>> arrays;
    std::deque<TRemotable*> objectSlots;
    std::deque<qint32> enums;
    std::deque<QString> strings;
    std::deque<qint32> ints;
    std::deque<qint64> longs;
    std::deque<qint16> shorts;
    std::deque<bool> bools;
    std::deque<double> doubles;
    std::deque<QByteArray> bytes;

    ~FilledParams()
    {
        for (auto& a : arrays)
            a->freeObjects();
    }

    void* numberSlot(soap::TypeKind kind)
    {
        switch (kind) {
        case soap::TypeKind::Integer: return &ints.emplace_back();
        case soap::TypeKind::Int64: return &longs.emplace_back();
        case soap::TypeKind::Smallint: return &shorts.emplace_back();
        case soap::TypeKind::Boolean: return &bools.emplace_back();
        default: return &doubles.emplace_back();
        }
    }

    explicit FilledParams(const soap::OperationInfo& op)
    {
        for (const soap::ParamInfo& p : op.params) {
            soap::ValueRef v;
            v.type = p.type;
            if (p.type->isClass()) {
                objects.emplace_back(filledObject(*p.type, 1));
                v.object = &objectSlots.emplace_back(objects.back().get());
            } else if (p.type->kind == soap::TypeKind::Array) {
                arrays.emplace_back(p.type->createArray());
                fillArray(*arrays.back(), 1);
                v.array = arrays.back().get();
            } else if (p.type->kind == soap::TypeKind::Enumeration) {
                v.enumValue = &enums.emplace_back(lastMember(*p.type));
            } else if (p.type->simpleKind() == soap::TypeKind::String) {
                v.simple = &strings.emplace_back();
                fillSimple(soap::TypeKind::String, v.simple, p.name);
            } else if (p.type->simpleKind() == soap::TypeKind::Bytes) {
                v.simple = &bytes.emplace_back();
                fillSimple(soap::TypeKind::Bytes, v.simple, p.name);
            } else {
                v.simple = numberSlot(p.type->simpleKind());
                fillSimple(p.type->simpleKind(), v.simple, p.name);
            }
            parts.params.push_back(v);
        }
    }
};

// A reply envelope whose Body carries result as the port's reader expects it.
QByteArray replyFor(const soap::PortRegistration& port, int operation, const soap::ValueRef& result)
{
    const soap::OperationInfo& op = port.info->operations.at(std::size_t(operation));
    const QString env = port.has(ioSOAP12) ? soap::kSoap12Namespace : soap::kSoap11Namespace;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeNamespace(env, QStringLiteral("s"));
    xml.writeNamespace(soap::kXsiNamespace, QStringLiteral("xsi"));
    xml.writeStartElement(env, QStringLiteral("Envelope"));
    xml.writeStartElement(env, QStringLiteral("Body"));
    soap::ElementWriter writer(xml, port.unit, env);
    if (port.has(ioLiteral)) {
        const QString name = port.returnName(operation).isEmpty() ? writer.typeWireName(*op.result)
                                                                  : port.returnName(operation);
        writer.writeElement(writer.typeNamespace(*op.result), name, result);
    } else {
        xml.writeStartElement(port.nameSpace, QLatin1String(op.name) + QStringLiteral("Response"));
        writer.writeElement(port.nameSpace, QLatin1String(op.name) + QStringLiteral("Result"), result);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    return bytes;
}

// xmllint's verdict on files against the generated schemas of unit: its exit code (0: all valid) and its
// report, the lines of files that validate left out.
std::pair<int, QByteArray> schemaCheck(const char* unit, const QStringList& files)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
                  QStringList{QStringLiteral("--noout"), QStringLiteral("--schema"),
                              (QString::fromUtf8(QO_SOURCE_DIR) + QStringLiteral("/tests/qolib/edoc/schemas/%1/envelope.xsd"))
                                  .arg(QLatin1String(unit))} +
                      files);
    if (!xmllint.waitForFinished(60000)) {
        xmllint.kill();
        xmllint.waitForFinished(5000);
        return {-1, "xmllint did not finish"};
    }
    QByteArrayList faults;
    for (const QByteArray& line : xmllint.readAllStandardError().split('\n'))
        if (!line.isEmpty() && !line.endsWith(" validates"))
            faults << line;
    return {xmllint.exitCode(), faults.join('\n')};
}

// The first object in object's tree (itself included) whose class has the property name, and that property.
std::pair<TRemotable*, const soap::PropInfo*> holderOf(TRemotable* object, const char* name)
{
    if (!object)
        return {};
    for (const auto& [declaring, p] : object->SoapType().allProps()) {
        if (qstrcmp(p->name, name) == 0)
            return {object, p};
        std::pair<TRemotable*, const soap::PropInfo*> found;
        if (p->getObject)
            found = holderOf(p->getObject(object), name);
        else if (p->array && p->type->item->isClass())
            for (int i = 0; i < p->array(object)->Length() && !found.first; ++i)
                found = holderOf(p->array(object)->objectAt(i), name);
        if (found.first)
            return found;
    }
    return {};
}

} // namespace

TEST(EDocSweep, EveryOperationWritesItsRequestAndRoundTripsItsResult)
{
    edoc::RegisterEDocServices();
    const qint64 live = TRemotable::LiveCount();
    QTemporaryDir requests;
    ASSERT_TRUE(requests.isValid());
    int operations = 0;
    int count = 0;
    const char* const* units = edoc::EDocUnitNames(&count);
    for (int u = 0; u < count; ++u) {
        std::optional<soap::PortRegistration> port;
        for (const soap::JournalEntry& e : soap::registrationJournal(QLatin1String(units[u])))
            if (e.operation == QLatin1String("RegisterInterface"))
                port = InvRegistry().portByName(e.args.value(0), QLatin1String(units[u]));
        ASSERT_TRUE(port.has_value()) << units[u];
        QStringList requestFiles;
        for (int i = 0; i < int(port->info->operations.size()); ++i) {
            const soap::OperationInfo& op = port->info->operations[std::size_t(i)];
            SCOPED_TRACE(std::string(units[u]) + "." + op.name);
            ++operations;
            {
                FilledParams params(op);
                const QByteArray request = soap::writeRequestEnvelope(*port, i, params.parts);
                QDomDocument doc;
                QString error;
                EXPECT_TRUE(doc.setContent(request, true, &error)) << error.toStdString();
                requestFiles << QDir(requests.path()).filePath(QStringLiteral("%1.%2.xml").arg(QLatin1String(units[u]),
                                                                                           QLatin1String(op.name)));
                QFile file(requestFiles.last());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(request);
            }

            soap::ValueRef first, second;
            std::unique_ptr<TRemotable> sentObject, readObject;
            std::unique_ptr<soap::ArrayBase> sentArray, readArray;
            TRemotable* sentSlot = nullptr;
            TRemotable* readSlot = nullptr;
            QString sentText, readText;
            first.type = second.type = op.result;
            if (op.result->isClass()) {
                sentObject.reset(filledObject(*op.result, 1));
                sentSlot = sentObject.get();
                first.object = &sentSlot;
                second.object = &readSlot;
            } else if (op.result->kind == soap::TypeKind::Array) {
                sentArray.reset(op.result->createArray());
                fillArray(*sentArray, 1);
                readArray.reset(op.result->createArray());
                first.array = sentArray.get();
                second.array = readArray.get();
            } else {
                ASSERT_EQ(op.result->simpleKind(), soap::TypeKind::String);
                sentText = QStringLiteral("ticket");
                first.simple = &sentText;
                second.simple = &readText;
            }
            const QByteArray reply = replyFor(*port, i, first);
            soap::ResponseParts parts;
            parts.result = second;
            try {
                soap::readResponseEnvelope(*port, i, reply, parts);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.what();
            }
            readObject.reset(readSlot);
            const QByteArray again = replyFor(*port, i, second);
            if (again != reply) {
                qsizetype at = 0;
                while (at < again.size() && at < reply.size() && again[at] == reply[at])
                    ++at;
                ADD_FAILURE() << "written again differs at byte " << at << ":\n  sent: "
                              << reply.mid(std::max<qsizetype>(0, at - 300), 500).constData() << "\n  read: "
                              << again.mid(std::max<qsizetype>(0, at - 300), 500).constData();
            }
            if (sentArray) {
                sentArray->freeObjects();
                readArray->freeObjects();
            }
        }
        // The requests against the unit's schemas.
        const auto [code, faults] = schemaCheck(units[u], requestFiles);
        EXPECT_EQ(code, 0) << units[u] << ":\n" << faults.left(3000).constData();
    }
    EXPECT_EQ(operations, 317);
    EXPECT_EQ(TRemotable::LiveCount(), live);
}

TEST(EDocSweep, TheSchemasRefuseAnEnvelopeOutOfShape)
{
    // Fields out of order and an element no operation sends: the xmllint runs above are not vacuous.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("bad.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
              "envelope/\"><soap:Body><loginRequest><EMail>a</EMail><CustomerIdentity>x</CustomerIdentity>"
              "</loginRequest><Login/></soap:Body></soap:Envelope>");
    out.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"),
                   QString::fromUtf8(QO_SOURCE_DIR) + QStringLiteral("/tests/qolib/edoc/schemas/AutServis_SUPER/envelope.xsd"), file});
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    const QByteArray errors = xmllint.readAllStandardError();
    EXPECT_NE(xmllint.exitCode(), 0);
    EXPECT_TRUE(errors.contains("CustomerIdentity")) << errors.constData();
    EXPECT_TRUE(errors.contains("'Login'")) << errors.constData();
}

TEST(EDocSweep, ARequiredDateLeftUnsetStopsTheRequestBeforeItIsSent)
{
    edoc::RegisterEDocServices();
    const auto port = InvRegistry().portByName(QStringLiteral("EFaturaEDMPort"), QStringLiteral("EFaturaServis_EDM"));
    ASSERT_TRUE(port.has_value());
    const int operation = port->info->operationIndex(QStringLiteral("SendInvoice"));
    ASSERT_GE(operation, 0);
    FilledParams params(port->info->operations.at(std::size_t(operation)));
    const auto [header, sendDate] = holderOf(params.objects.front().get(), "EARCHIVE_REPORT_SENDDATE");
    ASSERT_NE(header, nullptr);
    ASSERT_FALSE(sendDate->isOptional());

    // Every property set: the service's schema takes the request.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("request.xml"));
    auto save = [&](const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    const QByteArray request = soap::writeRequestEnvelope(*port, operation, params.parts);
    save(request);
    auto [code, faults] = schemaCheck("EFaturaServis_EDM", {file});
    EXPECT_EQ(code, 0) << faults.left(3000).constData();

    // The same dates as empty elements, as they were sent when left unset: the schema refuses them.
    QString empty = QString::fromUtf8(request);
    ASSERT_TRUE(empty.contains(QStringLiteral("<EARCHIVE_REPORT_SENDDATE>2026-02-28</EARCHIVE_REPORT_SENDDATE>")));
    empty.replace(QStringLiteral("<EARCHIVE_REPORT_SENDDATE>2026-02-28</EARCHIVE_REPORT_SENDDATE>"),
                  QStringLiteral("<EARCHIVE_REPORT_SENDDATE/>"));
    save(empty.toUtf8());
    std::tie(code, faults) = schemaCheck("EFaturaServis_EDM", {file});
    EXPECT_NE(code, 0);
    EXPECT_TRUE(faults.contains("EARCHIVE_REPORT_SENDDATE")) << faults.constData();

    // Left unset, it stops the request before anything is written, naming the property.
    delete sendDate->getObject(header);
    sendDate->setObject(header, nullptr);
    try {
        soap::writeRequestEnvelope(*port, operation, params.parts);
        ADD_FAILURE() << "the request was written";
    } catch (const ESoapMessageError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("required property EARCHIVE_REPORT_SENDDATE is not set")))
            << e.what();
    }
}
