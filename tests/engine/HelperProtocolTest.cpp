// The engine's side of the helper programs: parameter and result files, time-outs, the cancel of a cloud
// upload and the progress timer, against a fake helper (FakeHelper*: chosen answers, hangs, a record of the
// parameter file) and against the real cloud helper on rclone, whose "alias" remote over a temporary folder
// stands in for a cloud drive (no cloud drive is reachable here).

#include "D_Genel.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "ExtCtrls.h"
#include "FakeHelper.h"
#include "Genel.h"
#include "RecordingApplicationView.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <thread>

using testing_support::kBom;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

class HelperProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::pinTurkishFormatSettings();
        // A program folder with a blank and a Turkish letter: the parameter file's path reaches the helper whole.
        qo::setExecutablePath(program("zepralon"));
        module = std::make_unique<TD_Genel>();
        module->SetApplicationView(&view);
    }
    void TearDown() override
    {
        module.reset();
        qo::setExecutablePath(QString());
        engine::CloudQuotaTimeoutMs = 60000;
    }

    QString program(const QString& Name) const { return dir.file("program klasörü/" + Name); }
    QString cloudHelper() const { return program("Fendralu/qofendralu"); }
    QString zipHelper() const { return program("Mirtosel/qomirtosel"); }
    QString privateFolder(const QString& Helper) const { return program("Settings/" + Helper); }
    // What the engine left in a helper's private folder (the cloud helper's own configuration aside).
    QStringList leftIn(const QString& Helper) const
    {
        QStringList files = QDir(privateFolder(Helper)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        files.removeAll("rclone.conf");
        return files;
    }
    // A file holding the helper's answer; its path.
    QString answer(const QByteArray& Bytes)
    {
        writeBytes(dir.file("answer"), Bytes);
        return dir.file("answer");
    }
    // The wParams of the WM_CLOUDPROGRESS messages the main form got so far.
    QList<WPARAM> cloudProgressMessages()
    {
        QList<WPARAM> found;
        for (const auto& m : view.received())
            if (m.msg == WM_CLOUDPROGRESS && m.window == "AnaF")
                found << m.wParam;
        return found;
    }

    // Runs Command on a thread of its own with a fake helper at Program that hangs, and End once the helper's
    // child runs: the command must fail with an empty message, the child must be gone.
    void expectEndedWhileHanging(const QString& Program, const std::function<TCloudResult()>& Command,
                                 const std::function<void()>& End)
    {
        testing_support::writeFakeHelper(Program, "hang", QString(), dir.file("grandchild.pid"));
        TCloudResult result{true, "unset"};
        std::thread worker([&] { result = Command(); });
        const bool started = testing_support::waitForFile(dir.file("grandchild.pid"), 10000);
        End();
        worker.join();

        ASSERT_TRUE(started);
        EXPECT_FALSE(result.Result);
        EXPECT_EQ(result.Message, "");
        EXPECT_TRUE(testing_support::processEnded(readBytes(dir.file("grandchild.pid")).toLongLong()));
    }

    TempDir dir;
    testing_support::RecordingApplicationView view;
    std::unique_ptr<TD_Genel> module;
};

QString fileNamePattern(const QString& Folder, const char* Stem)
{
    return QRegularExpression::escape(Folder + "/" + Stem) + "[2-9A-HJ-NP-Z]{10}";
}

} // namespace

TEST_F(HelperProtocol, TheUploadParameterFileHoldsTheFixedLinesThenTheCommandsInOrderWithTheMarkAndCrLf)
{
    testing_support::writeFakeHelper(cloudHelper(), "result", dir.file("params.copy"), answer("RESULT=OK\r\n"));

    const TCloudResult result = CloudUpload("DROPBOX", 42, "Yedek İşi/2024_05_17_14_30", {}, "/yedek/a b.zip.001");

    EXPECT_TRUE(result.Result);
    EXPECT_EQ(result.Message, "");
    const QByteArray copy = readBytes(dir.file("params.copy"));
    ASSERT_TRUE(copy.startsWith(kBom));
    const QString folder = privateFolder("Fendralu");
    const QRegularExpression expected("^COMMAND=UPLOAD\r\nCLOUDTYPE=DROPBOX\r\nCLOUDID=42\r\nOUTFILE=" +
                                      fileNamePattern(folder, "result") +
                                      "\r\nUPLOADFILENAME=/yedek/a b\\.zip\\.001\r\nBACKUPNAME=Yedek İşi/2024_05_17_14_30\r\n"
                                      "PROGRESSFILENAME=" + fileNamePattern(folder, "progress") + "\r\n$");
    EXPECT_TRUE(expected.match(QString::fromUtf8(copy.mid(kBom.size()))).hasMatch()) << copy.toStdString();
    EXPECT_EQ(readBytes(dir.file("params.copy.argc")), "1") << "the path with its blank is one argument";
    EXPECT_EQ(readBytes(dir.file("params.copy.mode")), "600");
    EXPECT_EQ(testing_support::fileMode(folder), 0700);

    EXPECT_EQ(leftIn("Fendralu"), QStringList());
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));
    EXPECT_EQ(CloudProgressFileName.Value(), "");
    EXPECT_FALSE(UploadNextCloudAPI.Client());
}

TEST_F(HelperProtocol, ResultFilesAnswerByTheirFirstMatchingLineAndOnlyAnExactOkSucceeds)
{
    const struct {
        const char* mode;
        QByteArray bytes;
        bool ok;
        const char* message;
    } cases[] = {
        {"result", "RESULT=OK\r\n", true, ""},
        {"result", kBom + "RESULT=OK\r\nDESC=Tamam = evet\r\n", true, "Tamam = evet"},
        {"result", "RESULT=ok\r\nDESC=küçük harf\r\n", false, "küçük harf"},
        {"result", "RESULT=ERROR\nDESC=Bulut hesabı yetkilendirilmemiş.\n", false, "Bulut hesabı yetkilendirilmemiş."},
        {"result", "DESC=ilk\r\nRESULT=OK\r\nRESULT=ERROR\r\nDESC=ikinci\r\n", true, "ilk"},
        {"result", "bozuk dosya", false, ""},
        {"none", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        testing_support::writeFakeHelper(cloudHelper(), c.mode, QString(), answer(c.bytes));
        testing_support::writeFakeHelper(zipHelper(), c.mode, QString(), answer(c.bytes));

        const TCloudResult login = CloudLogin("GDRIVE", 7);
        EXPECT_EQ(login.Result, c.ok);
        EXPECT_EQ(login.Message, c.message);
        const TQoZipperResult zip = MirtoselCommand("ZIPCREATE", {});
        EXPECT_EQ(zip.Result, c.ok);
        EXPECT_EQ(zip.Message, c.message);
        EXPECT_EQ(leftIn("Fendralu"), QStringList());
        EXPECT_EQ(leftIn("Mirtosel"), QStringList());
    }
    // The split zip announces its start and end; the other cloud commands do not.
    EXPECT_EQ(cloudProgressMessages().size(), 2 * std::size(cases));
    EXPECT_EQ(ZipperProgressFileName.Value(), "");
    EXPECT_EQ(ZipperCancelFileName.Value(), "");
}

TEST_F(HelperProtocol, QuotaAnswersItsNumbersAndAValueThatIsNoNumberFailsTheAnswer)
{
    const struct {
        QByteArray bytes;
        bool ok;
        qint64 total, used;
    } cases[] = {
        {"RESULT=OK\r\nDESC=\r\nQUOTA=1099511627776\r\nUSED=52428800\r\n", true, 1099511627776, 52428800},
        {"RESULT=OK\r\n", true, 0, 0}, // a drive that does not tell its size
        {"RESULT=OK\r\nQUOTA=çok\r\nUSED=5\r\n", false, 0, 5},
        {"RESULT=ERROR\r\nDESC=x\r\nQUOTA=10\r\n", false, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        testing_support::writeFakeHelper(cloudHelper(), "result", dir.file("params.copy"), answer(c.bytes));
        const TCloudQuotaResult quota = CloudQuota("ONEDRIVE", 9, {});
        EXPECT_EQ(quota.Result, c.ok);
        EXPECT_EQ(quota.TotalSize, c.total);
        EXPECT_EQ(quota.Used, c.used);
    }
    EXPECT_TRUE(readBytes(dir.file("params.copy")).contains("COMMAND=QUOTA\r\nCLOUDTYPE=ONEDRIVE\r\nCLOUDID=9\r\nOUTFILE="));
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>());
}

TEST_F(HelperProtocol, AHangingQuotaHelperIsEndedWithItsGroupAfterTheTimeOut)
{
    // The helper is this test program started anew: on a loaded machine it can take more than a second
    // before its child runs, so the time-out leaves it room and the wait runs beside the call.
    engine::CloudQuotaTimeoutMs = 4000;
    testing_support::writeFakeHelper(cloudHelper(), "hang", QString(), dir.file("grandchild.pid"));

    TCloudQuotaResult quota;
    std::thread caller([&] { quota = CloudQuota("YANDEX", 3, {}); });
    const bool started = testing_support::waitForFile(dir.file("grandchild.pid"), 10000);
    caller.join();

    EXPECT_FALSE(quota.Result);
    EXPECT_EQ(quota.Message, "Yardımcı program zaman aşımına uğradı.");
    ASSERT_TRUE(started);
    EXPECT_TRUE(testing_support::processEnded(readBytes(dir.file("grandchild.pid")).toLongLong()));
    EXPECT_EQ(leftIn("Fendralu"), QStringList());
}

TEST_F(HelperProtocol, TheCloudCancelEndsTheRunningUploadHelperWithItsChildAndDoesNothingWhenNoneRuns)
{
    CancelCloudHelper(); // nothing runs: nothing happens
    expectEndedWhileHanging(
        cloudHelper(), [&] { return CloudUpload("GDRIVE", 5, "İş", {}, dir.file("a.zip")); }, [] { CancelCloudHelper(); });
    EXPECT_EQ(leftIn("Fendralu"), QStringList());
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));
}

TEST_F(HelperProtocol, TheEnginesStopEndsARunningSplitZipHelperWithItsChild)
{
    expectEndedWhileHanging(
        zipHelper(),
        [] {
            const TQoZipperResult zip = MirtoselCommand("ZIPCREATE", {});
            return TCloudResult{zip.Result, zip.Message};
        },
        [&] { module->Stop(); });
    EXPECT_EQ(leftIn("Mirtosel"), QStringList());
}

TEST_F(HelperProtocol, AMissingHelperFailsWithAnEmptyMessageAndBadParametersRaiseLeavingNothing)
{
    EXPECT_EQ(CloudLogout("GDRIVE", 1).Message, "");
    EXPECT_FALSE(CloudLogout("GDRIVE", 1).Result);
    const TQoZipperResult zip = MirtoselCommand("ZIPCREATE", {"ZIPNAME=/yedek/a.zip"});
    EXPECT_FALSE(zip.Result);
    EXPECT_EQ(zip.Message, "");
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));

    // A value with a line break would add a line of its own.
    testing_support::writeFakeHelper(zipHelper(), "result", dir.file("params.copy"), answer("RESULT=OK\r\n"));
    EXPECT_THROW(MirtoselCommand("ZIPCREATE", {"ZIPNAME=/yedek/a.zip\r\nZIPPASS=x"}), EInvalidArgument);
    EXPECT_FALSE(QFile::exists(dir.file("params.copy")));
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0, 1, 0}));
    EXPECT_EQ(ZipperCancelFileName.Value(), "");
    EXPECT_EQ(leftIn("Fendralu"), QStringList());
    EXPECT_EQ(leftIn("Mirtosel"), QStringList());

    // A file where the private folder goes: the parameter file cannot be written.
    QDir(privateFolder("Fendralu")).removeRecursively();
    writeBytes(privateFolder("Fendralu"), "bir dosya");
    EXPECT_THROW(CloudLogin("GDRIVE", 1), Exception);
}

TEST_F(HelperProtocol, TheRealCloudHelperUploadsIntoTheBackupFolderAndAnswersTheQuota)
{
    testing_support::placeHelper(cloudHelper(), QString::fromUtf8(QO_FENDRALU_PROGRAM));
    const QString drive = dir.file("sürücü");
    QDir().mkpath(drive);
    QDir().mkpath(privateFolder("Fendralu"));
    writeBytes(privateFolder("Fendralu") + "/rclone.conf",
               "[42]\ntype = alias\nremote = " + QFile::encodeName(drive) + "\n");
    const QString file = dir.file("yedek/a b.zip.001");
    QDir().mkpath(dir.file("yedek"));
    writeBytes(file, QByteArray(300000, 'x'));

    const TCloudResult uploaded = CloudUpload("GDRIVE", 42, "Yedek İşi/2024_05_17_14_30", {}, file);
    EXPECT_TRUE(uploaded.Result) << uploaded.Message.toStdString();
    EXPECT_EQ(readBytes(drive + "/Yedek İşi/2024_05_17_14_30/a b.zip.001"), QByteArray(300000, 'x'));

    const TCloudQuotaResult quota = CloudQuota("GDRIVE", 42, {});
    EXPECT_TRUE(quota.Result) << quota.Message.toStdString();
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(drive).constData(), &fs), 0);
    EXPECT_EQ(quota.TotalSize, qint64(fs.f_blocks) * qint64(fs.f_frsize));
    EXPECT_GT(quota.Used, 0);
    EXPECT_LE(quota.Used, quota.TotalSize);

    EXPECT_EQ(CloudUpload("GDRIVE", 43, "İş", {}, file).Message, "Bulut hesabı yetkilendirilmemiş.");
    EXPECT_TRUE(FendraluCommand("SIL", "GDRIVE", 42).contains("DESC=Bilinmeyen komut: SIL\r\n"));
    EXPECT_EQ(leftIn("Fendralu"), QStringList());
}

TEST_F(HelperProtocol, TheProgressTimerShowsTheHelpersProgressFilesAndSkipsAHalfWrittenOne)
{
    const struct {
        bool zip;
        QByteArray bytes;
        qint64 max, position;
        const char* message;
    } cases[] = {
        {false, kBom + "MAX=200\r\nPOSITION=50\r\nMESSAGE=Gönderiliyor\r\n", 100, 25, "Gönderiliyor"},
        {false, "MAX=8\r\nPOSITION=1\r\nMESSAGE=\r\n", 100, 12, ""},  // 12.5: halves to even
        {false, "MAX=8\r\nPOSITION=3\r\nMESSAGE=\r\n", 100, 38, ""},  // 37.5
        {false, "MAX=0\r\nPOSITION=7\r\nMESSAGE=x\r\n", 100, 7, "x"}, // no maximum: the position itself
        {false, "MAX=200\r\nPOSITION=5", 7, 3, "önceki"},           // half written: nothing this tick
        {true, "MAX=100\r\nPOSITION=40\r\nMESSAGE=\r\n", 100, 40, "önceki"},
        {true, "MAX=0\r\nPOSITION=-1\r\nMESSAGE=Arşiv hazırlanıyor\r\n", 100, 3, "Arşiv hazırlanıyor"},
        {true, "MAX=0\r\nPOSITION=-1\r\nMESSAGE=-1\r\n", 7, 3, "önceki"},
        {true, "MAX=abc\r\nMESSAGE=y\r\n", 100, 0, "önceki"},
    };
    engine::ProgressFields& fields = view.Progress();
    const QString progressFile = dir.file("progress");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        fields.SetProgress_ProgresMax(7);
        fields.SetProgress_Progress(3);
        fields.SetProgress_Mesaj("önceki");
        writeBytes(progressFile, c.bytes);
        (c.zip ? ZipperProgressFileName : CloudProgressFileName).SetValue(progressFile);

        module->TimerCloudProgressTimer(nullptr);

        (c.zip ? ZipperProgressFileName : CloudProgressFileName).SetValue(QString());
        EXPECT_EQ(fields.Progress_ProgresMax(), c.max);
        EXPECT_EQ(fields.Progress_Progress(), c.position);
        EXPECT_EQ(fields.Progress_Mesaj(), c.message);
    }
    // A missing file shows nothing; the timer is the data module's.
    CloudProgressFileName.SetValue(dir.file("yok"));
    module->TimerCloudProgress->OnTimer(module->TimerCloudProgress);
    CloudProgressFileName.SetValue(QString());
    EXPECT_EQ(fields.Progress_Mesaj(), "önceki");
}
