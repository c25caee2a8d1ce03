#pragma once
// The fixture of the e-document wire tests: the units registered, a loopback HTTP test server that answers
// with queued SOAP replies and records each request, and helpers that read what was sent (with QDom, a
// parser of its own).

#include "EDocServices.h"
#include "HttpTestServer.h"
#include "SoapWriter.h"
#include "XSBuiltIns.h"

#include <QDomDocument>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>
#include <memory>

// A named namespace: the fixture is shared by several test sources.
namespace edoc_wire {

using testing_support::HttpTestServer;

const QString kPath = QStringLiteral("/service");
const QString kTempuri = QStringLiteral("http://tempuri.org/");
const QString kSuperEInvoice = QStringLiteral("urn:edoc:super:einvoice");
const QString kPlatformWsdl = QStringLiteral("urn:edoc:platform:wsdl");

// A date and time for a request's required dates (owned by the object it is set on).
inline TXSDateTime* dateTime(const char* text = "2026-12-01T00:00:00+03:00")
{
    auto* value = new TXSDateTime;
    value->XSToNative(QLatin1String(text));
    return value;
}

class EDocWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        edoc::RegisterEDocServices();
        ASSERT_TRUE(FServer.isRunning()) << FServer.errorText().toStdString();
    }

    template <class Proxy>
    std::unique_ptr<Proxy> proxy()
    {
        auto p = std::make_unique<Proxy>();
        p->Client().URL = (FServer.origin() + kPath).toUtf8();
        return p;
    }

    // The next reply: body inside a SOAP 1.2 (DTP) or 1.1 (SUPER) envelope.
    void reply(const QByteArray& body, bool soap12, int status = 200)
    {
        const QByteArray env = (soap12 ? soap::kSoap12Namespace : soap::kSoap11Namespace).toUtf8();
        FServer.queueReply(kPath, {status, soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8",
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"" + env +
                                       "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" + body +
                                       "</s:Body></s:Envelope>"});
    }
    void replyDtp(const char* operation, const QByteArray& result)
    {
        reply(QByteArray("<") + operation + "Response xmlns=\"http://tempuri.org/\"><" + operation + "Result>" +
                  result + "</" + operation + "Result></" + operation + "Response>",
              true);
    }

    // The last request's body, parsed, and its first Body child.
    QDomElement sentBody()
    {
        const int last = FServer.recordedRequestCount() - 1;
        QString error;
        EXPECT_TRUE(FSent.setContent(FServer.recordedBody(last), true, &error)) << error.toStdString();
        const QDomElement envelope = FSent.documentElement();
        return envelope.elementsByTagNameNS(envelope.namespaceURI(), QStringLiteral("Body")).at(0).firstChildElement();
    }
    QByteArray sentHeaders() const { return FServer.recordedHeaders(FServer.recordedRequestCount() - 1); }

    static QStringList childNames(const QDomElement& e)
    {
        QStringList names;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            names << QStringLiteral("{%1}%2").arg(c.namespaceURI(), c.localName());
        return names;
    }

    HttpTestServer FServer;
    QDomDocument FSent;
};

// An object written as the element (ns, name) by the unit's writer, parsed.
inline QDomElement written(const QString& unit, const TRemotable* object, const QString& ns, const QString& name,
                           QDomDocument& doc)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    soap::ElementWriter writer(xml, unit, soap::kSoap11Namespace);
    TRemotable* slot = const_cast<TRemotable*>(object);
    soap::ValueRef value;
    value.type = &object->SoapType();
    value.object = &slot;
    writer.writeElement(ns, name, value);
    QString error;
    EXPECT_TRUE(doc.setContent(bytes, true, &error)) << error.toStdString() << bytes.constData();
    return doc.documentElement();
}

} // namespace edoc_wire

using namespace edoc_wire;
