#pragma once
// Helpers of the SOAP layer's tests: the test unit's port registration and a parsed envelope.

#include "InvokeRegistry.h"
#include "SoapTestTypes.h"
#include "SoapReader.h"
#include "SoapWriter.h"

#include <QDomDocument>
#include <QDomElement>
#include <gtest/gtest.h>

namespace soaptest {

inline soap::PortRegistration testPort()
{
    registerSoapTestUnit();
    return *InvRegistry().portByInfo(TestPortInfo());
}

inline soap::PortRegistration soap12Port()
{
    registerSoapTestUnit();
    return *InvRegistry().portByInfo(Soap12PortInfo());
}

// A parsed document with namespaces (a parser independent of the layer's own).
inline QDomDocument parsedXml(const QByteArray& bytes)
{
    QDomDocument doc;
    QString error;
    int line = 0;
    EXPECT_TRUE(doc.setContent(bytes, true, &error, &line)) << error.toStdString() << " at line " << line;
    return doc;
}

// A new line holding the two parts it requires (a request with a required object left unset is refused).
inline Line* lineWithParts()
{
    auto* line = new Line;
    line->SetFirst(new Part);
    line->SetSecond(new Part);
    return line;
}

// Sets the objects a Shapes message requires: an amount, a time stamp and a price.
inline void setRequiredObjects(Shapes& shapes)
{
    shapes.FMoney = new Amount;
    shapes.FMoney->SetcurrencyID(QStringLiteral("TRY"));
    shapes.FStamp = new TXSDateTime;
    shapes.FStamp->XSToNative(QStringLiteral("2026-12-15T21:30:05+03:00"));
    shapes.FPrice = new TXSDecimal;
}

// The first element child of the Body.
inline QDomElement bodyChild(const QDomDocument& doc, const QString& envelopeNs = soap::kSoap11Namespace)
{
    return doc.documentElement().elementsByTagNameNS(envelopeNs, QStringLiteral("Body")).at(0).firstChildElement();
}

// The child elements of e as "{ns}name" in order.
inline QStringList childNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << QStringLiteral("{%1}%2").arg(c.namespaceURI(), c.localName());
    return names;
}

} // namespace soaptest

namespace soaptest {

// A reply envelope of the given version around body (prefix "t" is the test types' namespace).
inline QByteArray replyEnvelope(const QByteArray& body, bool soap12 = false, const QByteArray& header = {})
{
    const QByteArray env = (soap12 ? soap::kSoap12Namespace : soap::kSoap11Namespace).toUtf8();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"" + env + "\" xmlns:t=\"" +
           kTypesNs.toUtf8() + "\" xmlns:p=\"" + kPortNs.toUtf8() +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           (header.isEmpty() ? QByteArray() : "<s:Header>" + header + "</s:Header>") + "<s:Body>" + body +
           "</s:Body></s:Envelope>";
}

// Reads reply as the result of operation of port into a new object the caller owns.
inline std::unique_ptr<TRemotable> readObjectResult(const soap::PortRegistration& port, const QString& operation,
                                                    const QByteArray& reply)
{
    TRemotable* result = nullptr;
    soap::ResponseParts parts;
    parts.result.object = &result;
    soap::readResponseEnvelope(port, port.info->operationIndex(operation), reply, parts);
    return std::unique_ptr<TRemotable>(result);
}

} // namespace soaptest
