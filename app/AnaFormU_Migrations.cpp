// The main form's start-up migrations of what older versions wrote: the single FTP server of the settings
// file becomes a server row, and plain passwords move into their ciphered columns.
#include "AnaFormU.h"

#include "Crypto.h"
#include "D_Genel.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Genel.h"
#include "IBServices.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start of the names of the dated copy's work folders in the data folder.
const QString kDatedCopyWork = QStringLiteral(".kopya-");

// The settings store's reading of a Boolean text: "True" (any letter case) or a non-zero number.
bool storedBool(const QVariant& Value)
{
    const QString text = Value.toString().trimmed();
    bool number = false;
    const qint64 n = text.toLongLong(&number);
    return number ? n != 0 : text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

qint64 countOf(const QString& Sql)
{
    return QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr, Sql, 0, true).toLongLong();
}

void logMigration(const QString& Text)
{
    DebugLog(QStringLiteral("Başlangıç dönüşümü : ") + Text);
}

// Moves each non-empty plain value of Column into Column_ENC (ciphered) and empties the plain one, row by row
// over the rows of Table, one committed statement each.
void encryptColumn(TQoIBQuery& Rows, const QString& Table, const QString& Column)
{
    const QString plain = Rows.FieldByName(Column)->AsString();
    if (plain.isEmpty())
        return;
    QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr,
                            QStringLiteral("UPDATE %1 SET %2_ENC=?,%2=NULL WHERE BLKODU=?").arg(Table, Column),
                            {EncryptToBase64(plain), Rows.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt()}, 0,
                            true);
}

void encryptTable(const QString& Table, const QStringList& Columns)
{
    try {
        const std::unique_ptr<TQoIBQuery> rows =
            QoGenel->QueryCreateIB(D_Genel->Yedek_DB, QStringLiteral("SELECT * FROM ") + Table, true);
        for (; !rows->Eof(); rows->Next())
            for (const QString& column : Columns)
                encryptColumn(*rows, Table, column);
    } catch (const std::exception& e) {
        logMigration(Table + QStringLiteral(" şifreleri taşınamadı : ") + ExceptionMessage(e));
    }
}

} // namespace

void TAnaF::MigrateFtpSettings()
{
    if (countOf(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU")) != 0)
        return;
    TQoStorage& settings = *D_Genel->FsAyar;
    const QString server = settings.StoredValue(QStringLiteral("FTPSERVER")).toString();
    if (server.isEmpty())
        return;

    const QString portText = settings.StoredValue(QStringLiteral("FTPPORT")).toString().trimmed();
    bool isNumber = false;
    const int port = portText.toInt(&isNumber);
    if (!isNumber || port < 1 || port > 65535) {
        logMigration(QStringLiteral("FTPPORT \"%1\" geçerli bir port değil, FTP sunucusu taşınmadı.").arg(portText));
        return;
    }
    const QString password = settings.StoredValue(QStringLiteral("FTPPASSWORD")).toString();
    QString cipher;
    try {
        cipher = EncryptToBase64(password);
    } catch (const std::exception& e) {
        logMigration(QStringLiteral("FTP şifresi şifrelenemedi, FTP sunucusu taşınmadı : ") + ExceptionMessage(e));
        return;
    }

    // The plain column stays empty: the password lives on only in its ciphered form.
    QoGenel->SQLCalistirIB3(
        D_Genel->Yedek_Tr,
        QStringLiteral("INSERT INTO YEDEKSUNUCU (BLKODU,SUNUCUTANIMI,TIP,FTP_SUNUCUADRESI,FTP_PORT,FTP_KULLANICI,"
                       "FTP_SIFRE,FTP_SIFRE_ENC,FTP_PASIFMOD,FTP_KLASORAYNI) "
                       "VALUES(GEN_ID(YEDEKSUNUCU_GEN,1),?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("Varsayılan FTP Sunucusu"), QStringLiteral("FTP"), server, port,
         settings.StoredValue(QStringLiteral("FTPUSERNAME")).toString(), QVariant(), cipher,
         storedBool(settings.StoredValue(QStringLiteral("FTPPASSIVE"))) ? 1 : 0,
         storedBool(settings.StoredValue(QStringLiteral("SUNUCUDIZINLOKALTIP"))) ? 1 : 0},
        0, true);
    const QString insertError = TQoGenelCmp::SQLLastError();
    const qint64 key =
        QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("SELECT BLKODU FROM YEDEKSUNUCU"), 0, true)
            .toLongLong();
    if (key <= 0) {
        logMigration(QStringLiteral("FTP sunucusu eklenemedi : ") + insertError);
        return;
    }
    QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("UPDATE YEDEK SET YEDEKSUNUCUBLKODU=? WHERE FTPGONDER=1"),
                            {key}, 0, true);

    // The server now lives in its row: the old keys go, so that the password is no longer kept in ayar.ini
    // and deleting every server later does not bring this one back.
    settings.SetStoredValue(QStringLiteral("FTPSERVER"), QString());
    settings.SetStoredValue(QStringLiteral("FTPPASSWORD"), QString());
    try {
        settings.SaveValues();
    } catch (const std::exception& e) {
        logMigration(settings.FileName() + QStringLiteral(" kaydedilemedi : ") + ExceptionMessage(e));
    }
}

void TAnaF::EncryptPlainPasswords()
{
    const bool jobs =
        countOf(QStringLiteral("SELECT COUNT(*) FROM YEDEK WHERE ZIPPAROLA IS NOT NULL OR DBPASSWORD IS NOT NULL")) > 0;
    const bool servers = countOf(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU WHERE FTP_SIFRE IS NOT NULL")) > 0;
    if (jobs || servers)
        makeDatedDatabaseCopy();
    if (jobs)
        encryptTable(QStringLiteral("YEDEK"), {QStringLiteral("DBPASSWORD"), QStringLiteral("ZIPPAROLA")});
    if (servers)
        encryptTable(QStringLiteral("YEDEKSUNUCU"), {QStringLiteral("FTP_SIFRE")});
}

void TAnaF::makeDatedDatabaseCopy()
{
    // A consistent copy of the open database: a backup through the services, restored under the dated
    // name. Both files are made in a private folder beside the database and the finished copy is renamed
    // into place, so a failure never leaves half a copy or replaces the one of the same day.
    const QString folder = QoGenel->DataDizini();
    const QString source = folder + DatabaseFileName;
    const QString target = folder + DateTimeToQDateTime(D_Genel->CurrentTime()).date().toString(QStringLiteral("yyyyMMdd")) +
                           u'_' + DatabaseFileName;
    try {
        // Mode 0700, removed with its files; what a killed start-up leaves goes at the next start.
        QTemporaryDir work(folder + kDatedCopyWork + QStringLiteral("XXXXXX"));
        if (!work.isValid())
            throw Exception(QStringLiteral("geçici dizin oluşturulamadı : ") + work.errorString());
        const QString backup = work.filePath(QStringLiteral("kopya.fbk"));
        const QString restored = work.filePath(QStringLiteral("kopya.fdb"));
        const QString password = D_Genel->SysdbaPassword();
        const auto login = [&](TIBCustomService& Service) {
            Service.SetLoginPrompt(false);
            Service.Params().Add(QStringLiteral("user_name=SYSDBA"));
            Service.Params().Add(QStringLiteral("password=") + password);
        };
        {
            TIBBackupService service;
            login(service);
            service.SetDatabaseName(source);
            service.BackupFile().Add(backup);
            service.Attach();
            service.ServiceStart();
            service.WaitForEnd();
            service.Detach();
        }
        {
            TIBRestoreService service;
            login(service);
            service.BackupFile().Add(backup);
            service.DatabaseName().Add(restored);
            service.SetOptions(TIBRestoreService::CreateNewDB);
            service.Attach();
            service.ServiceStart();
            service.WaitForEnd();
            service.Detach();
        }
        if (!QFile::setPermissions(restored, QFile::ReadOwner | QFile::WriteOwner))
            throw Exception(QStringLiteral("kopyanın izinleri ayarlanamadı"));
        if (std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(target).constData()) != 0)
            throw Exception(QStringLiteral("kopya yerine taşınamadı : ") + target);
    } catch (const std::exception& e) {
        logMigration(QStringLiteral("veritabanının tarihli kopyası alınamadı : ") + ExceptionMessage(e));
    }
}

void TAnaF::RemoveDatedCopyLeftovers(const QString& DataFolder)
{
    const QStringList names = QDir(DataFolder).entryList({kDatedCopyWork + u'*'},
                                                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = QDir(DataFolder).filePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        std::error_code error;
        if (::lstat(native.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            std::filesystem::remove_all(std::filesystem::path(native.toStdString()), error); // follows no symlink
        else if (::unlink(native.constData()) != 0)
            error = std::error_code(errno, std::generic_category());
        logMigration(error ? path + QStringLiteral(" silinemedi : ") + QString::fromStdString(error.message())
                           : QStringLiteral("yarım kalmış kopya silindi : ") + path);
    }
}
