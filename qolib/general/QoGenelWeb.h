#pragma once
// Simple web requests of the general component: a GET and a POST of a text body, a multipart form post with
// files, one value out of a JSON text, a naive flat-JSON splitter and the short names of the e-document
// integrators. TQoGenelCmp's methods of the same names forward here. Requests run on net::HttpClient: TLS
// follows the address's scheme (https is always verified); each call blocks its thread. Any thread.

#include "Classes.h"
#include "Exceptions.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qo {

// A web request that failed: no connection, a time-out, a TLS failure or an HTTP error status.
QO_DECLARE_EXCEPTION(EHTTPRequestError, Exception)

// The reply body of a POST of ABody (UTF-8, no content type of its own) or of a GET of AUrl, decoded by the
// reply's charset (UTF-8 when it names none); connect and read time-outs of ATimeOut ms; the headers Pragma and
// Cache-Control "no-cache". ASSL is kept for callers: the scheme decides. Raises EHTTPRequestError on failure.
QString HTTPPostData(const QString& AUrl, const QString& ABody, bool ASSL, int ATimeOut);
QString HTTPGetData(const QString& AUrl, bool ASSL, int ATimeOut);
// Posts multipart form data made of Params ("NAME=VALUE"): a name holding "file_" names a file, sent as a file
// part when it exists and left out when it does not; other names are text fields. Returns the reply with every
// "<br>" as CR LF, or "CONNECTIONERROR" followed by the reason. Never throws for a network failure.
QString PostDataToServer(const QString& Address, const QStringList& Params, bool SSL);
// The member of the JSON text AJsonValue at the path AName (dotted member names, "[n]" for array elements): a
// string's text, a number's or Boolean's JSON text, an object's or array's compact JSON; "" for null, a missing
// member or a text that is no JSON. A text that nests arrays and objects deeper than 512 levels (the library's
// JSON parser's limit) raises EConvertError; nothing else raises.
QString JsonValue(const QString& AJsonValue, const QString& AName);
// A new list of Name=Value lines: JsonStr without "{", "}" and double quotes, ":" as "=" and "," as line
// breaks (values holding ":" or "," and nested objects are not supported).
std::unique_ptr<TStringList> ParseSimpleJson(const QString& JsonStr);
// "", "DTP", "EDM", "IZIBIZ", "QNB", "SUPER" for 0 to 5; "" for any other index.
QString EDevletEntegratorStr(int AIntegratorIndex);

} // namespace qo
