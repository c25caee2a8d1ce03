#pragma once
// Helpers of the SOAP layer's tests: the test unit's port registration and a parsed envelope.

#include "InvokeRegistry.h"
#include "SoapTestTypes.h"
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
