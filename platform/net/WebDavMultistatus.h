#pragma once
// Reading the multistatus replies of WebDAV servers (PROPFIND) by namespace, whatever prefixes a server writes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace net {

// One response element of a multistatus reply.
struct WebDavResponse {
    QString href;  // as the server wrote it (percent-encoded; an absolute path or a full URL), trimmed
    QString path;  // the href's path, percent-decoded as UTF-8 ("/dav/Yedek Şirket/")
    bool isCollection = false; // a propstat of status 200 has a resourcetype holding a collection
    // The properties of the propstats whose status is 200, keyed "{namespace}name" (the DAV: namespace as
    // "{DAV:}getcontentlength"), each with its text (the text of every element below it joined). Properties
    // reported under another status (404 for properties a server does not have) are not here.
    QHash<QString, QString> properties;

    // The text of a DAV: property with status 200, empty when there is none.
    QString davProperty(const QString& name) const { return properties.value(QStringLiteral("{DAV:}") + name); }
    bool hasDavProperty(const QString& name) const { return properties.contains(QStringLiteral("{DAV:}") + name); }
};

// Reads a multistatus reply into responses, in the reply's order. False with a readable error (the XML parser's
// text with line and column, or the reply's document element when it is no DAV: multistatus); responses then
// holds what was read before the error.
bool parseMultistatus(const QByteArray& xml, QList<WebDavResponse>& responses, QString& error);

// The body of a PROPFIND that asks for the quota properties by name (quota-available-bytes and
// quota-used-bytes of RFC 4331): servers need not report them to a PROPFIND without a body.
QByteArray quotaPropfindBody();

} // namespace net
