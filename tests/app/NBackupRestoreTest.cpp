// The restore of incremental chains: the job editor's command on an nbackup job, the folder lists of the
// chain the engine wrote, the restore by the real nbackup, its failures, and the SQL Server chain through a
// fake SQL Server gateway.

#include "RestoreTestSupport.h"

#include "AnaFormU.h"
#include "Buttons.h"
#include "D_Genel.h"
#include "Edits.h"
#include "FakeSqlServerGateway.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "Forms.h"
#include "K_NBackupRestoreU.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoFiltreEdit.h"
#include "QoIBQuery.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QtEndian>

using namespace testing_support;

namespace {

const QString kNbackupRestoreAsk = QStringLiteral("Geri yükleme yapılsın mı?");
const QString kNbackupRestoreReplace = QStringLiteral("Hedef dosya mevcut silinsin mi?");
const QString kNbackupRestoreDone = QStringLiteral("Geri yükleme tamamlandı");
const QString kNbackupRestoreFailed = QStringLiteral("Geri yükleme işleminde hata oluştu");
const QString kNbackupRestoreMissing = QStringLiteral("Eksik/Geçersiz bilgi girişi : ");
const QString kNotWhole = QStringLiteral("Geri yüklenen veritabanı doğrulanamadı:");

// Copies the folder From with everything below it to To.
void copyTree(const QString& From, const QString& To)
{
    QDirIterator it(From, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QDir().mkpath(To);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = To + "/" + QDir(From).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(copy);
        else
            QFile::copy(path, copy);
    }
}

// Chooses the folders and the file of a point; false when a level did not offer its item.
bool choosePoint(TK_NBackupRestore& Form, const QStringList& Point)
{
    TQoFiltreLangCombo* levels[] = {Form.ComboYil, Form.ComboAy, Form.ComboGun, Form.ComboSaat, Form.ComboSaatDosya};
    TQoFiltreLangCombo** level = levels;
    for (const QString& item : Point) {
        if (*level == Form.ComboSaat && Form.ComboSaat->isHidden())
            ++level;
        if (!choose(*level++, item))
            return false;
    }
    return true;
}

// Makes the first record of the system table RDB$RELATIONS unreadable in a database file or a level-0 nbackup
// file (the database's pages as they are): its data, run-length coded after the record's 13-byte header, then
// unpacks far past the record's length. The pages and the record's place stay sound.
void damageFirstRelationsRecord(const QString& File)
{
    QByteArray bytes = readBytes(File);
    ASSERT_GT(bytes.size(), 1024);
    const int pageSize = qFromLittleEndian<quint16>(bytes.constData() + 16); // the header page's page size
    ASSERT_GE(pageSize, 1024);
    for (qsizetype page = 0; page + pageSize <= bytes.size(); page += pageSize) {
        const char* p = bytes.constData() + page;
        // a data page (type 5), the first one (sequence 0) of relation 6
        if (p[0] != 5 || qFromLittleEndian<quint32>(p + 16) != 0 || qFromLittleEndian<quint16>(p + 20) != 6)
            continue;
        const quint16 offset = qFromLittleEndian<quint16>(p + 24), length = qFromLittleEndian<quint16>(p + 26);
        ASSERT_LE(page + offset + length, page + pageSize);
        for (int i = 13; i + 1 < length; i += 2) {
            bytes[page + offset + i] = char(0x80); // the next byte 128 times
            bytes[page + offset + i + 1] = 'A';
        }
        writeBytes(File, bytes);
        return;
    }
    FAIL() << "no data page of RDB$RELATIONS in " << File.toStdString();
}

class ChainRestore : public RestoreToolTest {
protected:
    void SetUp() override
    {
        RestoreToolTest::SetUp();
        db = root.file("veri/ERP.fdb");
        makeCariDatabase(db, 3);
        hedef = root.file("hedef");
        QDir().mkpath(hedef);
        startProgram();
        addFirebirdJob(1, "Zincir", db, hedef, {{"NBACKUP", 1}});
        year = hedef + "/Zincir_2024";
        geri = root.file("geri");
        QDir().mkpath(geri);
    }

    // The chain's first run: its month, day and run files.
    void backUp()
    {
        ASSERT_TRUE(runJob(1, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));
        ASSERT_TRUE(QFileInfo(year + "/ERP_2024/03/05/14/ERP_20240305_140509.nbk").isFile());
    }

    std::unique_ptr<TK_NBackupRestore> tool(const QString& Root, const QString& Type = "2")
    {
        return showTool<TK_NBackupRestore>(Root, Type);
    }

    // Runs job Id at the moment At and notes the rows its point must give back.
    void backUpAt(qint64 Id, TDateTime At)
    {
        ASSERT_TRUE(runJob(Id, At));
        QMap<QString, QString>& points = Id == 1 ? expected : expected2;
        points[FormatDateTime("yyyymmdd_hhnnss", At)] = QString::number(cariRows(db).size());
    }

    // Restores the point of every level-2 file below the year folder Year with the tool, each into a file of
    // its own: the run's stamp -> the rows of the restored database, or the tool's messages when it failed.
    QMap<QString, QString> restoreEveryPoint(const QString& Year)
    {
        QMap<QString, QString> points;
        QDirIterator it(Year, {"*.nbk"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QStringList parts = QDir(Year).relativeFilePath(file).split('/');
            if (parts.size() != 5) // base/month/day/hour/file: a level-2 file
                continue;
            const QString stamp = parts[4].section('_', 1).chopped(4);
            auto form = tool(Year);
            if (!choosePoint(*form, {parts[0], parts[1], parts[2], parts[3], TK_NBackupRestore::ZamanKismi(parts[4])})) {
                points[stamp] = "not offered";
                continue;
            }
            RecordingOpener opener;
            AnswerBook book;
            book.answers[kNbackupRestoreAsk] = qo::IDYES;
            const QString name = "nokta_" + QString::number(++restores);
            restoreInto(*form, geri, name);
            points[stamp] = book.texts.value(1) == kNbackupRestoreDone
                                ? QString::number(cariRows(geri + "/" + name + ".fdb").size())
                                : book.texts.join(" | ");
        }
        return points;
    }

    const QStringList point{"ERP_2024", "03", "05", "14", "140509"};
    QString db, hedef, year, geri;
    QMap<QString, QString> expected, expected2;
    int restores = 0;
};

// The messages a restore showed begin with the texts expected, in order.
void expectTextsStartWith(const QStringList& Texts, const QStringList& Starts, const char* Case = "")
{
    ASSERT_EQ(Texts.size(), Starts.size()) << Case << ": " << Texts.join(" | ").toStdString();
    for (qsizetype i = 0; i < Texts.size(); ++i)
        EXPECT_TRUE(Texts[i].startsWith(Starts[i])) << Case << ": " << Texts[i].toStdString();
}

} // namespace

TEST_F(ChainRestore, TheJobEditorsCommandOpensTheYearFolderAndNbackupRestoresThePoint)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    RecordingOpener opener;
    AnswerBook book;
    book.answers[kNbackupRestoreAsk] = qo::IDYES;
    auto jobs = jobDataset(1);
    QWidget navigator;
    bool checked = false;
    ModalFormWatch watch(
        [&](QWidget* Modal) {
            auto* form = qobject_cast<TK_NBackupRestore*>(Modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->QOFormHeader1->Title(), "NBackup Geri Yükleme");
            EXPECT_EQ(form->DirectoryEditKaynak->Text(), year);
            EXPECT_EQ(itemsOf(form->ComboYil), QStringList{"ERP_2024"});
            ASSERT_TRUE(choosePoint(*form, point));
            EXPECT_EQ(form->LblInfo->text(), "05.03.2024 14:05:09");
            // What the checks of the backup and of the restored database see, said on the form.
            EXPECT_TRUE(form->LblCheckNote->isVisible());
            EXPECT_TRUE(form->LblCheckNote->text().contains("SHA256SUMS dosyasıyla karşılaştırılır"));
            EXPECT_TRUE(form->LblCheckNote->text().contains("değişmiş bir değeri göremez"));
            for (QLabel* size : {form->LblSizeAy, form->LblSizeGun, form->LblSizeSaat})
                EXPECT_TRUE(size->text().endsWith(" MB")) << size->objectName().toStdString();
            // Another month choice empties the lower levels and their sizes.
            ASSERT_TRUE(choose(form->ComboYil, "ERP_2024"));
            EXPECT_TRUE(itemsOf(form->ComboGun).isEmpty());
            EXPECT_TRUE(itemsOf(form->ComboSaatDosya).isEmpty());
            EXPECT_TRUE(form->LblSizeGun->text().isEmpty());
            EXPECT_TRUE(form->LblSizeSaat->text().isEmpty());

            ASSERT_TRUE(choosePoint(*form, point));
            restoreInto(*form, geri, "arsiv.gdb");
            EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreDone}));
            checked = true;
            form->Close();
        },
        60000);
    app::OpenRestoreTool(*jobs, &navigator);
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(K_NBackupRestore.isNull());
    EXPECT_EQ(opener.opened(), QStringList{geri});
    EXPECT_EQ(cariRows(geri + "/arsiv.fdb"), QStringList({"1:Şirket çğışöü 1", "2:Şirket çğışöü 2", "3:Şirket çğışöü 3"}));
}

TEST_F(ChainRestore, BrokenOrMissingChainFilesAndTargetsAreReportedAndLeaveNoTarget)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString level0 = "/ERP_2024/03/ERP_202403.nbk", level1 = "/ERP_2024/03/05/ERP_20240305.nbk",
                  level2 = "/ERP_2024/03/05/14/ERP_20240305_140509.nbk";
    // A damaged level is refused by its line in the SHA256SUMS beside it; without the lists nbackup and the check of
    // the database it leaves find it (expected then), after the user read that nothing proves the chain whole.
    const struct {
        const char* name;
        std::function<void(const QString& Copy)> damage;
        std::function<QString(const QString& Copy)> folder;
        std::function<QStringList(const QString& Copy)> expected;
        QString damaged; // the level changed
    } cases[] = {
        {"damaged level 2", [&](const QString& Copy) { writeBytes(Copy + level2, QByteArray(4096, 'x')); },
         [&](const QString&) { return geri; },
         [](const QString&) { return QStringList({kNbackupRestoreAsk, kNbackupRestoreFailed + "\r\n"}); }, level2},
        // nbackup merges both of these without a word; the database it leaves is not whole.
        {"level 0 cut at a page boundary",
         [&](const QString& Copy) {
             QFile file(Copy + level0);
             ASSERT_TRUE(file.resize(file.size() / 2 / 16384 * 16384));
         },
         [&](const QString&) { return geri; },
         [](const QString&) { return QStringList({kNbackupRestoreAsk, kNbackupRestoreFailed + "\r\n" + kNotWhole}); },
         level0},
        {"level 0 with changed pages",
         [&](const QString& Copy) {
             QByteArray bytes = readBytes(Copy + level0);
             const qsizetype page = 4096;
             for (qsizetype at = bytes.size() / 2 / page * page; at + page <= bytes.size(); at += page)
                 bytes.replace(at + 64, page - 128, QByteArray(page - 128, '\x5a'));
             writeBytes(Copy + level0, bytes);
         },
         [&](const QString&) { return geri; },
         [](const QString&) { return QStringList({kNbackupRestoreAsk, kNbackupRestoreFailed + "\r\n" + kNotWhole}); },
         level0},
        // The online validation reads the user's tables only: the full one finds it.
        {"level 0 with its first RDB$RELATIONS record damaged",
         [&](const QString& Copy) { damageFirstRelationsRecord(Copy + level0); }, [&](const QString&) { return geri; },
         [](const QString&) { return QStringList({kNbackupRestoreAsk, kNbackupRestoreFailed + "\r\n" + kNotWhole}); },
         level0},
        {"missing level 1", [&](const QString& Copy) { QFile::remove(Copy + level1); },
         [&](const QString&) { return geri; },
         [&](const QString& Copy) { return QStringList{"Günlük yedek bulunamadı. [" + Copy + level1 + "]"}; }, {}},
        {"missing level 0", [&](const QString& Copy) { QFile::remove(Copy + level0); },
         [&](const QString&) { return geri; },
         [&](const QString& Copy) { return QStringList{"Aylık yedek bulunamadı. [" + Copy + level0 + "]"}; }, {}},
        {"missing target folder", [](const QString&) {}, [&](const QString&) { return root.file("yok"); },
         [&](const QString&) { return QStringList{"Hedef dizin bulunamadı. [" + root.file("yok") + "]"}; }, {}},
    };
    int n = 0;
    for (const auto& c : cases)
        for (const bool lists : {true, false}) {
            if (!lists && c.damaged.isEmpty())
                continue;
            const QString copy = root.file(QStringLiteral("kopya%1").arg(++n));
            copyTree(year, copy);
            ASSERT_NO_FATAL_FAILURE(c.damage(copy)) << c.name;
            QStringList expected = c.expected(copy);
            if (!c.damaged.isEmpty() && lists) {
                expected = {mismatchRefusal(copy + c.damaged)};
            } else if (!lists) {
                QDirIterator it(copy, {"SHA256SUMS"}, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext())
                    ASSERT_TRUE(QFile::remove(it.next()));
                expected.prepend(unprovenNotice({copy + level0, copy + level1, copy + level2}));
            }
            auto form = tool(copy);
            ASSERT_TRUE(choosePoint(*form, point)) << c.name;
            AnswerBook book;
            book.answers[kNbackupRestoreAsk] = qo::IDYES;
            restoreInto(*form, c.folder(copy), "arsiv");
            expectTextsStartWith(book.texts, expected, c.name);
            EXPECT_FALSE(QFileInfo::exists(geri + "/arsiv.fdb")) << c.name;
            EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList()) << c.name;
        }

    // An existing target answered no stays as it was.
    writeBytes(geri + "/arsiv.fdb", "önceki");
    auto form = tool(year);
    ASSERT_TRUE(choosePoint(*form, point));
    {
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        book.answers[kNbackupRestoreReplace] = qo::IDNO;
        restoreInto(*form, geri, "arsiv");
        EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreReplace}));
        EXPECT_EQ(readBytes(geri + "/arsiv.fdb"), QByteArray("önceki"));
    }
    // A month the engine set aside gives its month and its level-0 file; yes replaces the target.
    const QString aside = root.file("ayrilmis");
    copyTree(year, aside);
    ASSERT_TRUE(QDir().rename(aside + "/ERP_2024/03", aside + "/ERP_2024/03_20240315101010"));
    auto asideForm = tool(aside);
    ASSERT_TRUE(choosePoint(*asideForm, {"ERP_2024", "03_20240315101010", "05", "14", "140509"}));
    EXPECT_EQ(asideForm->LblInfo->text(), "05.03.2024 14:05:09");
    EXPECT_TRUE(asideForm->LblSizeAy->text().endsWith(" MB"));
    {
        RecordingOpener opener;
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        book.answers[kNbackupRestoreReplace] = qo::IDYES;
        restoreInto(*asideForm, geri, "arsiv");
        EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreReplace, kNbackupRestoreDone}));
    }
    EXPECT_EQ(cariRows(geri + "/arsiv.fdb").size(), 3);

    // Missing choices, in the order of the fields.
    auto empty = tool("");
    const struct {
        std::function<void()> fill;
        const char* message;
    } steps[] = {
        {[] {}, "Kaynak Dizin"},
        {[&] { empty->DirectoryEditKaynak->SetText(year); }, "Veritabanı"},
        {[&] { choose(empty->ComboYil, "ERP_2024"); }, "Ay"},
        {[&] { choose(empty->ComboAy, "03"); }, "Gün"},
        {[&] { choose(empty->ComboGun, "05"); }, "Saat"},
        {[&] { choose(empty->ComboSaat, "14"); }, "Saat Dosya"},
        {[&] { choose(empty->ComboSaatDosya, "140509"); }, "Hedef Dizin"},
        {[&] { empty->DirectoryEditHedef->SetText(geri); }, "Veritabanı Adı"},
    };
    for (const auto& step : steps) {
        step.fill();
        AnswerBook book;
        empty->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList{kNbackupRestoreMissing + QString::fromUtf8(step.message)}) << step.message;
    }
}

TEST_F(ChainRestore, ASqlServerChainRestoresTheMonthsFullBackupThenTheDifferential_FakeSqlServerGateway)
{
    FakeSqlServerGateway server;
    D_Genel->SetSqlServerGateway(&server);
    const auto restoreGateway = qScopeGuard([] { D_Genel->SetSqlServerGateway(nullptr); });
    {
        auto c = f.connect();
        c->exec("UPDATE YEDEK SET TIPI=3, KAYNAK='Muhasebe', DBINSTANCE='SRV', DBKIMLIKDOGRULAMASI=1 WHERE BLKODU=1");
    }
    const QString month = root.file("mssql/Zincir_2024/Muhasebe_2024/03_LSN42000000012300001");
    QDir().mkpath(month + "/05_14");
    writeBytes(month + "/Muhasebe_202403.mdb", "tam");
    writeBytes(month + "/05_14/Muhasebe_20240305_140509.mdb", "fark");
    writeBytes(month + "/05_14/notlar.txt", "x");
    ASSERT_NO_FATAL_FAILURE(writeDigestList(month, {"Muhasebe_202403.mdb"}));
    ASSERT_NO_FATAL_FAILURE(writeDigestList(month + "/05_14", {"Muhasebe_20240305_140509.mdb"}));
    server.FileListRows = {{"Muhasebe", "D:\\SQL\\Muhasebe.mdf", "D"}, {"Muhasebe_log", "D:\\SQL\\Muhasebe_log.ldf", "L"}};

    auto form = tool(root.file("mssql/Zincir_2024"), "3");
    EXPECT_TRUE(form->ComboSaat->isHidden());
    EXPECT_TRUE(form->DirectoryEditHedef->isHidden());
    EXPECT_TRUE(form->LblCheckNote->isHidden());
    EXPECT_EQ(form->LabelOf(form->ComboGun)->text(), "Gün-Saat");
    EXPECT_EQ(form->EditHedefAdi->Text(), "Muhasebe");
    ASSERT_TRUE(choosePoint(*form, {"Muhasebe_2024", "03_LSN42000000012300001", "05_14"}));
    EXPECT_EQ(itemsOf(form->ComboSaatDosya), QStringList{"140509"});
    ASSERT_TRUE(choose(form->ComboSaatDosya, "140509"));
    EXPECT_EQ(form->LblInfo->text(), "05.03.2024 14:05:09");
    EXPECT_TRUE(form->LblSizeAy->text().endsWith(" MB"));

    AnswerBook book;
    book.answers[kNbackupRestoreAsk] = qo::IDYES;
    form->EditHedefAdi->SetText("Muhasebe2");
    form->ButtonGeriYukle->click();
    EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreDone}));
    const QString full = "N'" + month + "/Muhasebe_202403.mdb'";
    EXPECT_EQ(server.Statements,
              QStringList({"SELECT * FROM SYS.DATABASES WHERE NAME=:NAME", "RESTORE FILELISTONLY FROM DISK = " + full,
                           "RESTORE DATABASE [Muhasebe2] FROM DISK = " + full +
                               " WITH NORECOVERY\r\n,REPLACE,\r\nMOVE N'Muhasebe' TO N'D:\\SQL\\Muhasebe2.mdf',\r\n"
                               "MOVE N'Muhasebe_log' TO N'D:\\SQL\\Muhasebe2.ldf'",
                           "RESTORE DATABASE [Muhasebe2] FROM DISK = N'" + month +
                               "/05_14/Muhasebe_20240305_140509.mdb' WITH RECOVERY"}));
    EXPECT_EQ(server.BoundValues.value(0), QVariantList{"Muhasebe2"});
    ASSERT_EQ(server.Connects.size(), 1);
    EXPECT_EQ(server.Connects.first().value(4), "OSAuthent=Yes");
    EXPECT_EQ(server.UnguardedCalls, 0);

    // A differential its hour folder's list does not name is refused before any statement.
    writeBytes(month + "/05_14/SHA256SUMS", "");
    server.Statements.clear();
    {
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList{unlistedRefusal(month + "/05_14/Muhasebe_20240305_140509.mdb")});
    }
    EXPECT_TRUE(server.Statements.isEmpty());

    // A missing full backup is named before any question.
    QFile::remove(month + "/Muhasebe_202403.mdb");
    AnswerBook missing;
    form->ButtonGeriYukle->click();
    EXPECT_EQ(missing.texts, QStringList{"Aylık yedek bulunamadı. [" + month + "/Muhasebe_202403.mdb]"});
}

// --- later backups after a restore, two jobs, a clock set back: every point the engine wrote restores ----------

TEST_F(ChainRestore, EveryPointRestoresAfterAnEarlierPointWasRestoredOverItsDatabase)
{
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));
    addCariRows(db, 4, 5);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 6, 10, 0, 0, 0)));

    // The database goes back to the first point: its backup history with it.
    {
        auto form = tool(year);
        ASSERT_TRUE(choosePoint(*form, point));
        RecordingOpener opener;
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        book.answers[kNbackupRestoreReplace] = qo::IDYES;
        restoreInto(*form, root.file("veri"), "ERP");
        ASSERT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreReplace, kNbackupRestoreDone}));
        ASSERT_EQ(cariRows(db).size(), 3);
    }
    addCariRows(db, 4, 4);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 6, 11, 0, 0, 0)));
    addCariRows(db, 5, 7);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 7, 9, 0, 0, 0)));

    EXPECT_EQ(restoreEveryPoint(year), expected);
    // The month that no longer fits the database's history was set aside, whole.
    EXPECT_TRUE(QFileInfo(year + "/ERP_2024/03_20240306110000/06/10/ERP_20240306_100000.nbk").isFile());
}

TEST_F(ChainRestore, TwoJobsBackingUpOneDatabaseEachKeepChainsThatRestore)
{
    const QString hedef2 = root.file("hedef2");
    QDir().mkpath(hedef2);
    addFirebirdJob(2, "Ikinci", db, hedef2, {{"NBACKUP", 1}});
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));
    ASSERT_NO_FATAL_FAILURE(backUpAt(2, EncodeDateTime(2024, 3, 5, 14, 10, 0, 0)));
    addCariRows(db, 4, 4);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 15, 0, 0, 0)));
    addCariRows(db, 5, 5);
    ASSERT_NO_FATAL_FAILURE(backUpAt(2, EncodeDateTime(2024, 3, 6, 9, 0, 0, 0)));
    addCariRows(db, 6, 6);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 6, 10, 0, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 6, 10, 30, 0, 0)));

    EXPECT_EQ(restoreEveryPoint(year), expected);
    EXPECT_EQ(restoreEveryPoint(hedef2 + "/Ikinci_2024"), expected2);
}

TEST_F(ChainRestore, EveryPointRestoresAfterTheClockWentBackADay)
{
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));
    addCariRows(db, 4, 4);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 6, 10, 0, 0, 0)));
    addCariRows(db, 5, 6);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 16, 0, 0, 0))); // the clock set back a day
    addCariRows(db, 7, 7);
    ASSERT_NO_FATAL_FAILURE(backUpAt(1, EncodeDateTime(2024, 3, 5, 16, 30, 0, 0)));

    EXPECT_EQ(restoreEveryPoint(year), expected);
}

// A chain copied to target 2, of a job and a database whose names hold blanks and Turkish letters: each level is
// proven by the list of its own folder there, and a level changed there is refused by name before any question.
TEST_F(ChainRestore, AChainInTheSecondTargetIsCheckedLevelByLevelAgainstItsOwnLists)
{
    const QString kaynak = root.file("veri/Kasa Ödeme.fdb");
    makeCariDatabase(kaynak, 4);
    const QString ikinci = root.file("ikinci hedef");
    QDir().mkpath(ikinci);
    addFirebirdJob(2, "Şube Zincir", kaynak, hedef, {{"NBACKUP", 1}, {"HEDEF2", ikinci}});
    ASSERT_TRUE(runJob(2, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));
    const QString chain = ikinci + "/Şube Zincir_2024";
    const QString day = chain + "/Kasa Ödeme_2024/03/05/Kasa Ödeme_20240305.nbk";
    ASSERT_TRUE(QFileInfo(day).isFile());
    for (const char* level : {"/Kasa Ödeme_2024/03", "/Kasa Ödeme_2024/03/05", "/Kasa Ödeme_2024/03/05/14"})
        EXPECT_TRUE(QFileInfo(chain + level + "/SHA256SUMS").isFile()) << level;
    const QStringList kasa{"Kasa Ödeme_2024", "03", "05", "14", "140509"};
    {
        auto form = tool(chain);
        ASSERT_TRUE(choosePoint(*form, kasa));
        RecordingOpener opener;
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        restoreInto(*form, geri, "ikinciden");
        EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreDone}));
    }
    EXPECT_EQ(cariRows(geri + "/ikinciden.fdb").size(), 4);

    QByteArray bytes = readBytes(day);
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    writeBytes(day, bytes);
    auto form = tool(chain);
    ASSERT_TRUE(choosePoint(*form, kasa));
    AnswerBook book;
    book.answers[kNbackupRestoreAsk] = qo::IDYES;
    book.answers[kNbackupRestoreReplace] = qo::IDYES;
    restoreInto(*form, geri, "ikinciden");
    EXPECT_EQ(book.texts, QStringList{mismatchRefusal(day)});
    EXPECT_EQ(cariRows(geri + "/ikinciden.fdb").size(), 4);
}

// --- the target: never written into, never replaced under another program --------------------------------------

TEST_F(ChainRestore, ATargetAnotherProgramHoldsOpenIsRefusedAndStaysWhole)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString target = geri + "/arsiv.fdb";
    makeCariDatabase(target, 5);
    {
        HeldByIsql isql(target);
        ASSERT_TRUE(isql.attached());
        auto form = tool(year);
        ASSERT_TRUE(choosePoint(*form, point));
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        book.answers[kNbackupRestoreReplace] = qo::IDYES;
        restoreInto(*form, geri, "arsiv");
        EXPECT_EQ(book.texts,
                  QStringList({kNbackupRestoreAsk,
                               QStringLiteral("Hedef dosya başka bir program tarafından kullanılıyor, geri yükleme "
                                              "yapılmadı. [isql-fb (%1): %2]")
                                   .arg(isql.pid())
                                   .arg(target)}));
    }
    EXPECT_EQ(cariRows(target).size(), 5);
    EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"arsiv.fdb"});
}

TEST_F(ChainRestore, AFolderJobsChainsOfDatabasesInSubFoldersAreOfferedAndRestore)
{
    makeCariDatabase(root.file("veri/alt/STOK.fdb"), 2);
    makeCariDatabase(root.file("veri/alt/ERP.fdb"), 4); // the name of the database above it
    addFirebirdJob(2, "Klasor", root.file("veri"), hedef, {{"NBACKUP", 1}});
    ASSERT_TRUE(runJob(2, EncodeDateTime(2024, 3, 5, 14, 5, 9, 0)));

    RecordingOpener opener;
    const struct {
        const char* chain;
        int rows;
    } chains[] = {{"alt/STOK_2024", 2}, {"alt/ERP_2024", 4}, {"ERP_2024", 3}};
    for (const auto& c : chains) {
        auto form = tool(hedef + "/Klasor_2024");
        EXPECT_EQ(itemsOf(form->ComboYil), QStringList({"ERP_2024", "alt/ERP_2024", "alt/STOK_2024"}));
        ASSERT_TRUE(choosePoint(*form, {c.chain, "03", "05", "14", "140509"})) << c.chain;
        EXPECT_EQ(form->LblInfo->text(), "05.03.2024 14:05:09");
        AnswerBook book;
        book.answers[kNbackupRestoreAsk] = qo::IDYES;
        const QString name = QString::fromUtf8(c.chain).replace('/', '_');
        restoreInto(*form, geri, name);
        EXPECT_EQ(book.texts, QStringList({kNbackupRestoreAsk, kNbackupRestoreDone})) << c.chain;
        EXPECT_EQ(cariRows(geri + "/" + name + ".fdb").size(), c.rows) << c.chain;
    }
}

TEST_F(ChainRestore, ATargetThatIsALinkReplacesTheDatabaseItPointsToAndALinkToNothingOrAFolderIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString gercek = root.file("gercek");
    makeCariDatabase(gercek + "/arsiv.fdb", 5);
    ASSERT_TRUE(QFile::link("../gercek/arsiv.fdb", geri + "/baglanti.fdb"));
    ASSERT_TRUE(QFile::link(gercek + "/yok.fdb", geri + "/kayip.fdb"));
    auto form = tool(year);
    ASSERT_TRUE(choosePoint(*form, point));
    RecordingOpener opener;
    EXPECT_EQ(restoreAnsweringYes(*form, geri, "baglanti"), QStringList({kNbackupRestoreAsk, kNbackupRestoreReplace, kNbackupRestoreDone}));
    EXPECT_EQ(QFileInfo(geri + "/baglanti.fdb").symLinkTarget(), gercek + "/arsiv.fdb");
    EXPECT_EQ(cariRows(gercek + "/arsiv.fdb").size(), 3);
    EXPECT_EQ(QDir(gercek).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"arsiv.fdb"});
    ASSERT_NO_FATAL_FAILURE(expectUnreplaceableTargetsRefused(*form, geri, gercek));
    EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"baglanti.fdb", "dizin.fdb", "kayip.fdb", "klasorbag.fdb"}));
    EXPECT_TRUE(QDir(gercek + "/klasor.fdb").isEmpty());
}

// The chain restore of job 1's first point (chain folder args[0]) into the folder args[1], over which a tmpfs of
// args[2] bytes lies, by the program started in this child; the messages shown go to args[3] (each ended by
// the record separator U+001E).
QO_TEST_CHILD(restoreChainOnSmallDisk)
{
    testing_support::mountSmallFileSystem(args.at(1), args.at(2).toLongLong());
    ApplicationFixture f;
    f.copyDatabase();
    if (!f.start() || !f.jobListOpen())
        return 2;
    f.insertRow(QStringLiteral("YEDEK"), firebirdJobRow(1, "Zincir", QString(), QString(), {{"NBACKUP", 1}}));
    AnswerBook book;
    book.answers[kNbackupRestoreAsk] = qo::IDYES;
    auto form = showTool<TK_NBackupRestore>(args.at(0), QStringLiteral("2"));
    if (!choosePoint(*form, {"ERP_2024", "03", "05", "14", "140509"}))
        return 3;
    restoreInto(*form, args.at(1), QStringLiteral("arsiv"));
    writeBytes(args.at(3), shownMessages(book.texts));
    return 0;
}

TEST_F(ChainRestore, ARestoreOntoAFullDiskSaysTheDiskIsFull)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString texts = root.file("mesajlar.txt");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    testing_support::startInOwnMountNamespace(child, "restoreChainOnSmallDisk", {year, geri, "65536", texts},
                                              root.file("firebird-kilit"));
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    ASSERT_EQ(child.exitCode(), 0);
    const QStringList shown = shownMessages(readBytes(texts));
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0], kNbackupRestoreAsk);
    EXPECT_TRUE(shown[1].startsWith(kNbackupRestoreFailed + "\r\n")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(" (" + geri + "/arsiv.fdb : diskte yeterli boş alan yok)")) << shown[1].toStdString();
}
