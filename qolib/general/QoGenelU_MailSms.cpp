// Mail and SMS of the general component: one mail over SMTP, one SMS through the outside SMS sender, the SMS
// editor's length caption and mail/SMS templates filled from datasets.

#include "QoGenelChecks.h"
#include "QoGenelFolders.h"
#include "QoGenelU.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Field.h"
#include "HttpClient.h"
#include "ProcessRunner.h"
#include "SmtpClient.h"
#include "SysUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

// The sender program, its request argument and its rounds: after the first wait, rounds of a shorter wait
// while it runs; after that many rounds its process group is ended.
const QString kSmsProgram = QStringLiteral("kaltrevo");
constexpr int kSmsFirstWaitMs = 2000;
constexpr int kSmsRoundWaitMs = 500;
constexpr int kSmsRounds = 20;

// Alici split at "," and ";", trimmed, empty items dropped.
QStringList mailRecipients(const QString& Alici)
{
    QStringList recipients;
    for (const QString& item : Alici.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!item.trimmed().isEmpty())
            recipients << item.trimmed();
    return recipients;
}

// Writes the request file exclusively (a file of that name is never overwritten): CR LF lines in Windows-1254.
bool writeSmsRequest(const QString& FileName, const QString& Message, const QString& Recipient)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QString text = Message + QStringLiteral("\r\n") + Recipient + u'|' + Recipient + QStringLiteral("|\r\n");
    const QByteArray bytes = rtl::toCp1254(text);
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

QString TQoGenelCmp::OtmMailGonder(const QString& MailSunucu, const QString& GoruntuAdi, const QString& MailAdresi,
                                   const QString& KullaniciAdi, const QString& KullaniciPwd, const QString& Alici,
                                   const QString& Konu, const QString& Mesaj, int Port, bool SSL,
                                   const QStringList& AAttachments) const
{
    net::SmtpServer server;
    server.host = MailSunucu;
    server.port = Port;
    server.userName = KullaniciAdi;
    server.password = KullaniciPwd;
    server.security = net::smtpSecurityFor(SSL, Port);
    server.tls.caFile = net::defaultCaFile(); // the program's CA file besides the system's store

    net::MailMessage message;
    message.fromAddress = MailAdresi.trimmed();
    message.fromName = GoruntuAdi.trimmed().isEmpty() ? QString() : GoruntuAdi;
    message.replyTo = MailAdresi.trimmed();
    message.recipients = mailRecipients(Alici);
    message.subject = Konu;
    message.body = Mesaj;
    message.attachments = AAttachments;

    const net::TransferResult result = net::sendMail(server, message);
    if (result.ok)
        return {};
    return _(QStringLiteral("Hata")) + QStringLiteral(" : ") +
           FormatDateTime(QStringLiteral("dd.mm.yyyy:hh:nn "), Now()) + result.errorText;
}

QString TQoGenelCmp::OtomatikSMSGonder(const QString& SMSAppFolder, const QString& Alici, const QString& Mesaj)
{
    if (CepTelKontrol(Alici).contains(u'?'))
        return _(QStringLiteral("Cep telefonu numarası girilmemiş veya hatalı")) + QStringLiteral(" - ") + Alici;
    QString text = Mesaj;
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    text = qo::CepTelHarfDuzelt(text);

    const QString appFolder = IncludeTrailingPathDelimiter(SMSAppFolder);
    const QString smsFolder = appFolder + QStringLiteral("SMS/");
    const QString okFile = smsFolder + QStringLiteral("smsok.txt");
    const QString errorFile = smsFolder + QStringLiteral("smserror.txt");
    const QString notSent = _(QStringLiteral("Mesaj gönderilemedi."));
    ForceDirectories(smsFolder);
    const QString requestName = FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), Now()) + QStringLiteral(".txt");
    if (!writeSmsRequest(smsFolder + requestName, text, Alici))
        return notSent;
    DeleteFile(okFile);
    DeleteFile(errorFile);
    const QString program = appFolder + kSmsProgram;
    if (!FileExists(program))
        return _(QStringLiteral("Kaltrevo.exe programı bulunamadı. Bu programı Cd nizdeki QO_ARAC klasöründen veya "
                                "internet sitemizden edinebilirsiniz."));

    const auto wait = [this](int ms) {
        if (SmsWait)
            SmsWait(ms);
        else
            QThread::msleep(ms);
    };
    // The sender runs and is collected on a thread of its own, so this thread can watch it without collecting it.
    os::ProcessRunner runner;
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        if (runner.start(program, {QStringLiteral("TOPLUSMS_SILENT"), requestName}))
            runner.wait();
        finished = true;
    });
    wait(kSmsFirstWaitMs);
    for (int round = 0; !finished; ++round) {
        if (round >= kSmsRounds) {
            runner.end(); // this call's own sender only, with its children
            break;
        }
        wait(kSmsRoundWaitMs);
    }
    watcher.join();

    QString result;
    if (FileExists(okFile)) {
        result.clear();
    } else if (FileExists(errorFile)) {
        TStringList lines;
        lines.LoadFromFile(errorFile);
        result = lines.Values(QStringLiteral("DESCRIPTION"));
    } else {
        result = notSent;
    }
    DeleteFile(okFile);
    DeleteFile(errorFile);
    return result;
}

bool TQoGenelCmp::UzunSmsAktif() const
{
    const QString settings = ProgramDizini() + QStringLiteral("smsayar.txt");
    if (!FileExists(settings))
        return false;
    TStringList lines;
    lines.LoadFromFile(settings);
    return lines.Values(QStringLiteral("KARAKTERSAYISISERBEST")) == QLatin1String("True");
}

QString TQoGenelCmp::SmsMemoLabelCaption(const QString& SmsMesaji, bool IzinLinkiGonder) const
{
    const qsizetype n = SmsMesaji.length() + (IzinLinkiGonder ? 66 : 0);
    if (UzunSmsAktif())
        return QString::number(n) + u' ' + _(QStringLiteral("karakter")) + u' ' + QString::number((n + 159) / 160) +
               u' ' + _(QStringLiteral("SMS"));
    return QString::number(160 - n) + QStringLiteral("/160");
}

QString TQoGenelCmp::MakeMailSMSSablon(const QString& ASablon, const QStringList& TableNames,
                                       const QList<TDataSet*>& DataSets, bool RaiseError, QChar StartChar,
                                       QChar EndChar) const
{
    if (StartChar == EndChar)
        throw EInvalidArgument(QStringLiteral("The start and end characters of a template reference must differ"));
    // One pass from left to right: a value put in is never scanned again.
    QString result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype start = ASablon.indexOf(StartChar, pos);
        if (start < 0) {
            result += ASablon.mid(pos);
            return result;
        }
        result += ASablon.mid(pos, start - pos);
        const qsizetype end = ASablon.indexOf(EndChar, start + 1);
        if (end < 0) {
            pos = start + 1; // a start character without an end character is dropped
            continue;
        }
        pos = end + 1;
        const QString reference = ASablon.mid(start + 1, end - start - 1);
        const qsizetype dot = reference.indexOf(u'.');
        const QString table = dot < 0 ? QString() : reference.left(dot);
        const QString fieldName = dot < 0 ? reference : reference.mid(dot + 1);
        TDataSet* dataSet = nullptr;
        for (qsizetype i = 0; i < TableNames.size() && i < DataSets.size(); ++i)
            if (TableNames.at(i).compare(table, Qt::CaseInsensitive) == 0) {
                dataSet = DataSets.at(i);
                break;
            }
        if (!dataSet) {
            if (RaiseError)
                throw Exception(_(QStringLiteral("Tanımlanamayan Tablo Adı : ")) + QStringLiteral("\r\n") + table);
            continue;
        }
        const TField* field = dataSet->FindField(fieldName);
        if (!field && RaiseError)
            throw Exception(_(QStringLiteral("Tanımlanamayan Alan Adı : ")) + QStringLiteral("\r\n") + fieldName);
        if (field)
            result += field->DisplayText();
    }
}
