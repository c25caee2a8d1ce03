// The pieces of the job run frame every backup kind shares: size helpers, the nbackup look-up, waiting for a
// folder, the history writer, the queue insert, the copy to the second target and the zip engine's progress.

#include "BackupJobFixture.h"

#include "FirebirdFixture.h"
#include "Genel.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <numeric>
#include <unistd.h>

using testing_support::BackupJobFixture;

namespace {

using JobFrameHistory = QList<BackupJobFixture::HistoryRow>;
class JobFrame : public BackupJobFixture {};

} // namespace

TEST(JobFrameHelpers, ByteSizesRoundToTwoDecimalsAndDrivesNumberFromB)
{
    EXPECT_DOUBLE_EQ(TD_Genel::GetByteToMB(400LL * 1048576), 400.0);
    EXPECT_DOUBLE_EQ(TD_Genel::GetByteToMB(1048576 + 5243), 1.01); // 1.005 rounds up
    EXPECT_DOUBLE_EQ(TD_Genel::GetByteToGB(1610612736), 1.5);
    EXPECT_DOUBLE_EQ(TD_Genel::GetByteToGB(1073741824LL * 3 / 1000), 0.0);
    EXPECT_EQ(TD_Genel::GetMBToByte(3), 3145728);
    EXPECT_EQ(TD_Genel::GetMBToByte(10000000), 10485760000000LL);

    const struct {
        const char* drive;
        int number;
    } drives[] = {{"B:", 2}, {"C:\\", 3}, {"Z", 26}, {"A:", 0}, {"c:", 0}, {"\\\\sunucu", 0}, {"/mnt", 0}, {"", 0}};
    for (const auto& d : drives)
        EXPECT_EQ(TD_Genel::SurucuNo(d.drive), d.number) << d.drive;

    EXPECT_EQ(TD_Genel::RunFolderPath("/yedek", "Günlük", EncodeDateTime(2024, 1, 2, 3, 4, 5, 0)),
              "/yedek/Günlük_2024_01_02_03_04/");
    EXPECT_EQ(TD_Genel::RunFolderPath("/yedek/", "G", EncodeDateTime(2024, 12, 31, 23, 59, 0, 0)),
              "/yedek/G_2024_12_31_23_59/");
}

TEST(JobFrameHelpers, NBackupPathOfAServerThatDoesNotAnswerIsEmpty)
{
    EXPECT_EQ(TD_Genel::NBackupPath("127.0.0.2", "SYSDBA", "masterkey"), "");
}

TEST(JobFrameHelpers, DizinBekleTestsAtOnceThenEveryStepUpToFiveSeconds)
{
    testing_support::TempDir dir;
    QList<int> pauses;
    EXPECT_TRUE(DizinBekle(dir.path(), [&](int ms) { pauses << ms; }));
    EXPECT_TRUE(pauses.isEmpty());

    const QString late = dir.file("gec");
    EXPECT_TRUE(DizinBekle(late, [&](int ms) {
        pauses << ms;
        if (pauses.size() == 3)
            QDir().mkdir(late);
    }));
    EXPECT_EQ(pauses, QList<int>({25, 25, 25}));

    pauses.clear();
    EXPECT_FALSE(DizinBekle(dir.file("hic"), [&](int ms) { pauses << ms; }));
    EXPECT_EQ(pauses.size(), 200);
    EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), 0), 5000);
}

TEST_F(JobFrame, HistoryRowsKeepAThousandCharactersAndAnErrorRowClearsTheManualFlag)
{
    addJob({{"MANUELYEDEKAL", 1}});
    const QString longMessage = QString(1500, u'ş');
    module->YedekLogEkle(job(), longMessage, 1);
    EXPECT_EQ(jobValue("MANUELYEDEKAL").toInt(), 1);
    EXPECT_TRUE(pauses.isEmpty());

    module->ManuelYedekleme = true;
    module->YedekLogEkle(job(), "Hata", 2);
    EXPECT_EQ(history(), JobFrameHistory({{1, longMessage.left(1000)}, {2, "Hata"}}));
    EXPECT_EQ(jobValue("MANUELYEDEKAL").toInt(), 0);
    EXPECT_EQ(pauses, QList<int>{25});

    module->SonYedeklemeZamaniGuncelle(job());
    // The program's clock, which the due test reads.
    EXPECT_EQ(jobValue("SONYEDEKLEMEZAMANI").toDateTime(), DateTimeToQDateTime(now));
    module->ChangeMD5Guncelle(job(), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(jobValue("CHANGE_MD5").toString(), "0123456789ABCDEF0123456789ABCDEF");
}

TEST_F(JobFrame, AHistoryRowKeepsAMessageWithCharactersTheDatabaseCannotHold)
{
    // A file's name in an error: the line is written, with '?' for what the code page lacks, not lost.
    addJob({});
    module->YedekLogEkle(job(), QString::fromUtf8("Okunamadı: /veri/Жук и ёж 😀.txt"), 2);
    EXPECT_EQ(history(), JobFrameHistory({{2, QString::fromUtf8("Okunamadı: /veri/??? ? ?? ?.txt")}}));
}

TEST_F(JobFrame, AHistoryRowThatCannotBeWrittenReachesTheCaller)
{
    addJob({});
    TDataSet& row = job();
    {
        testing_support::FirebirdConnection c(file);
        c.exec("DROP TABLE YEDEKLOG");
    }
    EXPECT_ANY_THROW(module->YedekLogEkle(row, "Hata", 2));
}

TEST_F(JobFrame, QueueRowsAreWrittenOnlyForJobsWithAServer)
{
    addJob({{"YEDEKSUNUCUBLKODU", 3}}, 1);
    addJob({{"YEDEKSUNUCUBLKODU", 0}}, 2);
    addJob({{"YEDEKSUNUCUBLKODU", QVariant()}}, 3);
    module->FtpQueueEkle(job(1), "/y/a.zip.001", "2024_05_17_14_30");
    module->FtpQueueEkle(job(1), "/y/a.zip", QString());
    module->FtpQueueEkle(job(2), "/y/b.zip", QString());
    module->FtpQueueEkle(job(3), "/y/c.zip", QString());
    EXPECT_EQ(queue(), QStringList({"/y/a.zip.001|2024_05_17_14_30|1|0", "/y/a.zip||1|0"}));
}

TEST_F(JobFrame, TheCopyToTheSecondTargetReportsByVariantAndAlwaysReportsAFailure)
{
    addJob({});
    const QString result = put(dir.file("sonuc.fbk"), "yedek");
    const struct {
        engine::SecondTargetReport variant;
        JobFrameHistory rows;
    } cases[] = {
        {engine::SecondTargetReport::Reporting, {{1, "Yedekleme işlemi tamamlandı.(Hedef 2)"}}},
        {engine::SecondTargetReport::Announcing, {{1, "Yedekleme işlemi tamamlandı.(Hedef 2)"}}},
        {engine::SecondTargetReport::Silent, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        module->BeginJobRun(now);
        const QString folder = dir.file(QStringLiteral("ikinci%1/").arg(++n));
        const JobFrameHistory before = history();
        EXPECT_TRUE(module->CopyToSecondTarget(job(), result, folder, c.variant));
        EXPECT_EQ(history().mid(before.size()), c.rows);
        EXPECT_EQ(testing_support::readBytes(folder + "sonuc.fbk"), "yedek");

        // A folder standing where the copy goes: an error in every variant.
        const QString blocked = dir.file(QStringLiteral("engel%1/").arg(n));
        QDir().mkpath(blocked + "sonuc.fbk");
        EXPECT_FALSE(module->CopyToSecondTarget(job(), result, blocked, c.variant));
        const QString refused =
            "Hedef dizin 2 ye kopyalama yapılamadı. (" + blocked + "sonuc.fbk : " + qt_error_string(EISDIR) + ")";
        EXPECT_EQ(history().last(), BackupJobFixture::HistoryRow({2, refused}));
        EXPECT_EQ(errorText(), refused);
        EXPECT_TRUE(QFileInfo(blocked + "sonuc.fbk").isDir());
    }
    // A copy that fails in a run folder it made leaves no empty run folder behind (reading this process's
    // memory from offset 0 fails, even for root).
    const QString unreadable = dir.file("bellek.fbk");
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(unreadable).constData()), 0);
    EXPECT_FALSE(module->CopyToSecondTarget(job(), unreadable, dir.file("bos/"), engine::SecondTargetReport::Silent));
    EXPECT_FALSE(QFileInfo::exists(dir.file("bos")));

    // Nothing happens without a folder or a file.
    const qsizetype rows = history().size();
    EXPECT_FALSE(module->CopyToSecondTarget(job(), result, QString(), engine::SecondTargetReport::Reporting));
    EXPECT_FALSE(module->CopyToSecondTarget(job(), dir.file("yok.fbk"), dir.file("x/"), engine::SecondTargetReport::Reporting));
    EXPECT_EQ(history().size(), rows);
    EXPECT_FALSE(QFileInfo::exists(dir.file("x")));
}

TEST_F(JobFrame, ARunFolderMadeByTheRunIsRemovedWholeAndOneThatStoodOnlyLosesWhatTheRunWrote)
{
    module->BeginJobRun(now);
    const QString made = dir.file("yeni/Y_2024/"), stood = dir.file("eski/Y_2024/");
    put(stood + "onceki.txt");
    ASSERT_TRUE(module->CreateRunFolder(made));
    ASSERT_TRUE(module->CreateRunFolder(stood));
    // A symlink inside the run folder is removed, never what it points to.
    const QString outside = put(dir.file("disarida/kalir.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("disarida")).constData(), QFile::encodeName(made + "bag").constData()), 0);
    put(made + "a/b.txt");
    ASSERT_TRUE(module->CreateFolderInRun(stood + "alt/ic"));
    module->NoteRunFile(put(stood + "alt/ic/yeni.txt"));

    module->RemoveRunFolders();

    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(stood + "onceki.txt"));
    EXPECT_FALSE(QFileInfo::exists(stood + "alt"));

    // A run folder swapped for a symlink after the run made it is left alone.
    module->BeginJobRun(now);
    const QString swapped = dir.file("takas/Y_2024");
    ASSERT_TRUE(module->CreateRunFolder(swapped));
    ASSERT_TRUE(QDir().rmdir(swapped));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.file("disarida")).constData(), QFile::encodeName(swapped).constData()), 0);
    module->RemoveRunFolders();
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(swapped).isSymLink());
}

TEST_F(JobFrame, TheZipEngineReportsBytesItemsAndItsOwnPercentageThroughTheProgressLines)
{
    archive::ZipProgress p;
    p.bytesDone = 1536;
    p.bytesTotal = 4096;
    p.percent = 37;
    p.itemName = "/kaynak/büyük.bin";
    const engine::ZipProgressDetails d = engine::ZipProgressDetailsOf(p);
    EXPECT_EQ(d.ProgType, engine::ZipProgressType::ProgressUpdate);
    EXPECT_EQ(d.TotalPerCent, 37);
    EXPECT_EQ(d.TotalPosition, 1536);
    EXPECT_EQ(d.ItemName, "/kaynak/büyük.bin");

    // The module's own engine feeds its progress lines: the last report is 100 % with the last file.
    const QString small = put(source("a.txt"), "küçük"), large = put(source("b.bin"), QByteArray(3 << 20, 'x'));
    module->ZipMaster1->clearFiles();
    module->ZipMaster1->addFiles({small, large});
    ASSERT_TRUE(module->ZipMaster1->write(dir.file("deneme.zip")));
    EXPECT_EQ(view.Progress().Progress_ProgresMax(), 100);
    EXPECT_EQ(view.Progress().Progress_Progress(), 100);
    EXPECT_EQ(view.Progress().Progress_Mesaj(),
              "Sıkıştırılıyor : " + FormatByteSize(QFileInfo(small).size() + QFileInfo(large).size()) + "\r\n" + large);
}
