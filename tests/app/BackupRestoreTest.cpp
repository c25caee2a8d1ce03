// The restore of full backups: the job editor's restore command and its refusals, the moment and file lists
// over the run folders the engine wrote, the Firebird restore through the restore service of the embedded
// engine, the target checks, and the SQL Server restore through a fake SQL Server gateway.

#include "RestoreTestSupport.h"

#include "AnaFormU.h"
#include "Buttons.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "FakeSqlServerGateway.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "Forms.h"
#include "K_BackupRestoreU.h"
#include "PageControl.h"
#include "ProgressFormU.h"
#include "QoGenelU.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoFiltreEdit.h"
#include "QoIBQuery.h"
#include "RestoreWorkFiles.h"
#include "SmallFileSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;

namespace {

const QString kRestoreAsk = QStringLiteral("Geri yükleme yapılsın mı?");
const QString kRestoreReplace = QStringLiteral("Hedef dosya mevcut silinsin mi?");
const QString kRestoreDone = QStringLiteral("Geri yükleme tamamlandı");
const QString kRestoreFailed = QStringLiteral("Geri yükleme işleminde hata oluştu");
const QString kRestoreMissing = QStringLiteral("Eksik/Geçersiz bilgi girişi : ");

class FullRestore : public RestoreToolTest {
protected:
    void SetUp() override
    {
        RestoreToolTest::SetUp();
        db1 = root.file("veri/ERP.FDB");
        makeCariDatabase(db1, 3);
        makeCariDatabase(root.file("veri/STOK.FDB"), 1);
        hedef = root.file("hedef");
        QDir().mkpath(hedef);
        startProgram();
        addFirebirdJob(1, "Muhasebe", db1, hedef);
        addFirebirdJob(2, "Depo", root.file("veri/STOK.FDB"), hedef);
    }

    // The runs: job 1 at two moments (3 rows, then 6), job 2 at a third.
    void backUp()
    {
        ASSERT_TRUE(runJob(1, EncodeDateTime(2024, 3, 5, 14, 30, 0, 0)));
        addCariRows(db1, 4, 6);
        ASSERT_TRUE(runJob(1, EncodeDateTime(2024, 4, 10, 9, 15, 0, 0)));
        ASSERT_TRUE(runJob(2, EncodeDateTime(2025, 1, 2, 8, 5, 0, 0)));
    }

    // Job Id (named Adi, Values over the job) backs up veri/File, a database whose table CARI holds Rows rows (and
    // Statements run before they are added), at 2024-05-06 07:08.
    void backUpLarge(qint64 Id, const QString& Adi, const QString& File, int Rows, const QVariantMap& Values = {},
                     const QString& Statements = QString())
    {
        const QString database = root.file("veri/" + File);
        makeCariDatabase(database, 0);
        runIsql(database, Statements + QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE "
                                                      "(i <= %1) DO BEGIN INSERT INTO CARI VALUES (:i, 'Şirket çğışöü ' || "
                                                      ":i); i = i + 1; END END^\nCOMMIT^\n")
                                           .arg(Rows));
        addFirebirdJob(Id, Adi, database, hedef, Values);
        ASSERT_TRUE(runJob(Id, EncodeDateTime(2024, 5, 6, 7, 8, 0, 0)));
    }

    // The program's executable as the children of the tests take it.
    QString programFile() const { return f.programFolder() + "zepralon-yedekleme"; }

    std::unique_ptr<TK_BackupRestore> tool(const QString& Type = "2", const QString& Root = QString())
    {
        return showTool<TK_BackupRestore>(Root.isNull() ? hedef : Root, Type);
    }

    // Chooses the moment Y M D h m (as texts) and returns whether every level offered it.
    static bool chooseMoment(TK_BackupRestore& Form, const QStringList& Moment)
    {
        TQoFiltreLangCombo* levels[] = {Form.ComboYil, Form.ComboAy, Form.ComboGun, Form.ComboSaat, Form.ComboDakika};
        for (int i = 0; i < Moment.size(); ++i)
            if (!choose(levels[i], Moment.at(i)))
                return false;
        return true;
    }

    QString db1, hedef;
};

// The device, inode, size and change time of a file (all zero when it does not exist).
std::array<qint64, 4> fileIdentity(const QString& Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_ctim.tv_nsec) + st.st_ctim.tv_sec};
}

} // namespace

// A restore by path as the tool runs it in a process of its own: backup, target folder, target name, the
// program's executable path (its data folder keeps the restore's list of what it makes), and optionally a file
// that receives the messages shown (shownMessages); every question answered yes.
int restoreByPath(const QStringList& args)
{
    qo::setExecutablePath(args.value(3));
    AnswerBook book;
    book.answers[kRestoreAsk] = qo::IDYES;
    book.answers[kRestoreReplace] = qo::IDYES;
    std::unique_ptr<TK_BackupRestore> form(ui::CreateForm<TK_BackupRestore>());
    form->GType = QStringLiteral("2");
    form->Show();
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(args.value(0));
    restoreInto(*form, args.value(1), args.value(2));
    if (!args.value(4).isEmpty())
        writeBytes(args.value(4), shownMessages(book.texts));
    return book.texts.value(2) == kRestoreDone ? 0 : 1;
}

QO_TEST_CHILD(restoreFirebirdBackup)
{
    return restoreByPath(args);
}

// The same with a tmpfs of args[5] bytes laid over the target folder first (the child runs in a mount namespace
// of its own).
QO_TEST_CHILD(restoreFirebirdBackupOnSmallDisk)
{
    testing_support::mountSmallFileSystem(args.value(1), args.value(5).toLongLong());
    return restoreByPath(args);
}

TEST_F(FullRestore, ATargetAnotherProgramHoldsOpenIsRefusedAndACutRestoreLeavesTheOldDatabase)
{
    ASSERT_NO_FATAL_FAILURE(backUpLarge(3, "Buyuk", "BUYUK.fdb", 150000));
    const QString fbk = hedef + "/Buyuk_2024_05_06_07_08/BUYUK.fbk";
    ASSERT_TRUE(QFileInfo(fbk).isFile());
    const QString geri = root.file("geri");
    const QString target = geri + "/arsiv.fdb";
    makeCariDatabase(target, 5);

    // isql-fb attached to the target: refused before the question that replaces it.
    auto form = tool();
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(fbk);
    {
        HeldByIsql isql(target);
        ASSERT_TRUE(isql.attached());
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        book.answers[kRestoreReplace] = qo::IDYES;
        restoreInto(*form, geri, "arsiv");
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, QStringLiteral("Hedef dosya başka bir program tarafından "
                                                                       "kullanılıyor, geri yükleme yapılmadı. [isql-fb (%1): %2]")
                                                            .arg(isql.pid())
                                                            .arg(target)}));
    }
    EXPECT_EQ(cariRows(target).size(), 5);

    // The program killed while the restore runs: the target is still the old database.
    const auto before = fileIdentity(target);
    QProcess child;
    child.start(childProgram(), childArguments("restoreFirebirdBackup", {fbk, geri, "arsiv", programFile()}));
    ASSERT_TRUE(child.waitForStarted(10000));
    const auto started = [&] {
        if (fileIdentity(target) != before)
            return true;
        for (const QFileInfo& entry : QDir(geri).entryInfoList(QDir::Files | QDir::Hidden))
            if (entry.fileName() != "arsiv.fdb" && entry.size() > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(processEventsUntil([&] { return started() || child.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(child.state(), QProcess::Running) << "the restore ended before it could be cut";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(cariRows(target).size(), 5);

    // The next restore replaces it whole.
    RecordingOpener opener;
    AnswerBook book;
    book.answers[kRestoreAsk] = qo::IDYES;
    book.answers[kRestoreReplace] = qo::IDYES;
    restoreInto(*form, geri, "arsiv");
    EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreReplace, kRestoreDone}));
    EXPECT_EQ(FirebirdConnection(target).scalar("SELECT COUNT(*) FROM CARI").toInt(), 150000);
    EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"arsiv.fdb"});
}

TEST_F(FullRestore, ZippedAndSplitFirebirdBackupsAreOfferedAndUnpackedForTheRestore)
{
    const QString helper = f.programFolder() + "Mirtosel/qomirtosel";
    QDir().mkpath(f.programFolder() + "Mirtosel");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(QO_MIRTOSEL_PROGRAM), helper));
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    addFirebirdJob(3, "Zipli", db1, hedef, {{"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("Gizli-7")}});
    addFirebirdJob(4, "Parcali", root.file("veri/STOK.FDB"), hedef, {{"ZIP", 1}, {"ZIP_PARCAMB", 10}});
    ASSERT_TRUE(runJob(3, EncodeDateTime(2024, 6, 1, 10, 0, 0, 0)));
    ASSERT_TRUE(runJob(4, EncodeDateTime(2024, 6, 1, 11, 0, 0, 0)));

    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    RecordingOpener opener;
    const struct {
        QStringList moment;
        QString item;
        QString name;
        int rows;
        const char* job; // the tool is opened on the job: the zip password is its own
    } cases[] = {
        {{"2024", "06", "01", "10", "00"}, "ERP.FDB.zip : ERP.fbk", "zipten", 3, "3"},
        {{"2024", "06", "01", "11", "00"}, "STOK.FDB.zip.001 : STOK.fbk", "parcadan", 1, "4"},
    };
    for (const auto& c : cases) {
        auto form = tool();
        form->GYedekBLKodu = c.job;
        ASSERT_TRUE(chooseMoment(*form, c.moment));
        EXPECT_EQ(itemsOf(form->ComboSaatDosya), QStringList{c.item});
        ASSERT_TRUE(choose(form->ComboSaatDosya, c.item));
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        restoreInto(*form, geri, c.name);
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone})) << c.name.toStdString();
        EXPECT_EQ(cariRows(geri + "/" + c.name + ".fdb").size(), c.rows);
    }
    // An archive chosen by its path gives its one backup.
    auto form = tool();
    form->GYedekBLKodu = "3";
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(hedef + "/Zipli_2024_06_01_10_00/ERP.FDB.zip");
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        restoreInto(*form, geri, "yoldan");
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
    }
    EXPECT_EQ(cariRows(geri + "/yoldan.fdb").size(), 3);
    // Nothing unpacked stays beside the targets.
    EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"parcadan.fdb", "yoldan.fdb", "zipten.fdb"}));

    // An archive or a part changed after the run is refused by name before anything is unpacked.
    for (const QString& archive : {hedef + "/Zipli_2024_06_01_10_00/ERP.FDB.zip", hedef + "/Parcali_2024_06_01_11_00/STOK.FDB.zip.001"}) {
        QByteArray bytes = readBytes(archive);
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 1);
        writeBytes(archive, bytes);
        form->FileEditKaynak->SetText(archive);
        const QStringList texts = restoreAnsweringYes(*form, geri, "yoldan");
        EXPECT_EQ(texts, QStringList{mismatchRefusal(archive)});
    }
    EXPECT_EQ(cariRows(geri + "/yoldan.fdb").size(), 3);
    EXPECT_EQ(QDir(geri).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"parcadan.fdb", "yoldan.fdb", "zipten.fdb"}));
}

TEST_F(FullRestore, TheJobEditorsCommandOpensTheRunsOfEveryJobAndRestoresTheChosenOne)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    RecordingOpener opener;
    AnswerBook book;
    book.answers[kRestoreAsk] = qo::IDYES;
    const QString geri = root.file("geri");
    QDir().mkpath(geri);

    auto jobs = jobDataset(1);
    QWidget navigator;
    bool checked = false;
    ModalFormWatch watch(
        [&](QWidget* Modal) {
            auto* form = qobject_cast<TK_BackupRestore*>(Modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->QOFormHeader1->Title(), "Backup Geri Yükleme");
            EXPECT_EQ(form->DirectoryEditKaynak->Text(), hedef);
            EXPECT_EQ(sortedItemsOf(form->ComboYil), QStringList({"2024", "2025"}));

            ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "05", "14", "30"}));
            EXPECT_EQ(itemsOf(form->ComboSaatDosya), QStringList{"ERP.fbk"});
            // Another year refills the months and empties every level below them.
            ASSERT_TRUE(choose(form->ComboYil, "2025"));
            EXPECT_EQ(itemsOf(form->ComboAy), QStringList{"01"});
            for (TQoFiltreLangCombo* lower : {form->ComboGun, form->ComboSaat, form->ComboDakika, form->ComboSaatDosya})
                EXPECT_TRUE(itemsOf(lower).isEmpty()) << lower->objectName().toStdString();
            EXPECT_EQ(form->LblInfo->text(), "2025");

            ASSERT_TRUE(chooseMoment(*form, {"2024"}));
            EXPECT_EQ(sortedItemsOf(form->ComboAy), QStringList({"03", "04"}));
            ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "05", "14", "30"}));
            ASSERT_TRUE(choose(form->ComboSaatDosya, "ERP.fbk"));
            EXPECT_EQ(form->LblInfo->text(), "05.03.2024 14:30");
            EXPECT_TRUE(form->LblSizeSaat->text().endsWith(" MB")) << form->LblSizeSaat->text().toStdString();

            restoreInto(*form, geri, " arsiv.gdb ");
            EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
            EXPECT_TRUE(form->LblStatus->text().startsWith("gbak:")) << form->LblStatus->text().toStdString();
            EXPECT_TRUE(form->isEnabled());
            checked = true;
            form->Close();
        },
        60000);
    app::OpenRestoreTool(*jobs, &navigator);
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(K_BackupRestore.isNull());

    EXPECT_EQ(opener.opened(), QStringList{geri});
    const QStringList rows = cariRows(root.file("geri/arsiv.fdb"));
    EXPECT_EQ(rows, QStringList({"1:Şirket çğışöü 1", "2:Şirket çğışöü 2", "3:Şirket çğışöü 3"}));
}

TEST_F(FullRestore, AnExistingTargetIsReplacedOnlyAfterItsQuestionAndTheProgramsDatabaseNever)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    RecordingOpener opener;
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    const QString arsiv = root.file("geri/arsiv.fdb");
    auto form = tool();
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "05", "14", "30"}));
        ASSERT_TRUE(choose(form->ComboSaatDosya, "ERP.fbk"));
        restoreInto(*form, geri, "arsiv");
        ASSERT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
    }
    const QByteArray first = readBytes(arsiv);
    ASSERT_FALSE(first.isEmpty());

    ASSERT_TRUE(chooseMoment(*form, {"2024", "04", "10", "09", "15"}));
    ASSERT_TRUE(choose(form->ComboSaatDosya, "ERP.fbk"));
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        book.answers[kRestoreReplace] = qo::IDNO;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreReplace}));
        EXPECT_EQ(readBytes(arsiv), first);
    }
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        book.answers[kRestoreReplace] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreReplace, kRestoreDone}));
        EXPECT_EQ(cariRows(arsiv).size(), 6);
    }
    // The program's own database, by its name in any letter case, is refused before any question.
    for (const QString& name : {QStringLiteral("KORVANIS.FDB"), QStringLiteral("korvanis")}) {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        book.answers[kRestoreReplace] = qo::IDYES;
        restoreInto(*form, f.dataFolder(), name);
        EXPECT_EQ(book.texts, QStringList{kRestoreMissing + "Veritabanı Adı"}) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(f.databaseFile()).isFile());
    EXPECT_FALSE(QFileInfo::exists(f.dataFolder() + "KORVANIS.fdb"));
}

TEST_F(FullRestore, MissingChoicesAreNamedInTheOrderOfTheFields)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    auto form = tool("2", "");
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    // Each step fills what the previous message asked for.
    const struct {
        std::function<void()> fill;
        const char* message;
    } steps[] = {
        {[] {}, "Kaynak Dizin"},
        {[&] { form->DirectoryEditKaynak->SetText(" " + hedef + " "); }, "Yıl"},
        {[&] { choose(form->ComboYil, "2024"); }, "Ay"},
        {[&] { choose(form->ComboAy, "03"); }, "Gün"},
        {[&] { choose(form->ComboGun, "05"); }, "Saat"},
        {[&] { choose(form->ComboSaat, "14"); }, "Dakika"},
        {[&] { choose(form->ComboDakika, "30"); }, "Saat Dosya"},
        {[&] { choose(form->ComboSaatDosya, "ERP.fbk"); }, "Hedef Dizin"},
        {[&] { form->DirectoryEditHedef->SetText(geri); }, "Veritabanı Adı"},
        {[&] { form->EditHedefAdi->SetText("   "); }, "Veritabanı Adı"},
    };
    for (const auto& step : steps) {
        step.fill();
        AnswerBook book;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList{kRestoreMissing + QString::fromUtf8(step.message)}) << step.message;
    }
    EXPECT_TRUE(QDir(geri).isEmpty());

    // By path: the path first, then its file.
    form->RgpType->SetItemIndex(1);
    EXPECT_TRUE(form->sGroupBox1->isHidden());
    EXPECT_FALSE(form->sGroupBox2->isHidden());
    AnswerBook book;
    form->ButtonGeriYukle->click();
    form->FileEditKaynak->SetText(root.file("yok.fbk"));
    form->ButtonGeriYukle->click();
    EXPECT_EQ(book.texts, QStringList({kRestoreMissing + "Kaynak Dosya", "Dosya Bulunamadı."}));
}

TEST_F(FullRestore, OnlyExactRunFoldersYieldFilesAndAPathRestoresItsFile)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    // The engine's backup, copied into folders of other shapes.
    const QString fbk = hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk";
    ASSERT_TRUE(QFileInfo(fbk).isFile());
    const QString shapes = root.file("shapes");
    for (const char* folder : {"A_2024_03_05_14_30/alt", "B_2024-03-06-10-00", "kisa", "C_2024_xx_05_14_30"})
        QDir().mkpath(shapes + "/" + folder);
    QFile::copy(fbk, shapes + "/A_2024_03_05_14_30/ERP.fbk");
    QFile::copy(fbk, shapes + "/A_2024_03_05_14_30/BUYUK.FBK");
    QFile::copy(fbk, shapes + "/A_2024_03_05_14_30/alt/ALT.fbk");
    QFile::copy(fbk, shapes + "/B_2024-03-06-10-00/ERP.fbk");
    QFile::copy(fbk, shapes + "/C_2024_xx_05_14_30/ERP.fbk");

    auto form = tool("2", shapes);
    EXPECT_EQ(itemsOf(form->ComboYil), QStringList{"2024"});
    ASSERT_TRUE(chooseMoment(*form, {"2024", "03"}));
    EXPECT_EQ(sortedItemsOf(form->ComboGun), QStringList({"05", "06"}));
    ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "05", "14", "30"}));
    // A backup in a sub-folder of the run (a folder job's database of that sub-folder) by its path below the run.
    EXPECT_EQ(sortedItemsOf(form->ComboSaatDosya), QStringList({"ERP.fbk", "alt/ALT.fbk"}));
    ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "06", "10", "00"}));
    EXPECT_TRUE(itemsOf(form->ComboSaatDosya).isEmpty());

    // By path, into a folder that does not exist: the restore service's own error.
    RecordingOpener opener;
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(shapes + "/B_2024-03-06-10-00/ERP.fbk");
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        restoreInto(*form, root.file("yok/klasor"), "arsiv");
        // A copy without the run's SHA256SUMS: nothing proves it whole, and the user reads so.
        ASSERT_EQ(book.texts.size(), 3);
        EXPECT_EQ(book.texts.mid(0, 2),
                  QStringList({unprovenNotice({shapes + "/B_2024-03-06-10-00/ERP.fbk"}), kRestoreAsk}));
        EXPECT_TRUE(book.texts.last().startsWith(kRestoreFailed + "\r\n")) << book.texts.last().toStdString();
        EXPECT_GT(book.texts.last().size(), kRestoreFailed.size() + 2);
    }
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        restoreInto(*form, geri, "a.b.gdb");
        EXPECT_EQ(book.texts,
                  QStringList({unprovenNotice({shapes + "/B_2024-03-06-10-00/ERP.fbk"}), kRestoreAsk, kRestoreDone}));
    }
    EXPECT_EQ(cariRows(geri + "/a.b.fdb").size(), 3);
}

// The source file's dialog opens at the typed file, or at the nearest folder of a path that does not exist.
TEST_F(FullRestore, TheSourceFilesDialogOpensWhereTheTypedPathIs)
{
    auto form = tool();
    const struct {
        QString Typed;
        QString Opens;
    } cases[] = {
        {db1, root.file("veri")},
        {root.file("veri/yok/arsiv.fbk"), root.file("veri")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        form->FileEditKaynak->SetText(c.Typed);
        QString opened;
        QStringList selected;
        ModalFormWatch watch([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                             [&](QWidget* Dialog) {
                                 auto* files = qobject_cast<QFileDialog*>(Dialog);
                                 opened = files->directory().absolutePath();
                                 selected = files->selectedFiles();
                                 files->reject();
                             });
        form->FileEditKaynakButtonClick(form->FileEditKaynak);
        ASSERT_TRUE(watch.answered());
        EXPECT_EQ(QDir(opened), QDir(c.Opens)) << opened.toStdString();
        if (QFileInfo(c.Typed).isFile()) {
            EXPECT_EQ(selected, QStringList{c.Typed});
        }
        EXPECT_EQ(form->FileEditKaynak->Text(), c.Typed); // cancelled: the edit keeps its text
    }
}

TEST_F(FullRestore, TheCommandIsRefusedWhileTheJobIsEditedForAnEmptyListAndDuringARun)
{
    QWidget navigator;
    {
        AnswerBook book;
        auto none = QoGenel->QueryCreateIB(D_Genel->Yedek_DB, "SELECT * FROM YEDEK WHERE BLKODU=-1", false);
        app::OpenRestoreTool(*none, &navigator);
        auto jobs = jobDataset(1);
        jobs->Edit();
        app::OpenRestoreTool(*jobs, &navigator);
        jobs->Cancel();
        EXPECT_EQ(book.texts, QStringList({"Öncelikle yedekleme kaydı yapınız.", "Öncelikle kaydı tamamlayınız."}));
    }
    // A run held before its job starts.
    auto hold = std::make_shared<std::atomic<bool>>(true);
    D_Genel->Pause = [hold](int) {
        for (int i = 0; i < 20000 && hold->load() && !D_Genel->Stopping(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    {
        auto c = f.connect();
        c->exec("UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=2");
    }
    // A manual run shows its progress window modally until it ends: the command is tried from inside it.
    ModalFormWatch watch(
        [&](QWidget* Modal) {
            EXPECT_NE(qobject_cast<TProgressFormF*>(Modal), nullptr);
            EXPECT_TRUE(TAnaF::RunInProgress());
            {
                AnswerBook book;
                auto jobs = jobDataset(1);
                app::OpenRestoreTool(*jobs, &navigator);
                EXPECT_EQ(book.texts, QStringList{"Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."});
            }
            hold->store(false);
        },
        30000);
    AnaF->StartManualRun();
    EXPECT_TRUE(processEventsUntil([&] { return watch.answered() && !TAnaF::RunInProgress() && !D_Genel->ManuelYedekleme; }, 60000));
    hold->store(false);
}

TEST_F(FullRestore, SqlServerStatementsFollowTheBackupsFileList_FakeSqlServerGateway)
{
    FakeSqlServerGateway server;
    D_Genel->SetSqlServerGateway(&server);
    const auto restoreGateway = qScopeGuard([] { D_Genel->SetSqlServerGateway(nullptr); });
    const QString kitap = root.file("mssql/Muhasebe_2024_03_05_14_30");
    QDir().mkpath(kitap);
    const QString mdb = kitap + "/Muhasebe.mdb";
    writeBytes(mdb, "yedek");
    ASSERT_NO_FATAL_FAILURE(writeDigestList(kitap, {"Muhasebe.mdb"}));
    {
        auto c = f.connect();
        c->exec("UPDATE YEDEK SET TIPI=3, KAYNAK='Muhasebe', DBINSTANCE='SRV\\SQL', DBKIMLIKDOGRULAMASI=0 WHERE BLKODU=1");
    }
    auto form = tool("3", root.file("mssql"));
    EXPECT_TRUE(form->DirectoryEditHedef->isHidden());
    EXPECT_EQ(form->EditHedefAdi->Text(), "Muhasebe");
    EXPECT_EQ(form->PageFirebird->Caption(), "MSSQL Server");
    ASSERT_TRUE(chooseMoment(*form, {"2024", "03", "05", "14", "30"}));
    EXPECT_EQ(itemsOf(form->ComboSaatDosya), QStringList{"Muhasebe.mdb"});
    ASSERT_TRUE(choose(form->ComboSaatDosya, "Muhasebe.mdb"));

    const QString disk = "N'" + mdb + "'";
    const QString head = "RESTORE DATABASE [Muhasebe] FROM DISK = " + disk + " WITH NORECOVERY";
    const QString exists = "SELECT * FROM SYS.DATABASES WHERE NAME=:NAME";
    const QString files = "RESTORE FILELISTONLY FROM DISK = " + disk;
    const struct {
        QList<QVariantList> fileList;
        QString first;
    } cases[] = {
        {{{"Muhasebe", "C:\\Data\\Muhasebe.mdf", "D"}, {"Muhasebe_log", "C:\\Log\\Muhasebe_log.ldf", "L"}},
         head + "\r\n,REPLACE,\r\nMOVE N'Muhasebe' TO N'C:\\Data\\Muhasebe.mdf',\r\nMOVE N'Muhasebe_log' TO "
                "N'C:\\Log\\Muhasebe.ldf'"},
        {{}, head},
    };
    for (const auto& c : cases) {
        server.Statements.clear();
        server.BoundValues.clear();
        server.Connects.clear();
        server.FileListRows = c.fileList;
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
        EXPECT_EQ(server.Statements,
                  QStringList({exists, files, c.first, "RESTORE DATABASE [Muhasebe] FROM DISK = " + disk + " WITH RECOVERY"}));
        EXPECT_EQ(server.BoundValues.value(0), QVariantList{"Muhasebe"});
        EXPECT_EQ(server.Connects, QList<QStringList>({{"Database=master", "Server=SRV\\SQL", "User_Name=SYSDBA",
                                                         "Password=masterkey", "OSAuthent=No", "DriverID=MSSQL"}}));
    }
    EXPECT_EQ(server.UnguardedCalls, 0);

    // An existing database is not touched; a name holding "]" and "'" stays one identifier.
    server.ExistingDatabases = {"Muhasebe"};
    server.Statements.clear();
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, "Veritabanı mevcut, Muhasebe"}));
        EXPECT_EQ(server.Statements, QStringList{exists});
    }
    server.Statements.clear();
    server.BoundValues.clear();
    server.FileListRows.clear();
    form->EditHedefAdi->SetText("Mu]'ha");
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
        ASSERT_EQ(server.Statements.size(), 4);
        EXPECT_EQ(server.BoundValues.value(0), QVariantList{"Mu]'ha"});
        EXPECT_EQ(server.Statements.at(2), "RESTORE DATABASE [Mu]]'ha] FROM DISK = " + disk + " WITH NORECOVERY");
    }
    // A statement the server refuses: the message carries its error.
    server.FailingText = "WITH RECOVERY";
    server.FailingMessage = "The media set has 2 media families";
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreFailed + "\r\nThe media set has 2 media families"}));
    }
    // A backup that no longer matches its line reaches no server.
    writeBytes(mdb, "yedeK");
    server.Statements.clear();
    {
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        form->ButtonGeriYukle->click();
        EXPECT_EQ(book.texts, QStringList{mismatchRefusal(mdb)});
    }
    EXPECT_TRUE(server.Statements.isEmpty());
}

// --- a restore that did not read the whole backup, a target held by another account, a link, what an archive leaves -

namespace {

const QString kIncomplete = QStringLiteral("Geri yükleme hizmeti yedeği eksiksiz okuyamadı:");
const QString kStopped =
    QStringLiteral("Geri yükleme hizmeti yedeğin sonuna varmadan durdu (yedek dosyası eksik olabilir); son satırı:");

// Each record of a backup begins with the length of its data, written twice (as stored and for transport): the
// first record from 40 % of the file on, with one byte of its second length changed. The restore then reads the
// records after it out of step and finds its way again further on, having lost those between.
QByteArray changeARecordsLength(QByteArray Backup)
{
    for (qsizetype i = Backup.size() * 2 / 5; i + 14 < Backup.size(); ++i)
        if (Backup[i] == 0x06 && Backup[i + 1] == 0x01 && Backup[i + 2] == 0x04 && Backup[i + 7] == 0x11 &&
            Backup[i + 8] == 0x04 && Backup[i + 13] == 0x02) {
            Backup[i + 9] = char(Backup[i + 9] ^ 0x5a);
            return Backup;
        }
    ADD_FAILURE() << "no record found from 40 % of the backup on";
    return Backup;
}

// The backup without its last records: the definitions of the keys, which a restore puts in place after the rows
// (what follows them in the file is what the last block held before, never read).
QByteArray cutTheKeys(const QByteArray& Backup)
{
    const qsizetype keys = Backup.lastIndexOf("PRIMARY KEY");
    EXPECT_GT(keys, Backup.size() * 9 / 10);
    return Backup.left(keys);
}

int rowCount(const QString& Database)
{
    return FirebirdConnection(Database).scalar("SELECT COUNT(*) FROM CARI").toInt();
}

QStringList entriesOf(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST_F(FullRestore, ABackupCutOrChangedLeavesTheOldDatabaseAndTheUserReadsTheServicesWords)
{
    ASSERT_NO_FATAL_FAILURE(backUpLarge(3, "Ellibin", "ELLIBIN.fdb", 50000, {},
                                        "CREATE INDEX CARI_AD ON CARI (AD);\nCREATE INDEX \"CARİ_ŞÇ\" ON CARI (AD, ID);\n"));
    const QByteArray whole = readBytes(hedef + "/Ellibin_2024_05_06_07_08/ELLIBIN.fbk");
    ASSERT_GT(whole.size(), 1000000);
    const QString geri = root.file("geri");
    const QString target = geri + "/arsiv.fdb";
    makeCariDatabase(target, 5);
    const QStringList old = cariRows(target);

    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
        QString reason; // what the user reads after the failure's title
    } cases[] = {
        {"cut to a half", [](const QByteArray& b) { return b.left(b.size() / 2); }, kStopped + "\r\ngbak:"},
        {"cut to 15 %", [](const QByteArray& b) { return b.left(b.size() * 15 / 100); }, kStopped + "\r\ngbak:"},
        {"cut to 3 %", [](const QByteArray& b) { return b.left(b.size() * 3 / 100); }, kStopped + "\r\ngbak:"},
        // every row comes back, the primary key does not
        {"cut in its last records", cutTheKeys, kStopped + "\r\ngbak:"},
        // the restore ends as a complete one does, with rows missing
        {"one changed byte", changeARecordsLength, kIncomplete + "\r\ngbak:adjusting an invalid decompression length"},
    };
    auto form = tool();
    form->RgpType->SetItemIndex(1);
    int n = 0;
    for (const auto& c : cases) {
        const QString damaged = root.file(QStringLiteral("bozuk/%1.fbk").arg(++n));
        QDir().mkpath(QFileInfo(damaged).path());
        writeBytes(damaged, c.damage(whole));
        form->FileEditKaynak->SetText(damaged);
        // Copies without the run's SHA256SUMS: the restore service's own words refuse them.
        const QStringList texts = restoreAnsweringYes(*form, geri, "arsiv");
        ASSERT_EQ(texts.size(), 4) << c.name << ": " << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.mid(0, 3), QStringList({unprovenNotice({damaged}), kRestoreAsk, kRestoreReplace})) << c.name;
        EXPECT_TRUE(texts[3].startsWith(kRestoreFailed + "\r\n" + c.reason)) << c.name << ": " << texts[3].toStdString();
        ASSERT_EQ(rowCount(target), 5) << c.name;
        EXPECT_EQ(cariRows(target), old) << c.name;
        EXPECT_EQ(entriesOf(geri), QStringList{"arsiv.fdb"}) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(RestoreWorkFiles::ListFile(f.dataFolder())));

    // The whole backup replaces it, with its keys and indexes active.
    RecordingOpener opener;
    form->FileEditKaynak->SetText(hedef + "/Ellibin_2024_05_06_07_08/ELLIBIN.fbk");
    EXPECT_EQ(restoreAnsweringYes(*form, geri, "arsiv"), QStringList({kRestoreAsk, kRestoreReplace, kRestoreDone}));
    EXPECT_EQ(rowCount(target), 50000);
    EXPECT_EQ(FirebirdConnection(target)
                  .scalar("SELECT LIST(TRIM(RDB$INDEX_NAME)) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'CARI' AND "
                          "COALESCE(RDB$INDEX_INACTIVE, 0) = 0")
                  .toString()
                  .split(',')
                  .size(),
              3);
}

// Sound backups whose restore prints what could be misread as a restore that did not end: a read-only database
// (the restore makes it read-only again after its end) and names that hold line breaks (their further lines do not
// begin as the restore's own lines do).
TEST_F(FullRestore, SoundBackupsOfAReadOnlyDatabaseAndOfNamesHoldingLineBreaksRestoreWhole)
{
    const QString table = "\"SATIR\nLI TABLO\"";
    const struct {
        const char* name;
        QString script; // run by isql-fb on the new database
        bool readOnly;
        QString checks; // queries (isql-fb) the restored database must answer as the source
    } cases[] = {
        {"SALTOKUNUR",
         "CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(60));\nCREATE INDEX CARI_AD ON CARI (AD);\n"
         "INSERT INTO CARI VALUES (1, 'Şirket çğışöü');\n",
         true,
         "SELECT ID, AD FROM CARI;\nSELECT MON$READ_ONLY FROM MON$DATABASE;\n"},
        {"SATIRLI",
         "CREATE TABLE " + table + " (\"KO\nD\" INTEGER NOT NULL PRIMARY KEY, \"A\nD\" VARCHAR(20), NOTU BLOB SUB_TYPE TEXT);\n"
         "CREATE INDEX \"IX\nAD\nİKİ ÜÇ\" ON " + table + " (\"A\nD\");\n"
         "CREATE TABLE \"ERROR: backup incomplete\" (\"gbak:ERROR\" INTEGER);\n"
         "CREATE ROLE \"OKU\nYAN\";\nGRANT SELECT ON " + table + " TO ROLE \"OKU\nYAN\";\n"
         "CREATE GENERATOR \"SAYA\nC\";\nCREATE EXCEPTION \"HATA\nSI\" 'olmadı';\nSET TERM ^ ;\n"
         "CREATE PROCEDURE \"SAY\nAN\" (EN_AZ INTEGER) RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM " + table +
             " WHERE \"KO\nD\" >= :EN_AZ INTO :N; SUSPEND; END^\n"
         "CREATE TRIGGER \"TETIK\nLEYICI\" FOR " + table + " BEFORE INSERT AS BEGIN NEW.\"A\nD\" = UPPER(NEW.\"A\nD\"); END^\n"
         "SET TERM ; ^\nINSERT INTO " + table + " VALUES (1, 'bir', 'not');\nINSERT INTO " + table + " VALUES (2, 'iki', NULL);\n"
         "INSERT INTO \"ERROR: backup incomplete\" VALUES (7);\n",
         false,
         "SELECT \"KO\nD\", \"A\nD\", CAST(NOTU AS VARCHAR(20)) FROM " + table + " ORDER BY 1;\nSELECT N FROM \"SAY\nAN\"(2);\n"
         "SELECT RDB$INDEX_NAME, COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$RELATION_NAME STARTING WITH 'SATIR' ORDER BY 1;\n"
         "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'TETIK';\n"
         "SELECT RDB$USER, RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$USER STARTING WITH 'OKU';\n"
         "SELECT GEN_ID(\"SAYA\nC\", 0) FROM RDB$DATABASE;\nSELECT * FROM \"ERROR: backup incomplete\";\n"},
    };
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    RecordingOpener opener;
    qint64 id = 10;
    for (const auto& c : cases) {
        const QString source = root.file(QStringLiteral("veri/%1.fdb").arg(c.name));
        createFirebirdDatabase(source);
        int exitCode = -1;
        const QString isql = runIsql(source, c.script + "COMMIT;\n", &exitCode);
        ASSERT_EQ(exitCode, 0) << c.name << ": " << isql.toStdString();
        if (c.readOnly) {
            QProcess gfix;
            gfix.start("gfix", {"-mode", "read_only", "-user", "SYSDBA", source});
            ASSERT_TRUE(gfix.waitForFinished(30000));
            ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
        }
        addFirebirdJob(++id, c.name, source, hedef);
        ASSERT_TRUE(runJob(id, EncodeDateTime(2024, 7, 1, 9, int(id), 0, 0))) << c.name;
        const QString fbk = hedef + QStringLiteral("/%1_2024_07_01_09_%2/%1.fbk").arg(c.name).arg(id);
        ASSERT_TRUE(QFileInfo(fbk).isFile()) << fbk.toStdString();

        auto form = tool();
        form->RgpType->SetItemIndex(1);
        form->FileEditKaynak->SetText(fbk);
        const QStringList texts = restoreAnsweringYes(*form, geri, c.name);
        EXPECT_EQ(texts.value(texts.size() - 1), kRestoreDone) << c.name << ": " << texts.join(" | ").toStdString();
        const QString restored = geri + "/" + c.name + ".fdb";
        ASSERT_TRUE(QFileInfo(restored).isFile()) << c.name;
        const QString expected = runIsql(source, c.checks);
        EXPECT_FALSE(expected.contains("Statement failed")) << expected.toStdString();
        EXPECT_EQ(runIsql(restored, c.checks), expected) << c.name;
    }
}

// A restore started from a terminal, or with a pipe nobody writes into as its standard input: the embedded restore
// asks its console for the next part of a backup that ends too early (standard input, or the terminal). The restore
// runs in a child whose console is so (args[5]: "terminal" or "pipe"); it must refuse the cut backup at once.
QO_TEST_CHILD(restoreFirebirdBackupOnConsole)
{
    // Without such a console the case proves nothing.
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    struct stat input {};
    const bool pipe = ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
    if (args.value(5) == "terminal" ? terminal < 0 || !::isatty(STDIN_FILENO) : terminal >= 0 || !pipe)
        return 4;
    if (terminal >= 0)
        ::close(terminal);
    ::alarm(20); // a restore that waits for an answer ends here
    return restoreByPath(args);
}

TEST_F(FullRestore, ARestoreStartedFromATerminalOrAPipeRefusesACutBackupAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QByteArray whole = readBytes(hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk");
    const QString cut = root.file("kesik/ERP.fbk");
    QDir().mkpath(root.file("kesik"));
    writeBytes(cut, whole.left(whole.size() / 2));
    const QString geri = root.file("geri");
    const QString target = geri + "/arsiv.fdb";
    makeCariDatabase(target, 5);
    const QString texts = root.file("mesajlar.txt");
    for (const char* console : {"terminal", "pipe"}) {
        QFile::remove(texts);
        const QString command = writeArgumentPassingChildScript(root.file("konsolda.sh"), "restoreFirebirdBackupOnConsole",
                                                                {cut, geri, "arsiv", programFile(), texts, console});
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // script gives the child a terminal of its own and hands it what comes on its own input; setsid a session
        // without one, the pipe on its input held open here.
        if (QByteArray(console) == "terminal")
            child.start("script", {"-qefc", "'" + command + "'", "/dev/null"});
        else
            child.start("setsid", {"-w", command});
        ASSERT_TRUE(child.waitForStarted(10000));
        const bool ended = child.waitForFinished(45000);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << console << ": the restore waited";
        EXPECT_EQ(child.exitCode(), 1) << console << ": " << child.readAll().toStdString();
        const QStringList shown = shownMessages(readBytes(texts));
        ASSERT_EQ(shown.size(), 4) << console << ": " << shown.join(" | ").toStdString();
        EXPECT_EQ(shown.mid(0, 3), QStringList({unprovenNotice({cut}), kRestoreAsk, kRestoreReplace})) << console;
        EXPECT_TRUE(shown[3].startsWith(kRestoreFailed + "\r\n" + kStopped)) << console << ": " << shown[3].toStdString();
        EXPECT_EQ(cariRows(target).size(), 5) << console;
        EXPECT_EQ(entriesOf(geri), QStringList{"arsiv.fdb"}) << console;
    }
}

// The indexes and keys of a restored database, looked at on a real database (a restore that ends well leaves none
// of these; a backup whose end is lost leaves its indexes inactive).
TEST_F(FullRestore, TheCheckOfARestoredDatabaseNamesMissingAndInactiveIndexesAndAnOfflineDatabase)
{
    struct Check : TRestoreToolForm {
        using TRestoreToolForm::IndexFaults;
        using TRestoreToolForm::JobLogin;
    };
    const QString database = root.file("denetim/denetim.fdb");
    QDir().mkpath(root.file("denetim"));
    createFirebirdDatabase(database, {"CREATE TABLE ANA (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(10) UNIQUE)",
                                      "CREATE TABLE ALT (ID INTEGER NOT NULL PRIMARY KEY, ANA INTEGER REFERENCES ANA (ID))",
                                      "CREATE INDEX ANA_KOD ON ANA (KOD)", "CREATE INDEX ALT_PASIF ON ALT (ANA, ID)",
                                      "ALTER INDEX ALT_PASIF INACTIVE"});
    Check::JobLogin login;
    login.UserName = "SYSDBA";
    login.Password = "masterkey";
    // An index left inactive on purpose is no fault, unless the restore said it activated it.
    EXPECT_EQ(Check::IndexFaults(database, login, {{"ANA_KOD", "ALT_PASIF"}, {"ANA_KOD"}}), QStringList());
    EXPECT_EQ(Check::IndexFaults(database, login, {{"ANA_KOD", "YOK_INDEKS"}, {"ALT_PASIF"}}),
              QStringList({"YOK_INDEKS indeksi yok.", "ALT_PASIF indeksi etkin değil."}));
    QProcess gfix;
    gfix.start("gfix", {"-shut", "single", "-force", "0", "-user", "SYSDBA", database});
    ASSERT_TRUE(gfix.waitForFinished(30000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
    EXPECT_EQ(Check::IndexFaults(database, login, {}), QStringList{"Veritabanı çevrim içi değil (kapatma kipi 2)."});
}

TEST_F(FullRestore, ATargetAProgramOfAnotherAccountHoldsIsRefusedByARestoreThatCannotLookAtItsFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a program as another account needs root";
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString fbk = hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk";
    const QString geri = root.file("geri");
    const QString target = geri + "/arsiv.fdb";
    makeCariDatabase(target, 5);
    // The firebird account (as a server runs) reaches the target and keeps its engine's locks in a folder of its own.
    const passwd* firebird = ::getpwnam("firebird");
    ASSERT_NE(firebird, nullptr);
    const QString lockFolder = root.file("firebird-kilit");
    QDir().mkpath(lockFolder);
    for (const QString& folder : {root.path(), geri})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    for (const QString& path : {lockFolder, target})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), firebird->pw_uid, firebird->pw_gid), 0);
    {
        HeldByIsql isql(target, "firebird", lockFolder);
        ASSERT_TRUE(isql.attached());
        // The restore runs in a child that may not read that account's open files, or that sees no process
        // outside its own process namespace: the engine's lock on the file tells.
        const struct {
            const char* name;
            QStringList wrapper;
            QString holder;
        } checkers[] = {
            {"without the right to look into other accounts' processes",
             {"setpriv", "--bounding-set=-sys_ptrace", "--inh-caps=-sys_ptrace"},
             QStringLiteral("isql-fb (%1)").arg(isql.pid())},
            {"in a process namespace of its own", {"unshare", "--pid", "--fork", "--mount-proc"},
             "adı görülemeyen bir program"},
        };
        for (const auto& checker : checkers) {
            const QString texts = root.file("mesajlar.txt");
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(checker.wrapper.first(), checker.wrapper.mid(1) + QStringList{childProgram()} +
                                                     childArguments("restoreFirebirdBackup",
                                                                    {fbk, geri, "arsiv", programFile(), texts}));
            ASSERT_TRUE(child.waitForFinished(120000)) << checker.name;
            EXPECT_EQ(shownMessages(readBytes(texts)),
                      QStringList({kRestoreAsk, "Hedef dosya başka bir program tarafından kullanılıyor, geri yükleme "
                                                "yapılmadı. [" + checker.holder + ": " + target + "]"}))
                << checker.name;
        }
    }
    EXPECT_EQ(cariRows(target).size(), 5);
    EXPECT_EQ(entriesOf(geri), QStringList{"arsiv.fdb"});
}

TEST_F(FullRestore, ATargetThatIsALinkReplacesTheDatabaseItPointsToAndALinkToNothingOrAFolderIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString fbk = hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk";
    const QString geri = root.file("geri"), gercek = root.file("gercek");
    makeCariDatabase(gercek + "/arsiv.fdb", 5);
    QDir().mkpath(geri);
    ASSERT_TRUE(QFile::link("../gercek/arsiv.fdb", geri + "/baglanti.fdb"));
    ASSERT_TRUE(QFile::link("../gercek/yok.fdb", geri + "/kayip.fdb"));
    auto form = tool();
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(fbk);
    RecordingOpener opener;
    EXPECT_EQ(restoreAnsweringYes(*form, geri, "baglanti"), QStringList({kRestoreAsk, kRestoreReplace, kRestoreDone}));
    EXPECT_EQ(QFileInfo(geri + "/baglanti.fdb").symLinkTarget(), gercek + "/arsiv.fdb");
    EXPECT_EQ(cariRows(gercek + "/arsiv.fdb").size(), 3);
    EXPECT_EQ(entriesOf(gercek), QStringList{"arsiv.fdb"});
    ASSERT_NO_FATAL_FAILURE(expectUnreplaceableTargetsRefused(*form, geri, gercek));
    EXPECT_EQ(entriesOf(geri), QStringList({"baglanti.fdb", "dizin.fdb", "kayip.fdb", "klasorbag.fdb"}));
    EXPECT_EQ(entriesOf(gercek), QStringList({"arsiv.fdb", "klasor.fdb"}));
    EXPECT_TRUE(entriesOf(gercek + "/klasor.fdb").isEmpty());
}

TEST_F(FullRestore, AKilledRestoreOfAZipLeavesItsUnpackedBackupOnlyUntilTheNextRestoreOrStart)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    ASSERT_NO_FATAL_FAILURE(backUpLarge(3, "Buyuk", "BUYUK.fdb", 150000, {{"ZIP", 1}}));
    const QString zip = hedef + "/Buyuk_2024_05_06_07_08/BUYUK.fdb.zip";
    ASSERT_TRUE(QFileInfo(zip).isFile());
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    const QString unpacked = geri + "/.arsiv.fdb.geriyukleme-arsiv";
    const QString list = RestoreWorkFiles::ListFile(f.dataFolder());
    // The restore killed while the service reads the unpacked backup.
    const auto killRestore = [&] {
        QProcess child;
        child.start(childProgram(), childArguments("restoreFirebirdBackup", {zip, geri, "arsiv", programFile()}));
        ASSERT_TRUE(child.waitForStarted(10000));
        EXPECT_TRUE(processEventsUntil(
            [&] { return QFileInfo(geri + "/.arsiv.fdb.geriyukleme").size() > 0 || child.state() == QProcess::NotRunning; },
            60000));
        ASSERT_EQ(child.state(), QProcess::Running) << "the restore ended before it could be cut";
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(entriesOf(unpacked), QStringList{"BUYUK.fbk"});
        EXPECT_EQ(fileMode(unpacked), 0700);
        EXPECT_TRUE(QString::fromUtf8(readBytes(list)).contains(unpacked));
    };
    ASSERT_NO_FATAL_FAILURE(killRestore());
    // The next restore into the target clears it, and leaves nothing of its own.
    {
        RecordingOpener opener;
        auto form = tool();
        form->RgpType->SetItemIndex(1);
        form->FileEditKaynak->SetText(hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk");
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        restoreInto(*form, geri, "arsiv");
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone}));
    }
    EXPECT_EQ(entriesOf(geri), QStringList{"arsiv.fdb"});
    EXPECT_FALSE(QFileInfo::exists(list));
    // The start of the program clears what the list names.
    QFile::remove(geri + "/arsiv.fdb");
    ASSERT_NO_FATAL_FAILURE(killRestore());
    RestoreWorkFiles::RemoveLeftovers(f.dataFolder());
    EXPECT_EQ(entriesOf(geri), QStringList());
    EXPECT_FALSE(QFileInfo::exists(list));
}

TEST_F(FullRestore, DatabasesOfOneNameInAFolderJobsSubFoldersAreOfferedByTheirSubFolder)
{
    const QString klasor = root.file("klasor");
    makeCariDatabase(klasor + "/ERP.FDB", 2);
    makeCariDatabase(klasor + "/alt/ERP.FDB", 4);
    addFirebirdJob(3, "Klasor", klasor, hedef);
    addFirebirdJob(4, "Zipli", klasor, hedef, {{"ZIP", 1}});
    ASSERT_TRUE(runJob(3, EncodeDateTime(2024, 6, 1, 10, 0, 0, 0)));
    ASSERT_TRUE(runJob(4, EncodeDateTime(2024, 6, 1, 11, 0, 0, 0)));
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    RecordingOpener opener;
    const struct {
        QStringList moment;
        QStringList items; // sorted
        QString item;
        int rows;
    } cases[] = {
        {{"2024", "06", "01", "10", "00"}, {"ERP.fbk", "alt/ERP.fbk"}, "alt/ERP.fbk", 4},
        {{"2024", "06", "01", "10", "00"}, {"ERP.fbk", "alt/ERP.fbk"}, "ERP.fbk", 2},
        {{"2024", "06", "01", "11", "00"}, {"klasor.zip : ERP.fbk", "klasor.zip : alt/ERP.fbk"}, "klasor.zip : alt/ERP.fbk", 4},
        {{"2024", "06", "01", "11", "00"}, {"klasor.zip : ERP.fbk", "klasor.zip : alt/ERP.fbk"}, "klasor.zip : ERP.fbk", 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto form = tool();
        form->GYedekBLKodu = "4";
        ASSERT_TRUE(chooseMoment(*form, c.moment));
        EXPECT_EQ(sortedItemsOf(form->ComboSaatDosya), c.items);
        ASSERT_TRUE(choose(form->ComboSaatDosya, c.item));
        AnswerBook book;
        book.answers[kRestoreAsk] = qo::IDYES;
        const QString name = QStringLiteral("geri%1").arg(++n);
        restoreInto(*form, geri, name);
        EXPECT_EQ(book.texts, QStringList({kRestoreAsk, kRestoreDone})) << c.item.toStdString();
        EXPECT_EQ(cariRows(geri + "/" + name + ".fdb").size(), c.rows) << c.item.toStdString();
    }
    // The archive chosen by its path holds two backups: it names both and restores neither.
    auto form = tool();
    form->RgpType->SetItemIndex(1);
    form->FileEditKaynak->SetText(hedef + "/Zipli_2024_06_01_11_00/klasor.zip");
    AnswerBook book;
    book.answers[kRestoreAsk] = qo::IDYES;
    restoreInto(*form, geri, "yoldan");
    ASSERT_EQ(book.texts.size(), 2);
    EXPECT_TRUE(book.texts[1].contains("Arşivde birden çok yedek var: ")) << book.texts[1].toStdString();
    EXPECT_TRUE(book.texts[1].contains("/alt/ERP.fbk")) << book.texts[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(geri + "/yoldan.fdb"));
}

TEST_F(FullRestore, ARestoreOntoAFullDiskSaysTheDiskIsFull)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString geri = root.file("geri");
    QDir().mkpath(geri);
    const QString texts = root.file("mesajlar.txt");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    testing_support::startInOwnMountNamespace(child, "restoreFirebirdBackupOnSmallDisk",
                                              {hedef + "/Muhasebe_2024_03_05_14_30/ERP.fbk", geri, "arsiv",
                                               programFile(), texts, "65536"},
                                              root.file("firebird-kilit"));
    ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
    const QStringList shown = shownMessages(readBytes(texts));
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0], kRestoreAsk);
    EXPECT_TRUE(shown[1].startsWith(kRestoreFailed + "\r\n")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(" (" + geri + "/arsiv.fdb : diskte yeterli boş alan yok)")) << shown[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(RestoreWorkFiles::ListFile(f.dataFolder())));
}
