// The local Firebird server: the client library's generation, the server's folder, its UDF files and
// waiting for it to start.

#include "QoGenelU.h"

#include "HelperQo.h"
#include "IBServices.h"
#include "ProcessRunner.h"
#include "QoGenelFolders.h"
#include "QoMessageBox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The SHA-256 of a file's content; empty for a missing or unreadable file (files here carry no version
// resource, so two copies are the same version when their content is the same).
QByteArray firebirdFileDigest(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

// The services connection to the local server as SYSDBA (not yet active).
void firebirdPrepareService(TIBCustomService& Service, const QString& Host, const QString& Password)
{
    Service.SetServerName(Host);
    Service.SetProtocol(TCP);
    Service.SetLoginPrompt(false);
    Service.Params().Clear();
    Service.Params().Add(QStringLiteral("user_name=sysdba"));
    Service.Params().Add(QStringLiteral("password=") + Password);
}

// Runs a service-control command by its argument list and waits for it, dispatching events meanwhile.
// Its failure is not reported: the check after the copy tells whether the work took effect.
void firebirdRunCommand(const QStringList& Command)
{
    if (Command.isEmpty())
        return;
    QString program = Command.first();
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return;
    os::ProcessRunner runner;
    if (runner.start(program, Command.mid(1)))
        runner.wait();
}

} // namespace

QString TQoGenelCmp::GetFileProductVersion(const QString& FileName)
{
    return TUtils::ExeVersion(FileName, QStringLiteral("ProductVersion"));
}

bool TQoGenelCmp::FirebirdSurumKontrol()
{
    const QString client = db::FirebirdClientVersion();
    static const QRegularExpression number(QStringLiteral(R"((\d+)\.(\d+)\.\d+(?:\.\d+)?)"));
    const QRegularExpressionMatch m = number.match(client);
    const QString version = m.hasMatch() ? m.captured(0) : client;
    if (m.hasMatch() && m.captured(1).toInt() >= 3)
        return true;
    qo::messageBox(QStringLiteral("Uyumsuz firebird sürümü : \r\nKullanılan Sürüm : ") + version +
                       QStringLiteral("\r\nGerekli Sürüm : 3.0.xxxx"),
                   QStringLiteral("Bilgi"), qo::MB_OK);
    const QString notes = qo::ProgramDizini() + QStringLiteral("FIREBIRD2KURULUM.TXT");
    if (QFileInfo::exists(notes))
        ShellExec(notes, QString());
    return false;
}

QString TQoGenelCmp::GetFirebirdPath(const QString& FBPassword)
{
    TIBServerProperties properties;
    firebirdPrepareService(properties, FirebirdServiceHost, FBPassword);
    properties.SetActive(true);
    properties.Fetch();
    QString base = properties.ConfigParams().BaseLocation;
    properties.SetActive(false);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

void TQoGenelCmp::FirebirdUDFKopyala(const QStringList& Files, const QString& FBPassword)
{
    if (Files.isEmpty())
        return;
    const QString fbPath = GetFirebirdPath(FBPassword);
    const QString folder = fbPath + QStringLiteral("UDF/");
    const auto targetOf = [&folder](const QString& File) { return folder + QFileInfo(File).fileName(); };
    const QString first = Files.first();
    const QByteArray wanted = firebirdFileDigest(first);
    const bool existed = QFileInfo::exists(targetOf(first));
    if (firebirdFileDigest(targetOf(first)) != wanted) {
        if (existed) {
            if (MesajYESNO(_(QStringLiteral("Dikkat : Programı kullanmaya devam edebilmeniz için^MFirebird "
                                            "veritabanının kapatılıp yeniden açılması gerekiyor.^MFirebird "
                                            "veritabanına bağlı tüm işlemler kapatılacaktır.")) +
                               QStringLiteral("\r\n") + _(QStringLiteral("Devam etmek istiyor musunuz?")),
                           0, 32) != qo::IDYES)
                Abort();
            firebirdRunCommand(FirebirdStopCommand);
        }
        for (const QString& file : Files) {
            QFile::remove(targetOf(file));
            QFile::copy(file, targetOf(file));
        }
        if (existed)
            firebirdRunCommand(FirebirdStartCommand);
    }
    if (QFileInfo::exists(targetOf(first)) && firebirdFileDigest(targetOf(first)) == wanted)
        return;
    MesajBilgi(_(QStringLiteral("Dikkat : Programın çalışması için gerekli olan \"%1\" dosyası kopyalanamadı "
                                "(güvenlik seviyesi yazılımlarından kaynaklanabilir).^M"))
                       .arg(QFileInfo(first).fileName()) +
                   _(QStringLiteral("Programın çalışmaya devam edebilmesi için aşağıdaki dosyayı belirtilen hedefe "
                                    "kopyalayınız.")) +
                   QStringLiteral("\r\n") + _(QStringLiteral("Kaynak Dosya")) + QStringLiteral(" : ") + first +
                   QStringLiteral("\r\n") + _(QStringLiteral("Hedef Klasör")) + QStringLiteral(" : ") + fbPath +
                   QStringLiteral("UDF"),
               FMesajTipi);
    ShellExec(fbPath + QStringLiteral("UDF"), QString());
    Abort();
}

bool TQoGenelCmp::WaitForFirebird(const QString& FBPassword, int MaxTryNumber, int TryDelayMSec, bool ShowError)
{
    QWidget* form = QApplication::activeWindow();
    FFormFiltreBasla(form, nullptr);
    struct EndWait {
        TQoGenelCmp* Cmp;
        QWidget* Form;
        ~EndWait() { Cmp->FFormFiltreBitir(Form, nullptr); }
    } endWait{this, form};

    TIBServerProperties service;
    firebirdPrepareService(service, FirebirdServiceHost, FBPassword);
    for (int tries = 0; tries < MaxTryNumber;) {
        try {
            service.SetActive(true);
            service.SetActive(false);
            return true;
        } catch (const Exception& e) {
            const QString lower = e.Message().toLower();
            // A server that is starting refuses attachments, or is not listening yet.
            const bool starting = lower.contains(QLatin1String("cannot attach")) ||
                                  lower.contains(QLatin1String("unable to complete network request"));
            if (starting && tries + 1 != MaxTryNumber) {
                ++tries;
                qo::QoDelay(TryDelayMSec);
                continue;
            }
            if (ShowError)
                throw Exception(e.Message());
            return false;
        }
    }
    return false;
}
