// Error notifications of automatic runs: messenger command files, SMS and mail, at most one per period.
//
// The settings come from FsAyar (ayar.ini), or for the settings editor's tests from a snapshot of it. The
// throttle's time is stored only when at least one channel delivered (messenger: the command file was
// written; SMS: the job file was written; mail: the server accepted it): a notification whose channels all
// failed or were skipped is sent again at the next error.

#include "D_Genel.h"

#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "Genel.h"
#include "MailPassword.h"
#include "ProcessRunner.h"
#include "QoGenelFolders.h"
#include "QoGenelTranslate.h"
#include "QoStorage.h"
#include "SmtpClient.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSubject = QStringLiteral("ZEPRALON YEDEKLEME");
const QString kLastNotificationKey = QStringLiteral("BILDIRIM_SON_HATA_TARIHI");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMessengerFiles = 20;
constexpr int kSmsJobsPerSecond = 1000; // job files of one second before a send gives up

QString setting(TQoStorage& Store, const char* Name)
{
    return Store.StoredValue(QString::fromLatin1(Name)).toString();
}

// A Boolean setting: "True" (any case) or a number other than 0.
bool settingFlag(TQoStorage& Store, const char* Name)
{
    return Store.StoredValue(QString::fromLatin1(Name)).toBool();
}

// Whether the period allows a notification at Now: units 0, 1 and 2 count whole minutes, hours and days of
// the absolute span since the last one; no last one always allows; any other unit, or one that is no
// number, never does.
bool throttleAllows(TQoStorage& Store, TDateTime Now)
{
    int unit = 0;
    if (!TryStrToInt(setting(Store, "BILDIRIM_AZAMI_SURE_TYPE").trimmed(), unit) || unit < 0 || unit > 2)
        return false;
    TDateTime last = 0;
    if (!TryStrToDateTime(setting(Store, "BILDIRIM_SON_HATA_TARIHI").trimmed(), last) || last == 0)
        return true;
    int period = 0;
    if (!TryStrToInt(setting(Store, "BILDIRIM_AZAMI_SURE").trimmed(), period))
        return false;
    const qint64 elapsed = unit == 0 ? MinutesBetween(Now, last) : unit == 1 ? HoursBetween(Now, last) : DaysBetween(Now, last);
    return elapsed >= period;
}

// Writes Bytes into a new file Name; false when a file of that name exists already (it is left alone).
// Raises EInOutError when the file cannot be created or written otherwise.
bool writeNewFile(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(Name))
            return false;
        throw EInOutError(QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(Name, file.errorString()));
    }
    if (file.write(Bytes) != Bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        file.remove();
        throw EInOutError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(Name, reason));
    }
    return true;
}

// Each of the lines followed by CR LF, in Windows-1254.
QByteArray ansiLines(const QStringList& Lines)
{
    QString text;
    for (const QString& line : Lines)
        text += line + kCrLf;
    return rtl::toCp1254(text);
}

QStringList recipientsOf(const QString& List)
{
    QStringList result;
    for (const QString& address : List.split(QRegularExpression(QStringLiteral("[;,]")))) {
        if (!address.trimmed().isEmpty())
            result << address.trimmed();
    }
    return result;
}

} // namespace

void TD_Genel::HataBildirimGonder(const QString& Mesaj)
{
    try {
        const TDateTime now = CurrentTime();
        if (!throttleAllows(*FsAyar, now))
            return;
        bool delivered = PrlnBildirimGonder(Mesaj);
        QString error;
        delivered = SmsBildirimGonder(Mesaj, error) || delivered;
        if (!error.isEmpty())
            DebugLog(QStringLiteral("HataBildirimGonder SMS : ") + error);
        error.clear();
        delivered = MailBildirimGonder(kSubject, Mesaj, error) || delivered;
        if (!error.isEmpty())
            DebugLog(QStringLiteral("HataBildirimGonder Mail : ") + error);
        if (!delivered)
            return;
        FsAyar->SetStoredValue(kLastNotificationKey, DateTimeToStr(now));
        engine::EncipherMailPassword(*FsAyar);
        FsAyar->SaveValues();
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("HataBildirimGonder : ") + ExceptionMessage(e));
    }
}

bool TD_Genel::PrlnBildirimGonder(TQoStorage& Ayar, const QString& Mesaj)
{
    const QString folder = setting(Ayar, "PRLNDIR");
    const QString users = setting(Ayar, "PRLNUSERS");
    if (folder.isEmpty() || users.isEmpty())
        return false;
    const QString dir = IncludeTrailingPathDelimiter(folder);
    if (!QFileInfo(dir).isDir())
        return false;
    const QByteArray bytes = ansiLines({QStringLiteral("KOMUT=MESAJ"), QStringLiteral("USERNAME=") + users,
                                        QStringLiteral("MESAJ=ZEPRALON Yedekleme Uyarısı : ") + Mesaj});
    try {
        for (int n = 1; n <= kMessengerFiles; ++n) {
            if (writeNewFile(dir + QStringLiteral("command_%1.txt").arg(n), bytes))
                return true;
        }
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("PrlnBildirimGonder : ") + ExceptionMessage(e));
    }
    return false; // all twenty are still waiting: the message is dropped
}

QString TD_Genel::NotificationError(const QString& Reason) const
{
    return qo::Translate(QStringLiteral("Hata")) + QStringLiteral(" : ") +
           FormatDateTime(QStringLiteral("dd.mm.yyyy:hh:nn "), CurrentTime()) + Reason;
}

bool TD_Genel::SmsBildirimGonder(TQoStorage& Ayar, const QString& AMesaj, QString& AHata)
{
    const QString phones = setting(Ayar, "SMS_TELEFON_LIST");
    if (phones.trimmed().isEmpty())
        return false;
    AHata.clear();
    bool written = false;
    try {
        const QString folder = qo::ProgramDizini() + QStringLiteral("SMS/");
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("Klasör oluşturulamadı: ") + folder);
        QStringList lines{QString(AMesaj).replace(kCrLf, QStringLiteral("^M"))};
        for (const QString& phone : phones.split(u',')) {
            if (!phone.trimmed().isEmpty())
                lines << phone.trimmed() + u'|' + phone.trimmed() + u'|';
        }
        // Every send has a job file of its own, created exclusively: a job of the same second that the sender
        // has not taken yet stays, and the next one gets the second's name with a counter.
        const QString stamp = FormatDateTime(QStringLiteral("yyyymmddhhnnss"), CurrentTime());
        const QByteArray bytes = ansiLines(lines);
        QString name = stamp + QStringLiteral(".txt");
        for (int n = 2; !writeNewFile(folder + name, bytes); ++n) {
            if (n > kSmsJobsPerSecond)
                throw EInOutError(QStringLiteral("Dosya oluşturulamadı: ") + folder + name);
            name = stamp + u'_' + QString::number(n) + QStringLiteral(".txt");
        }
        written = true;

        const QString sender = qo::ProgramDizini() + QStringLiteral("kaltrevo");
        if (!QFileInfo(sender).isFile())
            return true; // the job waits for a later start of the sender
        QFile ok(folder + QStringLiteral("smsok.txt"));
        if (ok.exists() && !ok.remove())
            throw EInOutError(QStringLiteral("Dosya silinemedi: %1 (%2)").arg(ok.fileName(), ok.errorString()));
        os::ProcessRunner runner;
        if (!runner.start(sender, {QStringLiteral("TOPLUSMS_SILENT"), name}))
            throw EOSError(QStringLiteral("SMS gönderici programı başlatılamadı: ") + runner.errorString());
        const engine::RunStop::Scope abort(FStop, [&runner] { runner.end(); });
        switch (runner.wait(SmsSenderTimeout)) {
        case os::ProcessRunner::Outcome::TimedOut:
            throw EOSError(QStringLiteral("SMS gönderici programı %1 saniyede bitmedi, durduruldu.")
                               .arg(FloatToStr(SmsSenderTimeout / 1000.0)));
        case os::ProcessRunner::Outcome::Ended:
            throw EOSError(QStringLiteral("SMS gönderici programı durduruldu."));
        default:
            break;
        }
    } catch (const std::exception& e) {
        AHata = NotificationError(ExceptionMessage(e));
    }
    return written;
}

bool TD_Genel::MailBildirimGonder(TQoStorage& Ayar, const QString& ASubject, const QString& ABody, QString& AHata,
                                  const QStringList& AAttachments)
{
    if (!settingFlag(Ayar, "MAIL_OTOMATIK_BILDIRIM"))
        return false;
    AHata.clear();
    try {
        net::MailMessage message;
        message.fromAddress = setting(Ayar, "MAIL_ADRESI").trimmed();
        message.fromName = setting(Ayar, "MAIL_GORUNTU_ADI");
        message.replyTo = message.fromAddress;
        message.recipients = recipientsOf(setting(Ayar, "MAIL_POSTA_LIST"));
        message.subject = ASubject;
        message.body = ABody;
        message.attachments = AAttachments;

        net::SmtpServer server;
        server.host = setting(Ayar, "MAIL_SUNUCUSU").trimmed();
        server.port = StrToIntDef(setting(Ayar, "MAIL_PORT").trimmed(), 0);
        server.userName = setting(Ayar, "MAIL_KULLANICI_ADI");
        server.password = engine::MailPassword(Ayar);
        server.security = net::smtpSecurityFor(settingFlag(Ayar, "MAIL_SSL_KULLAN"), server.port);
        server.tls.caFile = TlsCaBundle();

        const net::TransferResult result = net::sendMail(server, message);
        if (result.ok)
            return true;
        if (result.tlsFailure)
            DebugLog(QStringLiteral("MailBildirimGonder TLS : ") + result.errorText);
        AHata = NotificationError(result.errorText);
    } catch (const std::exception& e) {
        AHata = NotificationError(ExceptionMessage(e));
    }
    return false;
}
