#include "BackupJobFixture.h"

#include "Crypto.h"
#include "DigestList.h"
#include "ExecutablePath.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "LocalDatabaseFixture.h"
#include "QoIBQuery.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>
#include <string>

namespace testing_support {

BackupJobFixture::BackupJobFixture() : file(updatedCopy(dir))
{
    pinTurkishFormatSettings();
    // The program folder: the helper programs and the data folder with their private folders live there.
    qo::setExecutablePath(dir.file(QStringLiteral("program/zepralon")));
    QDir().mkpath(source());
    restartModule();
}

void BackupJobFixture::restartModule()
{
    module.reset();
    FConnected = false;
    module = std::make_unique<TD_Genel>();
    module->SetApplicationView(&view);
    module->CurrentTime = [this]() { return now; };
    module->Pause = [this](int Ms) { pauses << Ms; };
}

BackupJobFixture::~BackupJobFixture()
{
    module.reset();
    qo::setExecutablePath(QString());
}

void BackupJobFixture::addJob(const QVariantMap& Values, qint64 Id)
{
    QVariantMap row{{"BLKODU", Id},
                    {"ADI", QStringLiteral("Yedek %1").arg(Id)},
                    {"TIPI", 1},
                    {"OTOMATIK_YEDEK", 1},
                    {"KAYNAK", source()},
                    {"HEDEF", target(1)},
                    {"HEDEF2", QString()},
                    {"HEDEFUZERINEYAZ", 0},
                    {"ALTDIZIN", 1},
                    {"ZIP", 0},
                    {"DOSYALAR", QStringLiteral("*.*")},
                    {"HARIC_DOSYA", QString()},
                    {"CHANGE_KONTROL", 0},
                    {"MANUELYEDEKAL", 0},
                    {"YEDEKSUNUCUBLKODU", 0},
                    {"ZIP_PARCAMB", 0}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    insertRow(file, QStringLiteral("YEDEK"), row);
}

void BackupJobFixture::addFtpServer(qint64 Key, int Port, const QString& User, const QString& Password,
                                    const QVariantMap& Values)
{
    QVariantMap row{{"BLKODU", Key},
                    {"TIP", QStringLiteral("FTP")},
                    {"FTP_SUNUCUADRESI", QStringLiteral("127.0.0.1")},
                    {"FTP_PORT", Port},
                    {"FTP_KULLANICI", User},
                    {"FTP_SIFRE_ENC", EncryptToBase64(Password)},
                    {"FTP_PASIFMOD", 1},
                    {"FTP_KLASORAYNI", 0}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    insertRow(file, QStringLiteral("YEDEKSUNUCU"), row);
}

TDataSet& BackupJobFixture::job(qint64 Id)
{
    if (!FConnected) {
        connectModule(*module, file);
        FConnected = true;
    }
    TQoIBQuery& jobs = *module->YedekKontrol_Q;
    jobs.Close();
    jobs.Open();
    if (!jobs.Locate(QStringLiteral("BLKODU"), Id))
        throw std::runtime_error("no job row " + std::to_string(Id));
    return jobs;
}

void BackupJobFixture::run(qint64 Id)
{
    module->Yedekle(job(Id));
}

QList<BackupJobFixture::HistoryRow> BackupJobFixture::history(qint64 Id)
{
    FirebirdConnection c(file);
    TIBSQL sql;
    sql.SetDatabase(c.database.get());
    sql.SetTransaction(c.transaction.get());
    sql.SQL().SetText(QStringLiteral("SELECT LOGTIPI, MESAJ FROM YEDEKLOG WHERE YEDEKBLKODU=%1 ORDER BY BLKODU").arg(Id));
    QList<HistoryRow> rows;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        rows.push_back({sql.Value(0).toInt(), sql.Value(1).toString()});
    return rows;
}

QVariant BackupJobFixture::jobValue(const QString& Column, qint64 Id)
{
    FirebirdConnection c(file);
    return c.scalar(QStringLiteral("SELECT %1 FROM YEDEK WHERE BLKODU=%2").arg(Column).arg(Id));
}

QStringList BackupJobFixture::queue()
{
    FirebirdConnection c(file);
    TIBSQL sql;
    sql.SetDatabase(c.database.get());
    sql.SetTransaction(c.transaction.get());
    sql.SQL().SetText(
        QStringLiteral("SELECT BACKUPFILENAME, PARSEZIP_ZAMANSTR, BLYEDEKKODU, IPTAL FROM FTPQUEUE ORDER BY BLKODU"));
    QStringList rows;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        const QVariant stamp = sql.Value(1);
        rows << QStringList{sql.Value(0).toString(), stamp.isNull() ? QStringLiteral("<null>") : stamp.toString(),
                            sql.Value(2).toString(), sql.Value(3).toString()}
                    .join(u'|');
    }
    return rows;
}

QList<qint64> BackupJobFixture::waitingUploads()
{
    FirebirdConnection c(file);
    TIBSQL sql;
    sql.SetDatabase(c.database.get());
    sql.SetTransaction(c.transaction.get());
    sql.SQL().SetText(QStringLiteral("SELECT BLKODU FROM FTPQUEUE WHERE IPTAL=0 ORDER BY BLKODU"));
    QList<qint64> keys;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next())
        keys << sql.Value(0).toLongLong();
    return keys;
}

void BackupJobFixture::uploadAndKeepServer(qint64 Id)
{
    job(Id); // the module connected
    module->BeginRunPass();
    for (const qint64 key : waitingUploads())
        module->FtpUpload(key);
    module->FtpDelete(job(Id));
}

QString BackupJobFixture::source(const QString& Name) const
{
    return dir.file(QStringLiteral("kaynak")) + (Name.isEmpty() ? QString() : u'/' + Name);
}

QString BackupJobFixture::target(int Number) const
{
    return dir.file(QStringLiteral("hedef%1").arg(Number));
}

QString BackupJobFixture::runFolder(int Number, const QString& Adi) const
{
    return TD_Genel::RunFolderPath(target(Number), Adi, now);
}

QString BackupJobFixture::put(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    writeBytes(Path, Bytes);
    return Path;
}

QStringList BackupJobFixture::digestListPaths(const QString& Folder)
{
    QStringList paths;
    for (const engine::DigestLine& line : engine::ParseDigestList(readBytes(Folder + QStringLiteral("/SHA256SUMS"))))
        paths << line.Path;
    return paths;
}

bool BackupJobFixture::digestListChecks(const QString& Folder, QString* Output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(Folder);
    p.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("SHA256SUMS")});
    const bool ran = p.waitForFinished(60000);
    if (Output)
        *Output = QString::fromUtf8(p.readAll());
    return ran && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !digestListPaths(Folder).isEmpty();
}

QString BackupJobFixture::digestListProblems(const QString& Root)
{
    const QString root = QDir::cleanPath(Root);
    QStringList problems;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String("SHA256SUMS")) {
            QString said;
            if (!digestListChecks(it.fileInfo().path(), &said))
                problems << path + QStringLiteral(": ") + said.trimmed();
            continue;
        }
        bool named = false;
        for (QString folder = it.fileInfo().path(); !named; folder = QFileInfo(folder).path()) {
            named = digestListPaths(folder).contains(QDir(folder).relativeFilePath(path));
            if (folder.size() <= root.size())
                break;
        }
        if (!named)
            problems << path + QStringLiteral(": no line");
    }
    problems.sort();
    return problems.join(u'\n');
}

QString BackupJobFixture::runProgram(const QString& Program, const QStringList& Arguments, int* ExitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program, Arguments);
    if (!p.waitForFinished(60000)) {
        if (ExitCode)
            *ExitCode = -1;
        return QString();
    }
    if (ExitCode)
        *ExitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

} // namespace testing_support
