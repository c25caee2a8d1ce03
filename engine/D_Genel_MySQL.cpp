// The MySQL job: mysqldump of one database into the run folder, judged by its exit code and its closing line,
// zipped or copied to the second target and queued; and the engine's command runner, which also runs
// Firebird's nbackup.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Genel.h"
#include "JobRow.h"
#include "MySqlDumpNames.h"
#include "ProcessRunner.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::JobNumber;
using engine::JobText;

namespace {

// A program's output: UTF-8 when it is valid UTF-8, else Windows-1254.
QString decodeOutput(const QByteArray& Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(Bytes);
    return utf8.hasError() ? rtl::fromCp1254(Bytes) : text;
}

// The database's default character set and collation as a statement for the database the dump is loaded into
// (named by the loader, never by the dump): "ALTER DATABASE CHARACTER SET x COLLATE y;". Empty when the answer
// is not two plain names.
QString databaseDefaultsStatement(const TD_Genel::TKomutSonucu& Answer)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"));
    const QStringList fields = Answer.Output.trimmed().split(u'\t');
    if (Answer.ExitCode != 0 || fields.size() != 2 || !plain.match(fields[0]).hasMatch() ||
        !plain.match(fields[1]).hasMatch())
        return QString();
    return QStringLiteral("ALTER DATABASE CHARACTER SET %1 COLLATE %2;\n").arg(fields[0], fields[1]);
}

// Writes all of Bytes into Fd at its offset At; 0 or the system's error number.
int writeAllAt(int Fd, const QByteArray& Bytes, off_t At)
{
    for (qsizetype written = 0; written < Bytes.size();) {
        const ssize_t n = ::pwrite(Fd, Bytes.constData() + written, size_t(Bytes.size() - written), At + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        written += n;
    }
    return 0;
}

// Starts the dump file Dump with Head (replacing what stood there); mysqldump's dump is appended after it. The
// system's error number, 0 on success.
int writeDumpHead(const QString& Dump, const QString& Head)
{
    const int fd = ::open(QFile::encodeName(Dump).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAllAt(fd, Head.toUtf8(), 0);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// A finished dump: mysqldump writes "-- Dump completed" as its last line only when the whole database was
// written (a dump cut short by an error lacks it).
bool dumpCompleted(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false;
    const qint64 tail = std::min<qint64>(f.size(), 4096);
    f.seek(f.size() - tail);
    QByteArray end = f.read(tail);
    while (end.endsWith('\n') || end.endsWith('\r'))
        end.chop(1);
    const qsizetype lineStart = end.lastIndexOf('\n') + 1;
    return end.mid(lineStart).startsWith("-- Dump completed");
}

// What a program said, trimmed; its exit code when it said nothing.
QString outputOrExitCode(const TD_Genel::TKomutSonucu& Result)
{
    const QString output = Trim(Result.Output);
    if (!output.isEmpty())
        return output;
    return QStringLiteral("Çıkış kodu: ") + QString::number(Result.ExitCode);
}

// What a failed dump says of itself: the output from mysqldump's "Got error" on, else the whole output,
// else the exit code.
QString dumpFailureText(const TD_Genel::TKomutSonucu& Result)
{
    const qsizetype gotError = Result.Output.indexOf(QLatin1String("Got error"));
    if (gotError >= 0)
        return Result.Output.mid(gotError);
    return outputOrExitCode(Result);
}

// What the user can act on when mysqldump could not write Dump: it says "Got errno <n> on write".
QString dumpWriteReason(const TD_Genel::TKomutSonucu& Result, const QString& Dump)
{
    static const QRegularExpression writeError(QStringLiteral("Got errno (\\d+) on write"));
    const QRegularExpressionMatch match = writeError.match(Result.Output);
    return match.hasMatch() ? engine::WriteFailureReason(Dump, match.captured(1).toInt()) : QString();
}

const QString kNoRight = QStringLiteral("yetki yok.");

bool succeeded(const TD_Genel::TKomutSonucu& Result)
{
    return Result.Started && Result.ExitCode == 0;
}

// Why the client's question failed: "yetki yok." for the server's access-denied errors, else what the client
// said (or its exit code).
QString refusalReason(const TD_Genel::TKomutSonucu& Result)
{
    static const char* const accessDenied[] = {"ERROR 1044 ", "ERROR 1142 ", "ERROR 1227 ", "ERROR 1370 "};
    for (const char* error : accessDenied)
        if (Result.Output.contains(QLatin1String(error)))
            return kNoRight;
    return outputOrExitCode(Result);
}

} // namespace

// --- the command runner ----------------------------------------------------------------------------------

TD_Genel::TKomutSonucu TD_Genel::KomutCalistir(const QString& Program, const QStringList& Arguments,
                                              const QString& WorkDir, const QStringList& Environment,
                                              const QString& OutputFile)
{
    TKomutSonucu result;
    const QString program = Program.contains(u'/') ? Program : QStandardPaths::findExecutable(Program);
    if (program.isEmpty()) {
        result.Output = Program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOENT));
        return result;
    }
    os::ProcessRunner runner;
    os::ProcessOptions options;
    options.workingDirectory = WorkDir;
    options.environment = Environment;
    options.mergeChannels = true;
    options.standardOutputFile = OutputFile;
    if (!runner.start(program, Arguments, options)) {
        result.Output = runner.errorString();
        return result;
    }
    result.Started = true;
    {
        const engine::RunStop::Scope stop(FStop, [&runner] { runner.end(); });
        runner.wait();
    }
    if (runner.outcome() == os::ProcessRunner::Outcome::Finished)
        result.ExitCode = runner.exitCode();
    result.Output = decodeOutput(runner.standardOutput());
    return result;
}

TD_Genel::TDatabaseJobStart TD_Genel::BeginDatabaseJob(const TDataSet& Row)
{
    TDatabaseJobStart job;
    job.T = BeginJobRunNow();
    job.Adi = JobText(Row, "ADI");
    job.Kaynak = Trim(JobText(Row, "KAYNAK"));
    job.Hedef2 = JobText(Row, "HEDEF2");
    job.F1 = RunFolderPath(Trim(JobText(Row, "HEDEF")), job.Adi, job.T);
    job.F2 = job.Hedef2.isEmpty() ? QString() : RunFolderPath(job.Hedef2, job.Adi, job.T);
    return job;
}

// --- the MySQL job -----------------------------------------------------------------------------------------

TD_Genel::TMySqlServer TD_Genel::MySqlServerOf(const QString& DbInstance)
{
    TMySqlServer server;
    server.Host = DbInstance.isEmpty() ? QStringLiteral("127.0.0.1") : DbInstance;
    const qsizetype colon = server.Host.indexOf(u':');
    if (colon >= 0) {
        server.Port = server.Host.mid(colon + 1);
        server.Host = server.Host.left(colon);
    }
    return server;
}

QByteArray TD_Genel::MySqlOptionFileText(const QString& Password)
{
    QString escaped;
    for (const QChar c : Password) {
        switch (c.unicode()) {
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'"': escaped += QLatin1String("\\\""); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return QStringLiteral("[client]\npassword=\"%1\"\n").arg(escaped).toUtf8();
}

QString TD_Genel::MySqlRoutinesSql()
{
    // The account as information_schema names grantees: 'user'@'host' (a user name may hold "@", a host not).
    // A right that comes from a role is not the account's own grant: MySqlDumpExtras counts what the account can
    // actually read besides (a SELECT on mysql.proc that succeeds).
    return QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()), "
        "(SELECT COUNT(ROUTINE_DEFINITION) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()), "
        "(SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES p WHERE p.GRANTEE = a.g AND p.PRIVILEGE_TYPE IN "
        "('SELECT', 'EXECUTE', 'ALTER ROUTINE', 'SHOW CREATE ROUTINE', 'SHOW_ROUTINE')) + "
        "(SELECT COUNT(*) FROM information_schema.SCHEMA_PRIVILEGES p WHERE p.GRANTEE = a.g AND "
        "((DATABASE() LIKE p.TABLE_SCHEMA AND p.PRIVILEGE_TYPE IN ('EXECUTE', 'ALTER ROUTINE', 'SHOW CREATE ROUTINE')) "
        "OR ('mysql' LIKE p.TABLE_SCHEMA AND p.PRIVILEGE_TYPE = 'SELECT'))) + "
        "(SELECT COUNT(*) FROM information_schema.TABLE_PRIVILEGES p WHERE p.GRANTEE = a.g AND "
        "p.TABLE_SCHEMA = 'mysql' AND p.TABLE_NAME = 'proc' AND p.PRIVILEGE_TYPE = 'SELECT') "
        "FROM (SELECT CONCAT('''', LEFT(CURRENT_USER(), CHAR_LENGTH(CURRENT_USER()) - "
        "CHAR_LENGTH(SUBSTRING_INDEX(CURRENT_USER(), '@', -1)) - 1), '''@''', "
        "SUBSTRING_INDEX(CURRENT_USER(), '@', -1), '''') AS g) a");
}

QString TD_Genel::MySqlRoutineBodiesReadSql()
{
    return QStringLiteral("SELECT * FROM mysql.proc LIMIT 0");
}

TD_Genel::TMySqlDumpExtras TD_Genel::MySqlDumpExtras(const TKomutSonucu& Routines, const TKomutSonucu& Events,
                                                     const TKomutSonucu& BodiesRead)
{
    TMySqlDumpExtras extras;
    QString routinesLeftOut, routinesPartly; // the reasons
    const QStringList counts = Trim(Routines.Output).split(u'\t');
    int numbers[3] = {};
    bool numeric = succeeded(Routines) && counts.size() == 3;
    for (qsizetype i = 0; numeric && i < 3; ++i)
        numbers[i] = counts[i].toInt(&numeric);
    const auto [seen, readable, grants] = numbers;
    // Reading the table of every routine's body shows every routine, whether the right is the account's own or
    // comes from a role.
    const int allRoutinesGrants = grants + (succeeded(BodiesRead) ? 1 : 0);
    if (!numeric) {
        routinesLeftOut = refusalReason(Routines);
    } else if (readable < seen) {
        routinesLeftOut = kNoRight; // mysqldump stops at the first routine whose body it may not read
    } else {
        extras.Options << QStringLiteral("--routines");
        // Without a grant that shows every routine, the account sees only the routines it has rights on or
        // defined: others may exist.
        if (allRoutinesGrants == 0 && readable > 0)
            routinesPartly = kNoRight;
        else if (allRoutinesGrants == 0)
            routinesLeftOut = kNoRight;
    }
    const QString eventsLeftOut = succeeded(Events) ? QString() : refusalReason(Events);
    if (succeeded(Events))
        extras.Options << QStringLiteral("--events");

    QStringList sentences;
    const QString notTaken = QStringLiteral(" yedeğe alınamadı: ");
    if (!routinesLeftOut.isEmpty() && routinesLeftOut == eventsLeftOut) {
        sentences << QStringLiteral("Yordamlar ve zamanlanmış olaylar") + notTaken + routinesLeftOut;
    } else {
        if (!routinesLeftOut.isEmpty())
            sentences << QStringLiteral("Yordamlar") + notTaken + routinesLeftOut;
        if (!eventsLeftOut.isEmpty())
            sentences << QStringLiteral("Zamanlanmış olaylar") + notTaken + eventsLeftOut;
    }
    if (!routinesPartly.isEmpty())
        sentences << QStringLiteral("Yordamların bir kısmı yedeğe alınmamış olabilir: ") + routinesPartly;
    extras.Note = sentences.join(u' ');
    return extras;
}

void TD_Genel::MySQLYedekle(const TDataSet& Row)
{
    [[maybe_unused]] const auto [t, adi, kaynak, hedef2, f1, f2] = BeginDatabaseJob(Row);
    const QString dump = f1 + SourceFileName(kaynak) + QStringLiteral(".Sql");

    const QStringList names{QStringLiteral("YEDEKLEMEADI=") + adi, QStringLiteral("KAYNAK=") + kaynak,
                            QStringLiteral("HEDEF=") + f1};
    ProgressBildir(names + QStringList{QStringLiteral("MESAJ="), QStringLiteral("BOYUT=")});
    if (!JobNameUsable(Row) || !HedefDizinKontrol(Row))
        return;
    ProgressBildir(names + QStringList{QStringLiteral("PROGRESSMAX=0"), QStringLiteral("PROGRESS=0")});
    if (!HedefMinumumBoyutKontrol(f1, Row) || (!f2.isEmpty() && !HedefMinumumBoyutKontrol(f2, Row))) {
        RemoveRunFolders(); // an empty run folder would count as a backup
        return;
    }

    // The history says "MySql", the error line "MySQL".
    const auto fail = [&](const QString& Reason) {
        YedekLogEkle(Row, QStringLiteral("MySql yedekleme işleminde problem meydana geldi.") + Reason, 2);
        ProgressBildir({QStringLiteral("HATA=TRUE"),
                        QStringLiteral("HATAMESAJ=MySQL yedekleme işleminde problem meydana geldi.") + Reason});
        RemoveRunFolders();
    };

    // The password reaches mysqldump through an option file only this user can read, deleted on every path.
    QTemporaryFile optionFile(QDir::tempPath() + QStringLiteral("/qo-mysqldump-XXXXXX.cnf"));
    if (!optionFile.open() || optionFile.write(MySqlOptionFileText(engine::JobDatabasePassword(Row))) < 0 ||
        !optionFile.flush()) {
        fail(optionFile.errorString());
        return;
    }
    optionFile.close();
    const TMySqlServer server = MySqlServerOf(JobText(Row, "DBINSTANCE"));
    // The option file must come first: the programs read it only there.
    QStringList connection{QStringLiteral("--defaults-extra-file=") + optionFile.fileName()};
    const QString user = JobText(Row, "DBUSERNAME");
    if (!user.isEmpty())
        connection << QStringLiteral("-u") << user;
    connection << QStringLiteral("-h") << server.Host;
    if (!server.Port.isEmpty())
        connection << QStringLiteral("-P") << server.Port;
    const QString workDir = QCoreApplication::applicationDirPath();

    ProgressBildir({QStringLiteral("MESAJ=MySQL veritabanı yedekleniyor.")});
    // What the account may read of routines and events, asked with the client program of the same
    // connection; the database is named by the client's option, never inside the statements.
    const auto ask = [&, &kaynak = kaynak](const QString& Sql) {
        return KomutCalistir(QStringLiteral("mysql"),
                             connection + QStringList{QStringLiteral("--default-character-set=utf8mb4"),
                                                      QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                                                      QStringLiteral("--database=") + kaynak,
                                                      QStringLiteral("--execute=") + Sql},
                             workDir);
    };
    const TKomutSonucu routines = ask(MySqlRoutinesSql());
    const TKomutSonucu events = ask(QStringLiteral("SHOW EVENTS"));
    const TMySqlDumpExtras extras = MySqlDumpExtras(routines, events, ask(MySqlRoutineBodiesReadSql()));
    const QString defaults = databaseDefaultsStatement(ask(QStringLiteral(
        "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
        "WHERE SCHEMA_NAME = DATABASE()")));

    // The database's defaults come first, before the first CREATE: loaded into a database made with other
    // defaults, the dump then recreates every routine, trigger and event (which take the database's defaults
    // as they are created) with the source's character set and collation. mysqldump's dump follows them.
    NoteRunFile(dump);
    if (const int error = writeDumpHead(dump, defaults); error != 0) {
        optionFile.remove();
        fail(QStringLiteral("Yedek dosyasına yazılamadı.") + engine::WriteFailureReason(dump, error));
        return;
    }
    // "--" ends the options: a database name that begins with "-" stays a database name. InnoDB tables are read
    // in one transaction, never under table locks: a consistent dump that blocks no writer, and a view whose
    // definer is gone cannot stop it.
    const QStringList arguments =
        connection + extras.Options + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--"), kaynak};
    const TKomutSonucu result = KomutCalistir(QStringLiteral("mysqldump"), arguments, workDir, {}, dump);
    optionFile.remove();
    if (result.ExitCode != 0 || !dumpCompleted(dump)) {
        fail(dumpFailureText(result) + dumpWriteReason(result, dump));
        return;
    }
    // The dump names no database: it loads into any.
    if (const int error = engine::UnnameDumpDatabase(dump, kaynak); error != 0) {
        fail(QStringLiteral("Yedek dosyasına yazılamadı.") + engine::WriteFailureReason(dump, error));
        return;
    }
    // A dump that stays unzipped gets its line in the run folder's digest list (an archive gets its own).
    if (JobNumber(Row, "ZIP") != 1)
        if (const QString failed = WriteBackupDigest(dump, f1); !failed.isEmpty()) {
            fail(u' ' + failed);
            return;
        }
    // The backup stands without what the account may not read; the history says what that is.
    if (!extras.Note.isEmpty())
        YedekLogEkle(Row, extras.Note, 1);

    if (JobNumber(Row, "ZIP") == 1) {
        const QString zipName = ChangeFileExt(dump, QStringLiteral(".zip"));
        ZipBackupFiles(Row, zipName, nullptr, t, f2, f1, dump);
        return;
    }
    MarkJobCompleted();
    // Done only once the dump is queued for the server.
    if (FtpQueueEkle(Row, dump, QString())) {
        YedekLogEkle(Row, QStringLiteral("Yedekleme işlemi tamamlandı."), 1);
        ProgressBildir({QStringLiteral("MESAJ=Yedekleme işlemi tamamlandı.")});
    }
    SonYedeklemeZamaniGuncelle(Row);
    CopyToSecondTarget(Row, dump, f2, engine::SecondTargetReport::Announcing);
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=100")});
}
