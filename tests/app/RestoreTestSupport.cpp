#include "RestoreTestSupport.h"

#include "AnaFormU.h"
#include "Buttons.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DigestList.h"
#include "Edits.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "QoFiltreEdit.h"
#include "QoIBQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace testing_support {

AnswerBook::AnswerBook()
{
    FOld = qo::setDialogSeam([this](const qo::DialogRequest& Request) -> std::optional<int> {
        texts << Request.Text;
        return answers.value(Request.Text, qo::IDOK);
    });
}

AnswerBook::~AnswerBook()
{
    qo::setDialogSeam(FOld);
}

QStringList itemsOf(TQoFiltreLangCombo* Combo)
{
    return Combo->Items().ToStringList();
}

QStringList sortedItemsOf(TQoFiltreLangCombo* Combo)
{
    QStringList items = itemsOf(Combo);
    items.sort();
    return items;
}

bool choose(TQoFiltreLangCombo* Combo, const QString& Text)
{
    const int index = int(itemsOf(Combo).indexOf(Text));
    if (index < 0)
        return false;
    Combo->SetItemIndex(index);
    if (Combo->OnChange)
        Combo->OnChange(Combo);
    return true;
}

QStringList cariRows(const QString& Database)
{
    FirebirdConnection c(Database);
    const int count = c.scalar("SELECT COUNT(*) FROM CARI").toInt();
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << c.scalar(QStringLiteral("SELECT FIRST 1 SKIP %1 ID || ':' || AD FROM CARI ORDER BY ID").arg(i)).toString();
    return rows;
}

void makeCariDatabase(const QString& Path, int Rows)
{
    QDir().mkpath(QFileInfo(Path).path());
    createFirebirdDatabase(Path, {"CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(60))"});
    addCariRows(Path, 1, Rows);
}

void addCariRows(const QString& Path, int First, int Last)
{
    FirebirdConnection c(Path);
    for (int i = First; i <= Last; ++i)
        c.exec(QStringLiteral("INSERT INTO CARI VALUES (%1, 'Şirket çğışöü %1')").arg(i));
}

QByteArray shownMessages(const QStringList& Texts)
{
    QByteArray written;
    for (const QString& text : Texts)
        written += text.toUtf8() + '\x1e';
    return written;
}

QStringList shownMessages(const QByteArray& Written)
{
    QStringList texts = QString::fromUtf8(Written).split(QChar(0x1e));
    texts.removeLast(); // after the last separator
    return texts;
}

QString unprovenNotice(const QStringList& Files)
{
    return QStringLiteral("Yedeğin yanında SHA256SUMS dosyası yok; yedeğin eksiksiz ve değişmemiş olduğu kanıtlanamadı. [%1]")
        .arg(Files.join(QStringLiteral(", ")));
}

QString mismatchRefusal(const QString& File)
{
    return QStringLiteral("Yedek dosyası SHA256SUMS dosyasındaki özetine uymuyor (bozulmuş ya da değiştirilmiş), geri "
                          "yükleme yapılmadı. [%1]")
        .arg(File);
}

QString unlistedRefusal(const QString& File)
{
    return QStringLiteral("Yedek dosyası, yedeklemenin yanına yazdığı SHA256SUMS dosyasında geçmiyor, geri yükleme "
                          "yapılmadı. [%1]")
        .arg(File);
}

void writeDigestList(const QString& Folder, const QStringList& Paths)
{
    for (const QString& path : Paths) {
        const engine::FileDigest digest = engine::Sha256OfFile(Folder + u'/' + path);
        ASSERT_EQ(digest.Error, 0) << path.toStdString();
        ASSERT_EQ(engine::PutDigestLine(Folder, path, digest.Hex), 0) << path.toStdString();
    }
}

void restoreInto(TRestoreToolForm& Form, const QString& Folder, const QString& Name)
{
    Form.DirectoryEditHedef->SetText(Folder);
    Form.EditHedefAdi->SetText(Name);
    Form.ButtonGeriYukle->click();
}

QStringList restoreAnsweringYes(TRestoreToolForm& Form, const QString& Folder, const QString& Name)
{
    AnswerBook book;
    book.answers[QStringLiteral("Geri yükleme yapılsın mı?")] = qo::IDYES;
    book.answers[QStringLiteral("Hedef dosya mevcut silinsin mi?")] = qo::IDYES;
    restoreInto(Form, Folder, Name);
    return book.texts;
}

void expectUnreplaceableTargetsRefused(TRestoreToolForm& Form, const QString& Folder, const QString& Real)
{
    QDir().mkpath(Real + QStringLiteral("/klasor.fdb"));
    QDir().mkpath(Folder + QStringLiteral("/dizin.fdb"));
    ASSERT_TRUE(QFile::link(Real + QStringLiteral("/klasor.fdb"), Folder + QStringLiteral("/klasorbag.fdb")));
    const struct {
        const char* name;
        QString refusal;
    } refused[] = {
        {"kayip", QStringLiteral("Hedef dosya bir bağlantı ve gösterdiği dosya yok, geri yükleme yapılmadı. [%1/kayip.fdb -> "
                                 "%2/yok.fdb]")
                      .arg(Folder, Real)},
        {"klasorbag", QStringLiteral("Hedef dosya bir klasörü gösteren bir bağlantı, geri yükleme yapılmadı. [%1/klasorbag.fdb "
                                     "-> %2/klasor.fdb]")
                          .arg(Folder, Real)},
        {"dizin", QStringLiteral("Hedef dosya bir klasör, geri yükleme yapılmadı. [%1/dizin.fdb]").arg(Folder)},
    };
    for (const auto& r : refused) {
        const QStringList texts = restoreAnsweringYes(Form, Folder, QString::fromUtf8(r.name));
        EXPECT_EQ(texts, QStringList{r.refusal}) << r.name;
    }
}

HeldByIsql::HeldByIsql(const QString& Database, const QString& Account, const QString& LockFolder)
{
    FIsql.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList isql{QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                           Database};
    if (Account.isEmpty()) {
        FIsql.start(isql.first(), isql.mid(1));
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), LockFolder);
        FIsql.setProcessEnvironment(environment);
        FIsql.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + Account, QStringLiteral("--regid=") + Account,
                                                           QStringLiteral("--clear-groups")} +
                                                   isql);
    }
    if (!FIsql.waitForStarted(10000))
        return;
    // isql-fb keeps its output until it ends when it writes into a pipe: its open files tell it attached.
    const QString file = QFileInfo(Database).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(FIsql.processId());
    FAttached = processEventsUntil(
        [&] {
            if (FIsql.state() != QProcess::Running)
                return true;
            for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd.symLinkTarget() == file)
                    return true;
            return false;
        },
        20000) &&
                FIsql.state() == QProcess::Running;
}

HeldByIsql::~HeldByIsql()
{
    if (FIsql.state() == QProcess::NotRunning)
        return;
    FIsql.write("QUIT;\n");
    FIsql.closeWriteChannel();
    if (!FIsql.waitForFinished(10000)) {
        FIsql.kill();
        FIsql.waitForFinished(5000);
    }
}

RestoreToolTest::RestoreToolTest()
{
    f.prepareEngine = [clock = clock](TD_Genel& Module) {
        Module.CurrentTime = [clock] { return clock->load(); };
        Module.Pause = [](int) {};
    };
}

void RestoreToolTest::SetUp()
{
    f.copyDatabase();
}

QVariantMap firebirdJobRow(qint64 Id, const QString& Adi, const QString& Kaynak, const QString& Hedef,
                           const QVariantMap& Values)
{
    QVariantMap row{{"BLKODU", Id},
                    {"ADI", Adi},
                    {"TIPI", 2},
                    {"OTOMATIK_YEDEK", 0},
                    {"KAYNAK", Kaynak},
                    {"HEDEF", Hedef},
                    {"HEDEFUZERINEYAZ", 0},
                    {"ZIP", 0},
                    {"NBACKUP", 0},
                    {"MANUELYEDEKAL", 0},
                    {"YEDEKLEME_ARALIK", 2},
                    {"PERYOT", 1},
                    {"YEDEKLEME_SAATI", QTime(0, 0)},
                    {"DBUSERNAME", "SYSDBA"},
                    {"DBPASSWORD_ENC", EncryptToBase64("masterkey")}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

void RestoreToolTest::addFirebirdJob(qint64 Id, const QString& Adi, const QString& Kaynak, const QString& Hedef,
                                     const QVariantMap& Values)
{
    f.insertRow(QStringLiteral("YEDEK"), firebirdJobRow(Id, Adi, Kaynak, Hedef, Values));
}

void RestoreToolTest::startProgram()
{
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());
}

bool RestoreToolTest::runJob(qint64 Id, TDateTime At)
{
    const auto completions = [&] {
        auto c = f.connect();
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKLOG WHERE YEDEKBLKODU=%1 AND "
                                        "MESAJ='Yedekleme işlemi tamamlandı.'")
                             .arg(Id))
            .toInt();
    };
    const int before = completions();
    clock->store(At);
    {
        auto c = f.connect();
        c->exec(QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=%1").arg(Id));
    }
    AnaF->StartManualRun();
    return processEventsUntil(
        [&] {
            return D_Genel->RunState() == TD_Genel::TRunState::Idle && !D_Genel->ManuelYedekleme &&
                   completions() > before;
        },
        60000);
}

std::unique_ptr<TQoIBQuery> RestoreToolTest::jobDataset(qint64 Id)
{
    auto jobs = QoGenel->QueryCreateIB(D_Genel->Yedek_DB, QStringLiteral("SELECT * FROM YEDEK ORDER BY BLKODU"), false);
    EXPECT_TRUE(jobs->Locate(QStringLiteral("BLKODU"), Id));
    return jobs;
}

} // namespace testing_support
