#pragma once
// A mail and its MIME text.
//
// The tree: "multipart/mixed" holding "multipart/related" (type="multipart/alternative", charset utf-8), which
// holds "multipart/alternative" (charset utf-8) with the text: for a body whose lower-case text contains
// "<html>" a "text/plain" part "HTML MESSAGE" and a "text/html" part with the body, otherwise one "text/plain"
// part with the body (utf-8, base64); then one attachment part per attachment that names an existing file.
// Headers: From (display name + "<" + address + ">", no blank between them; the address alone for an empty
// name), Reply-To, To, Subject, Date, Message-ID, MIME-Version. Texts outside ASCII go as RFC 2047 encoded
// words (UTF-8); line breaks in header texts become blanks, so no text can add a header.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace net {

struct MailMessage {
    QString fromAddress;     // the sender's address: From and the envelope sender
    QString fromName;        // the sender's display name; empty after trimming: the address alone
    QString replyTo;         // the Reply-To address; empty: no Reply-To header
    QStringList recipients;  // the envelope recipients, also listed in To
    QString subject;
    QString body;
    QStringList attachments; // full paths; one that names no existing file is left out
    QDateTime date;          // the Date header; invalid: the time the text is built
};

// True for an address that can stand in an envelope and a header: not empty, without blanks, control
// characters, "<" or ">".
bool isUsableMailAddress(const QString& address);

// Builds the MIME text of message (CR LF line ends). False with error set when an address is unusable, there
// is no recipient, or an existing attachment cannot be read. Never throws; safe from any thread.
bool buildMimeMessage(const MailMessage& message, QByteArray& mime, QString& error);

} // namespace net
