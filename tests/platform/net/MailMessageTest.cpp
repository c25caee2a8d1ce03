// The MIME text of a mail: the sender's header forms, refused addresses, and header texts that cannot add
// headers. The tree itself is checked by a real server's parser in SmtpClientTest.

#include "MailMessage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

net::MailMessage sampleMessage()
{
    net::MailMessage m;
    m.fromAddress = QStringLiteral("yedek@example.com");
    m.recipients = {QStringLiteral("a@example.com")};
    m.subject = QStringLiteral("Konu");
    m.body = QStringLiteral("Gövde");
    return m;
}

// The header section of a built message, split into lines (folded lines stay apart).
QList<QByteArray> headerLines(const net::MailMessage& m)
{
    QByteArray mime;
    QString error;
    EXPECT_TRUE(net::buildMimeMessage(m, mime, error)) << error.toStdString();
    return mime.left(mime.indexOf("\r\n\r\n")).split('\n');
}

QByteArray header(const net::MailMessage& m, const QByteArray& name)
{
    for (QByteArray line : headerLines(m))
        if (line.startsWith(name + ": "))
            return line.chopped(1); // the CR
    return {};
}

} // namespace

TEST(MailMessage, SenderHeaderPutsTheNameBeforeTheAddressWithoutABlank)
{
    struct Case {
        QString name;
        QByteArray from;
    };
    const Case cases[] = {
        {QStringLiteral("Yedek Şirket"),
         "From: =?utf-8?B?" + QStringLiteral("Yedek Şirket").toUtf8().toBase64() + "?=<yedek@example.com>"},
        {QStringLiteral("Yedek"), "From: Yedek<yedek@example.com>"},
        {QStringLiteral("  Yedek  "), "From: Yedek<yedek@example.com>"},
        {QStringLiteral("Acme, Inc."), "From: \"Acme, Inc.\"<yedek@example.com>"},
        {QStringLiteral("Say \"hi\""), "From: \"Say \\\"hi\\\"\"<yedek@example.com>"},
        {QString(), "From: yedek@example.com"},
        {QStringLiteral("   "), "From: yedek@example.com"},
    };
    for (const Case& c : cases) {
        net::MailMessage m = sampleMessage();
        m.fromName = c.name;
        EXPECT_EQ(header(m, "From"), c.from) << c.name.toStdString();
    }
}

TEST(MailMessage, LineBreaksInHeaderTextsNeverStartAHeader)
{
    net::MailMessage m = sampleMessage();
    m.fromName = QStringLiteral("Evil\r\nBcc: x@example.com");
    m.subject = QStringLiteral("Konu\r\nBcc: y@example.com\nX-Extra: 1");
    for (const QByteArray& line : headerLines(m)) {
        EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("X-Extra")) << line.toStdString();
    }
    EXPECT_EQ(header(m, "Subject"), "Subject: Konu  Bcc: y@example.com X-Extra: 1");
}

TEST(MailMessage, LongTextsAreFoldedIntoEncodedWordsOfLegalLength)
{
    net::MailMessage m = sampleMessage();
    m.subject = QStringLiteral("Yedekleme sırasında hata oluştu: ").repeated(6);
    for (const QByteArray& line : headerLines(m))
        EXPECT_LE(line.size(), 79) << line.toStdString(); // 78 characters and the CR
    QByteArray decoded;
    bool inSubject = false;
    for (QByteArray line : headerLines(m)) {
        line = line.trimmed();
        if (line.startsWith("Subject: ")) {
            inSubject = true;
            line = line.mid(9);
        } else if (!line.startsWith("=?")) {
            inSubject = false;
        }
        if (inSubject) {
            ASSERT_TRUE(line.startsWith("=?utf-8?B?") && line.endsWith("?=")) << line.toStdString();
            EXPECT_LE(line.size(), 75);
            decoded += QByteArray::fromBase64(line.mid(10, line.size() - 12));
        }
    }
    EXPECT_EQ(QString::fromUtf8(decoded), m.subject);
}

TEST(MailMessage, UnusableAddressesAndAMissingRecipientAreRefused)
{
    struct Case {
        const char* what;
        QString from;
        QStringList to;
        QString replyTo;
    };
    const QString good = QStringLiteral("a@example.com");
    const Case cases[] = {
        {"empty sender", QString(), {good}, QString()},
        {"blank in the sender", QStringLiteral("a b@example.com"), {good}, QString()},
        {"command in a recipient", good, {QStringLiteral("b@example.com>\r\nRCPT TO:<c@example.com")}, QString()},
        {"brackets", good, {QStringLiteral("<b@example.com>")}, QString()},
        {"no recipient", good, {}, QString()},
        {"reply address with a line break", good, {good}, QStringLiteral("r@example.com\r\nBcc: x")},
    };
    for (const Case& c : cases) {
        net::MailMessage m = sampleMessage();
        m.fromAddress = c.from;
        m.recipients = c.to;
        m.replyTo = c.replyTo;
        QByteArray mime;
        QString error;
        EXPECT_FALSE(net::buildMimeMessage(m, mime, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(mime.isEmpty()) << c.what;
    }
}
