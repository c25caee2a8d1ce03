#include "WebDavMultistatus.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace net {
namespace {

const QString dav = QStringLiteral("DAV:");

bool isDav(const QXmlStreamReader& xml, QLatin1String name)
{
    return xml.namespaceUri() == dav && xml.name() == name;
}

// The code of a status line ("HTTP/1.1 200 OK"); 0 when it holds none.
int statusCode(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    return words.size() >= 2 ? words[1].toInt() : 0;
}

void readPropstat(QXmlStreamReader& xml, WebDavResponse& response)
{
    QHash<QString, QString> properties;
    bool collection = false;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("prop"))) {
            while (xml.readNextStartElement()) {
                const QString key =
                    QLatin1Char('{') + xml.namespaceUri().toString() + QLatin1Char('}') + xml.name().toString();
                if (isDav(xml, QLatin1String("resourcetype"))) {
                    properties.insert(key, QString());
                    while (xml.readNextStartElement()) {
                        collection = collection || isDav(xml, QLatin1String("collection"));
                        xml.skipCurrentElement();
                    }
                } else {
                    properties.insert(key, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                }
            }
        } else if (isDav(xml, QLatin1String("status"))) {
            status = statusCode(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else {
            xml.skipCurrentElement();
        }
    }
    if (status != 200)
        return;
    response.properties.insert(properties);
    response.isCollection = response.isCollection || collection;
}

WebDavResponse readResponse(QXmlStreamReader& xml)
{
    WebDavResponse response;
    bool hasHref = false;
    while (xml.readNextStartElement()) {
        if (isDav(xml, QLatin1String("href")) && !hasHref) {
            hasHref = true;
            response.href = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            response.path = QUrl::fromEncoded(response.href.toUtf8()).path(QUrl::FullyDecoded);
        } else if (isDav(xml, QLatin1String("propstat"))) {
            readPropstat(xml, response);
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

} // namespace

bool parseMultistatus(const QByteArray& data, QList<WebDavResponse>& responses, QString& error)
{
    responses.clear();
    error.clear();
    QXmlStreamReader xml(data);
    if (xml.readNextStartElement()) {
        if (!isDav(xml, QLatin1String("multistatus"))) {
            error = QStringLiteral("the reply is no WebDAV multistatus: its document element is {%1}%2")
                        .arg(xml.namespaceUri(), xml.name());
            return false;
        }
        while (xml.readNextStartElement()) {
            if (isDav(xml, QLatin1String("response")))
                responses << readResponse(xml);
            else
                xml.skipCurrentElement();
        }
    }
    if (!xml.hasError())
        xml.readNext(); // reads on to the end, so that anything after the document element is checked too
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
        return false;
    }
    return true;
}

QByteArray quotaPropfindBody()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<d:propfind xmlns:d=\"DAV:\"><d:prop>"
                             "<d:quota-available-bytes/><d:quota-used-bytes/>"
                             "</d:prop></d:propfind>\n");
}

} // namespace net
