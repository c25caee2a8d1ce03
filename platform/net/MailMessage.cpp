#include "MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

namespace net {
namespace {

const QByteArray CRLF = QByteArrayLiteral("\r\n");

bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Header text on one line: every control character (line breaks included) becomes a blank.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return line;
}

// RFC 2047 encoded words (UTF-8, base64), folded between words; plain ASCII stays as it is.
QByteArray encodedWords(const QString& text)
{
    if (isPlainAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // At most 39 bytes (52 in base64, 64 with the markers) per word, so that a header name and the word
        // fit a line of 78; cut between characters, never inside one.
        qsizetype end = std::min<qsizetype>(start + 39, utf8.size());
        while (end < utf8.size() && end > start && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += CRLF + ' ';
        out += "=?utf-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

QByteArray displayName(const QString& name)
{
    const QString line = oneLine(name).trimmed();
    if (!isPlainAscii(line))
        return encodedWords(line);
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (QChar c : line) {
        if (specials.contains(c)) {
            QString quoted = line;
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            return '"' + quoted.toLatin1() + '"';
        }
    }
    return encodedWords(line); // "=?" inside plain text is encoded too
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + CRLF;
    return out;
}

// Text in its canonical form for a text part: every line break CR LF.
QByteArray canonicalText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    bytes.replace("\n", CRLF);
    return bytes;
}

QByteArray rfc5322Date(const QDateTime& when)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    const int absOffset = std::abs(offset);
    return QString::asprintf("%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", days[d.dayOfWeek() - 1], d.day(),
                             months[d.month() - 1], d.year(), t.hour(), t.minute(), t.second(),
                             offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60)
        .toLatin1();
}

QByteArray messageId(const QString& fromAddress)
{
    QString domain = fromAddress.mid(fromAddress.lastIndexOf(QLatin1Char('@')) + 1);
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");
    if (domain.isEmpty() || !std::all_of(domain.begin(), domain.end(), [](QChar c) { return allowed.contains(c); }))
        domain = QStringLiteral("localhost");
    return '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toLatin1() + '>';
}

QByteArray newBoundary(int level)
{
    return "=_qo_" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + '_' + QByteArray::number(level);
}

QByteArray textPart(const char* subtype, const QString& text)
{
    return QByteArrayLiteral("Content-Type: text/") + subtype + "; charset=\"utf-8\"" + CRLF
           + "Content-Transfer-Encoding: base64" + CRLF + CRLF + base64Lines(canonicalText(text));
}

QByteArray attachmentPart(const QString& path, const QByteArray& data)
{
    const QString name = oneLine(QFileInfo(path).fileName());
    QByteArray typeName, dispositionName;
    if (isPlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\'))) {
        typeName = "name=\"" + name.toLatin1() + '"';
        dispositionName = "filename=\"" + name.toLatin1() + '"';
    } else {
        typeName = "name=\"" + encodedWords(name).replace(CRLF + ' ', "") + '"';
        dispositionName = "filename*=utf-8''" + QUrl::toPercentEncoding(name);
    }
    return "Content-Type: application/octet-stream;" + CRLF + ' ' + typeName + CRLF
           + "Content-Transfer-Encoding: base64" + CRLF
           + "Content-Disposition: attachment;" + CRLF + ' ' + dispositionName + CRLF + CRLF + base64Lines(data);
}

// A multipart body: each part after its delimiter, then the closing delimiter.
QByteArray multipart(const QByteArray& boundary, const QList<QByteArray>& parts)
{
    QByteArray out;
    for (const QByteArray& part : parts)
        out += "--" + boundary + CRLF + part;
    return out + "--" + boundary + "--" + CRLF;
}

} // namespace

bool isUsableMailAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>') || c.isSpace())
            return false;
    return true;
}

bool buildMimeMessage(const MailMessage& message, QByteArray& mime, QString& error)
{
    mime.clear();
    if (!isUsableMailAddress(message.fromAddress)) {
        error = QStringLiteral("the sender's address \"%1\" cannot be used").arg(message.fromAddress);
        return false;
    }
    if (!message.replyTo.isEmpty() && !isUsableMailAddress(message.replyTo)) {
        error = QStringLiteral("the reply address \"%1\" cannot be used").arg(message.replyTo);
        return false;
    }
    if (message.recipients.isEmpty()) {
        error = QStringLiteral("the mail has no recipient");
        return false;
    }
    for (const QString& to : message.recipients) {
        if (!isUsableMailAddress(to)) {
            error = QStringLiteral("the recipient's address \"%1\" cannot be used").arg(to);
            return false;
        }
    }

    QList<QByteArray> texts;
    if (message.body.toLower().contains(QLatin1String("<html>"))) {
        texts << textPart("plain", QStringLiteral("HTML MESSAGE")) << textPart("html", message.body);
    } else {
        texts << textPart("plain", message.body);
    }
    const QByteArray mixed = newBoundary(1), related = newBoundary(2), alternative = newBoundary(3);
    const QByteArray alternativePart = "Content-Type: multipart/alternative; charset=\"utf-8\";" + CRLF
                                       + " boundary=\"" + alternative + '"' + CRLF + CRLF
                                       + multipart(alternative, texts);
    const QByteArray relatedPart = "Content-Type: multipart/related; type=\"multipart/alternative\"; charset=\"utf-8\";"
                                   + CRLF + " boundary=\"" + related + '"' + CRLF + CRLF
                                   + multipart(related, {alternativePart});
    QList<QByteArray> parts{relatedPart};
    for (const QString& path : message.attachments) {
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("the attachment %1 cannot be read: %2").arg(path, file.errorString());
            return false;
        }
        parts << attachmentPart(path, file.readAll());
    }

    const QString name = oneLine(message.fromName).trimmed();
    QByteArray from = message.fromAddress.toUtf8();
    if (!name.isEmpty())
        from = displayName(name) + '<' + from + '>';
    QByteArray to;
    for (const QString& address : message.recipients)
        to += (to.isEmpty() ? QByteArray() : ',' + CRLF + ' ') + address.toUtf8();

    mime = "From: " + from + CRLF;
    if (!message.replyTo.isEmpty())
        mime += "Reply-To: " + message.replyTo.toUtf8() + CRLF;
    mime += "To: " + to + CRLF;
    mime += "Subject: " + encodedWords(oneLine(message.subject)) + CRLF;
    mime += "Date: " + rfc5322Date(message.date.isValid() ? message.date : QDateTime::currentDateTime()) + CRLF;
    mime += "Message-ID: " + messageId(message.fromAddress) + CRLF;
    mime += "MIME-Version: 1.0" + CRLF;
    mime += "Content-Type: multipart/mixed;" + CRLF + " boundary=\"" + mixed + '"' + CRLF + CRLF;
    mime += multipart(mixed, parts);
    error.clear();
    return true;
}

} // namespace net
