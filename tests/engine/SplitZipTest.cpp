// Zipping through the split-zip helper in backup jobs: the real helper on the real 7-Zip (parts, passwords,
// the cancel file, what the process table shows), and a fake helper (FakeHelper*) where a test needs the
// exact parameter file or a chosen answer.

#include "BackupJobFixture.h"

#include "Crypto.h"
#include "FakeHelper.h"
#include "Genel.h"
#include "QoStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <unistd.h>
#include <thread>

using testing_support::BackupJobFixture;
using testing_support::readBytes;

namespace {

using SplitZipHistory = QList<BackupJobFixture::HistoryRow>;

const QString kSplitZipDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kSplitZipDone2 = QStringLiteral("Yedekleme işlemi tamamlandı.(Hedef 2)");
const QString kSplitZipStamp = QStringLiteral("2024_05_17_14_30"); // the fixture's run time

class SplitZip : public BackupJobFixture {
protected:
    QString helper() const { return dir.file("program/Mirtosel/qomirtosel"); }
    void useRealHelper() const { testing_support::placeHelper(helper(), QString::fromUtf8(QO_MIRTOSEL_PROGRAM)); }
    QStringList leftInPrivateFolder() const
    {
        return QDir(dir.file("program/Settings/Mirtosel")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The files of Folder but its digest list.
    static QStringList filesIn(const QString& Folder)
    {
        QStringList files = QDir(Folder).entryList(QDir::Files, QDir::Name);
        files.removeAll(QStringLiteral("SHA256SUMS"));
        return files;
    }
    static bool emptyFolder(const QString& Folder)
    {
        return QDir(Folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    void putRandom(const QString& Path, qint64 Bytes)
    {
        QByteArray data(Bytes, Qt::Uninitialized);
        QRandomGenerator(20240517).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        put(Path, data);
    }
    // Runs job Id on a thread of its own; Watch is called on this thread about every 5 ms until the job ends.
    void runOnWorker(qint64 Id, const std::function<void()>& Watch)
    {
        TDataSet& row = job(Id);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            module->Yedekle(row);
            done = true;
        });
        while (!done) {
            Watch();
            QThread::msleep(5);
        }
        worker.join();
    }
    QList<WPARAM> cloudProgressMessages()
    {
        QList<WPARAM> found;
        for (const auto& m : view.received())
            if (m.msg == WM_CLOUDPROGRESS && m.window == "AnaF")
                found << m.wParam;
        return found;
    }
};

// True when a command line of a running process holds Text.
bool processTableHolds(const QByteArray& Text)
{
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (pid.front().isDigit() && readBytes("/proc/" + pid + "/cmdline").contains(Text))
            return true;
    return false;
}

} // namespace

TEST_F(SplitZip, TenMegabytePartsArePasswordProtectedCopiedToTargetTwoAndQueuedWithOneStamp)
{
    useRealHelper();
    putRandom(source("veri.bin"), 35 * 1024 * 1024);
    const QByteArray password = "Gizli-Parola_7";
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 7},
            {"ZIPPAROLA_ENC", EncryptToBase64(QString::fromLatin1(password))}});

    bool passwordShown = false, sevenZipSeen = false;
    runOnWorker(1, [&] {
        passwordShown = passwordShown || processTableHolds(password);
        sevenZipSeen = sevenZipSeen || processTableHolds(QByteArrayLiteral("7zz"));
    });

    const QString archive = runFolder(1, "Yedek 1") + "kaynak.zip";
    const QStringList parts{"kaynak.zip.001", "kaynak.zip.002", "kaynak.zip.003", "kaynak.zip.004"};
    EXPECT_EQ(history(), SplitZipHistory({{1, kSplitZipDone}, {1, kSplitZipDone2}})) << "the set is reported copied once";
    EXPECT_EQ(filesIn(runFolder(1, "Yedek 1")), parts);
    EXPECT_EQ(filesIn(runFolder(2, "Yedek 1")), parts);
    // Each part's line in the run folder's digest list, in both targets.
    for (const int n : {1, 2}) {
        EXPECT_EQ(digestListPaths(runFolder(n, "Yedek 1")), parts) << n;
        EXPECT_TRUE(digestListChecks(runFolder(n, "Yedek 1"))) << n;
    }
    int code = -1;
    const QString tested = runProgram("7zz", {"t", "-p" + QString::fromLatin1(password), archive + ".001"}, &code);
    EXPECT_EQ(code, 0) << tested.toStdString();
    EXPECT_TRUE(tested.contains("Everything is Ok")) << tested.toStdString();
    QStringList queued;
    for (const QString& part : parts + QStringList{"SHA256SUMS"})
        queued << runFolder(1, "Yedek 1") + part + "|" + kSplitZipStamp + "|1|0";
    EXPECT_EQ(queue(), queued);
    EXPECT_TRUE(sevenZipSeen);
    EXPECT_FALSE(passwordShown);
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
    EXPECT_TRUE(QFile::exists(source("veri.bin"))) << "a directory job keeps its sources";
    EXPECT_EQ(view.Progress().Progress_CancelType(), "DIZINZIP2");
    EXPECT_TRUE(pauses.contains(2000));
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));
}

TEST_F(SplitZip, ASevenZipFolderWithoutPartSizeGivesOnePlainArchiveAndNineMegabytesStayInProcess)
{
    useRealHelper();
    put(source("a.txt"), "birinci");
    put(source("alt/b.txt"), "ikinci");
    module->FsAyar->SetStoredValue("SEVENZIPDIR", "/usr/bin/");
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 0}, {"YEDEKSUNUCUBLKODU", 7}}, 1);
    run(1);

    const QString archive = runFolder(1, "Yedek 1") + "kaynak.zip";
    EXPECT_EQ(history(1), SplitZipHistory({{1, kSplitZipDone}}));
    EXPECT_EQ(filesIn(runFolder(1, "Yedek 1")), QStringList{"kaynak.zip"});
    int code = -1;
    const QString listed = runProgram("unzip", {"-Z1", archive}, &code);
    EXPECT_EQ(code, 0);
    // Entry names are the files' absolute paths without the leading "/", as the in-process zip writes them.
    EXPECT_EQ(listed.split('\n', Qt::SkipEmptyParts),
              QStringList({source("a.txt").mid(1), source("alt/b.txt").mid(1)}));
    EXPECT_EQ(queue(), QStringList({archive + "|" + kSplitZipStamp + "|1|0",
                                    runFolder(1, "Yedek 1") + "SHA256SUMS|" + kSplitZipStamp + "|1|0"}));
    EXPECT_EQ(digestListPaths(runFolder(1, "Yedek 1")), QStringList{"kaynak.zip"});
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));

    module->FsAyar->SetStoredValue("SEVENZIPDIR", "");
    addJob({{"ADI", "Dokuz"}, {"ZIP", 1}, {"ZIP_PARCAMB", 9}}, 2);
    run(2);
    EXPECT_EQ(history(2), SplitZipHistory({{1, kSplitZipDone}}));
    EXPECT_EQ(view.Progress().Progress_CancelType(), "DIZINZIP");
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0})) << "the in-process zip runs no helper";
}

TEST_F(SplitZip, NamesWithWildcardsBesideABrokenLinkAreArchivedLiterallyAndALineBreakIsNamed)
{
    useRealHelper();
    put(source("y/a*b.txt"), "yıldız");
    put(source("y/axb.txt"), "iks");
    put(source("y/s?.txt"), "soru");
    // 7-Zip scans a folder for a name with "*" or "?" and warns about the link it cannot follow there.
    ASSERT_EQ(::symlink("yok", QFile::encodeName(source("y/kopuk")).constData()), 0);
    addJob({{"ADI", "Joker"}, {"KAYNAK", source("y")}, {"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"HARIC_DOSYA", "axb.txt"}}, 1);
    run(1);
    EXPECT_EQ(history(1), SplitZipHistory({{1, "Hedefi bulunamayan bağlantılar yedeklenmedi: " + source("y/kopuk")},
                                           {1, kSplitZipDone}}));
    const QString listed = runProgram("unzip", {"-Z1", runFolder(1, "Joker") + "y.zip.001"});
    EXPECT_EQ(listed.split('\n', Qt::SkipEmptyParts),
              QStringList({source("y/a*b.txt").mid(1), source("y/s?.txt").mid(1)}));

    put(source("n/sat\nır.txt"), "iki satır");
    addJob({{"ADI", "Satir"}, {"KAYNAK", source("n")}, {"ZIP", 1}, {"ZIP_PARCAMB", 10}}, 2);
    run(2);
    EXPECT_EQ(history(2), SplitZipHistory({{2, "Zip işleminde problem meydana geldi. Adında satır sonu olan dosyalar "
                                               "7-Zip ile arşivlenemez: " +
                                                   source("n/sat\\nır.txt")}}));
    EXPECT_TRUE(emptyFolder(target(1) + "/Satir_" + kSplitZipStamp));
}

TEST_F(SplitZip, ANonAsciiPasswordFailsTheSplitJobWithTheHelpersText)
{
    useRealHelper();
    put(source("a.txt"));
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"HEDEF2", target(2)}, {"ZIPPAROLA_ENC", EncryptToBase64("şifre123")}});

    run();

    const QString message =
        "Zip işleminde problem meydana geldi. Dönen Mesaj:Zip parolası yalnızca ASCII karakterlerden oluşabilir.";
    EXPECT_EQ(history(), SplitZipHistory({{2, message}}));
    EXPECT_TRUE(errorPairSent());
    EXPECT_EQ(errorText(), message);
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
}

TEST_F(SplitZip, ACancelStopsTheHelperAndRemovesTheRunFoldersWithoutAnErrorPair)
{
    useRealHelper();
    putRandom(source("veri.bin"), 30 * 1024 * 1024);
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"HEDEF2", target(2)}, {"YEDEKSUNUCUBLKODU", 7}});

    // As the progress window does once 7-Zip runs (the helper's progress file is there): the cancel flag and
    // the cancel file.
    bool cancelled = false;
    runOnWorker(1, [&] {
        const QString progress = ZipperProgressFileName.Value();
        if (!cancelled && !progress.isEmpty() && QFile::exists(progress)) {
            view.Progress().SetProgress_Cancel(true);
            CancelSplitZip();
            cancelled = true;
        }
    });

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(history(), SplitZipHistory({{2, "Kullanıcı tarafından iptal edildi."}}));
    EXPECT_FALSE(errorPairSent());
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
    EXPECT_EQ(queue(), QStringList());
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
    EXPECT_EQ(cloudProgressMessages(), QList<WPARAM>({1, 0}));
    CancelSplitZip(); // a late cancel writes nothing
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
}

TEST_F(SplitZip, TheParameterFileCarriesTheFixedLinesAndTheZipLinesInOrder)
{
    put(source("a.txt"));
    put(source("alt/b c.txt"));
    module->FsAyar->SetStoredValue("SEVENZIPDIR", "/opt/7 zip");
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 12}, {"HEDEF2", target(2)}, {"ZIPPAROLA_ENC", EncryptToBase64("pw")}});
    testing_support::writeFakeHelper(helper(), "result", dir.file("params.copy"),
                                     put(dir.file("answer"), "RESULT=ERROR\r\nDESC=Deneme\r\n"));

    run();

    const QByteArray copy = readBytes(dir.file("params.copy"));
    ASSERT_TRUE(copy.startsWith(testing_support::kBom));
    const QString folder = QRegularExpression::escape(dir.file("program/Settings/Mirtosel/"));
    const QString random = "[2-9A-HJ-NP-Z]{10}";
    const QRegularExpression expected(
        "^COMMAND=ZIPCREATE\r\nOUTFILE=" + folder + "result" + random + "\r\nPROGRESSFILE=" + folder + "progress" + random +
        "\r\nZIPCANCELNAME=" + folder + "cancel" + random + "\r\nZIPPASS=pw\r\nZIPNAME=" +
        QRegularExpression::escape(runFolder(1, "Yedek 1") + "kaynak.zip") +
        "\r\nZIPBYTE=12582912\r\nZIPFILES=([A-Za-z0-9+/=]+)\r\nSEVENZIPPATH=/opt/7 zip\r\n$");
    const QRegularExpressionMatch match = expected.match(QString::fromUtf8(copy.mid(3)));
    ASSERT_TRUE(match.hasMatch()) << copy.toStdString();
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1())),
              source("a.txt") + "\r\n" + source("alt/b c.txt") + "\r\n");

    const QString message = "Zip işleminde problem meydana geldi. Dönen Mesaj:Deneme";
    EXPECT_EQ(history(), SplitZipHistory({{2, message}}));
    EXPECT_EQ(errorText(), message);
    EXPECT_TRUE(emptyFolder(target(1)));
    EXPECT_TRUE(emptyFolder(target(2)));
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
}

TEST_F(SplitZip, ADatabaseKindsSingleFileIsSentWithoutLineEndAndPartsThatDoNotExistAreSkipped)
{
    addJob({{"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"YEDEKSUNUCUBLKODU", 7}});
    const QString run1 = dir.file("hedef1/Yedek 1_2024_05_17_09_05/"), run2 = dir.file("hedef2/Yedek 1_2024_05_17_09_05/");
    const QString raw = put(run1 + "ERP.FBK", "yedek");
    const QString part1 = put(run1 + "ERP.zip.001", "parça");
    testing_support::writeFakeHelper(
        helper(), "result", dir.file("params.copy"),
        put(dir.file("answer"), ("RESULT=OK\r\nDESC=" + part1 + "|_|" + run1 + "ERP.zip.002\r\n").toUtf8()));

    module->YedekParcaliZiple(job(), run1 + "ERP.zip", nullptr, EncodeDateTime(2024, 5, 17, 9, 5, 0, 0), run2, run1, raw);

    const QString copy = QString::fromUtf8(readBytes(dir.file("params.copy")));
    const QString files = copy.section("ZIPFILES=", 1).section("\r\n", 0, 0);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(files.toLatin1())), raw);
    EXPECT_TRUE(copy.contains("\r\nZIPPASS=\r\n")) << "no password";
    EXPECT_TRUE(copy.contains("\r\nSEVENZIPPATH=\r\n"));
    EXPECT_EQ(history(), SplitZipHistory({{1, kSplitZipDone}, {1, kSplitZipDone2}}));
    EXPECT_FALSE(QFile::exists(raw)) << "the archive replaces the raw backup";
    EXPECT_EQ(filesIn(run2), QStringList{"ERP.zip.001"});
    EXPECT_EQ(digestListPaths(run2), QStringList{"ERP.zip.001"});
    EXPECT_EQ(queue(), QStringList({part1 + "|2024_05_17_09_05|1|0", run1 + "SHA256SUMS|2024_05_17_09_05|1|0"}));
    EXPECT_EQ(leftInPrivateFolder(), QStringList());
}
