// The check of a backup's files against the SHA256SUMS lists beside them, on lists sha256sum itself wrote: awkward
// names, a folder job's sub-folders, a split archive's parts, and every way a list can refuse a file.

#include "BackupDigestCheck.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::TempDir;
using testing_support::writeBytes;
using Fault = app::BackupDigestCheck::Fault;

namespace {

// Appends sha256sum's own lines for Files (below Folder, with Options) to Folder's SHA256SUMS.
void sha256sumInto(const QString& Folder, const QStringList& Files, const QStringList& Options = {})
{
    QProcess p;
    p.setWorkingDirectory(Folder);
    p.start("sha256sum", Options + QStringList{"--"} + Files);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile list(Folder + "/SHA256SUMS");
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write(p.readAllStandardOutput());
}

// Files below Folder, each holding its own name.
void makeFiles(const QString& Folder, const QStringList& Files)
{
    for (const QString& file : Files) {
        QDir().mkpath(QFileInfo(Folder + "/" + file).path());
        writeBytes(Folder + "/" + file, file.toUtf8().repeated(1000));
    }
}

QStringList under(const QString& Folder, const QStringList& Files)
{
    QStringList paths;
    for (const QString& file : Files)
        paths << Folder + "/" + file;
    return paths;
}

} // namespace

TEST(BackupDigests, FilesMatchingTheListOfTheFolderTheirRunWroteThemIntoAreProvenAndOthersUnproven)
{
    TempDir dir;
    const struct {
        const char* name;
        QString list;        // the folder whose list sha256sum writes
        QStringList files;   // below it
        QStringList options; // sha256sum's
        bool crlf;           // the list's lines end in CR LF
    } proven[] = {
        {"a run's awkward names",
         "Muhasebe Şube 1_2024_03_05_14_30",
         {"ERP ödeme.fbk", "ters\\bölü.fbk", "satır\nsonu.fbk", "dön\rüş.fbk", "  başta boşluk.fbk", "yıldız*.mdb"},
         {},
         false},
        {"a folder job's sub-folders, named from the run folder", "Klasor_2024_06_01_10_00", {"alt/ERP.fbk", "alt/iç içe/ERP.fbk"}, {}, false},
        {"a split archive's parts", "Parcali_2024_06_01_11_00", {"STOK.FDB.zip.001", "STOK.FDB.zip.002", "STOK.FDB.zip.003"}, {}, false},
        {"a chain's hour level", "Zincir_2024/ERP_2024/03/05/14", {"ERP_20240305_140509.nbk"}, {}, false},
        {"binary-mode lines", "Ikili_2024_01_01_00_00", {"ERP.fbk"}, {"-b"}, false},
        {"lines of ./ paths ending in CR LF", "Dos_2024_01_01_00_00", {"./ERP.fbk"}, {}, true},
        // sha256sum -c reads such a list as it reads its own.
        {"escaped lines ending in CR LF", "Dos_2024_01_01_00_01", {"ters\\bölü.fbk", "satır\nsonu.fbk", "dön\rüş.fbk"}, {},
         true},
    };
    for (const auto& p : proven) {
        const QString folder = dir.file(p.list);
        makeFiles(folder, p.files);
        ASSERT_NO_FATAL_FAILURE(sha256sumInto(folder, p.files, p.options)) << p.name;
        if (p.crlf) {
            QByteArray list = testing_support::readBytes(folder + "/SHA256SUMS");
            writeBytes(folder + "/SHA256SUMS", list.replace("\n", "\r\n"));
            QProcess sha256sum;
            sha256sum.setWorkingDirectory(folder);
            sha256sum.start("sha256sum", {"-c", "--strict", "SHA256SUMS"});
            ASSERT_TRUE(sha256sum.waitForFinished(60000));
            EXPECT_EQ(sha256sum.exitCode(), 0) << p.name;
        }
        const app::BackupDigestCheck check = app::CheckBackupDigests(under(folder, p.files));
        EXPECT_EQ(check.Problem, Fault::None) << p.name << ": " << check.Path.toStdString();
        EXPECT_TRUE(check.Unproven.isEmpty()) << p.name;
    }

    // Without a list where the run wrote them, nothing proves files: a list above a folder that is no run's is not
    // theirs, nor is a run folder's above another run folder.
    makeFiles(dir.file("elle"), {"ERP.fbk", "alt/ERP.fbk", "Eski_2023_01_01_00_00/ERP.fbk"});
    ASSERT_NO_FATAL_FAILURE(sha256sumInto(dir.file("elle"), {"ERP.fbk", "alt/ERP.fbk", "Eski_2023_01_01_00_00/ERP.fbk"}));
    makeFiles(dir.file("Dis_2024_01_01_00_00"), {"Ic_2024_02_02_00_00/ERP.fbk"});
    ASSERT_NO_FATAL_FAILURE(sha256sumInto(dir.file("Dis_2024_01_01_00_00"), {"Ic_2024_02_02_00_00/ERP.fbk"}));
    const QStringList unlisted{dir.file("elle/alt/ERP.fbk"), dir.file("elle/Eski_2023_01_01_00_00/ERP.fbk"),
                               dir.file("Dis_2024_01_01_00_00/Ic_2024_02_02_00_00/ERP.fbk")};
    const app::BackupDigestCheck check = app::CheckBackupDigests(QStringList{dir.file("elle/ERP.fbk")} + unlisted);
    EXPECT_EQ(check.Problem, Fault::None);
    EXPECT_EQ(check.Unproven, unlisted);
}

TEST(BackupDigests, AChangedFileAMissingLineOrPartAndAnUnreadableListAreRefusedByName)
{
    const QString run = QStringLiteral("/Ödeme_2024_03_05_14_30");
    const QStringList parts{"ERP.zip.001", "ERP.zip.002", "ERP.zip.003"};
    const struct {
        const char* name;
        QStringList files; // made and listed below the run folder
        std::function<void(const QString& Run)> change;
        QStringList checked; // below the run folder
        Fault problem;
        QString path; // below the run folder
    } cases[] = {
        {"one byte changed", {"ERP.fbk"},
         [](const QString& Run) {
             QFile file(Run + "/ERP.fbk");
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(1500);
             file.write("x");
         },
         {"ERP.fbk"}, Fault::Mismatch, "ERP.fbk"},
        {"a second line for the file that does not match", {"ERP.fbk"},
         [](const QString& Run) {
             QFile list(Run + "/SHA256SUMS");
             ASSERT_TRUE(list.open(QIODevice::Append));
             list.write(QByteArray(64, 'a') + "  ERP.fbk\n");
         },
         {"ERP.fbk"}, Fault::Mismatch, "ERP.fbk"},
        {"no line for the file", {"ERP.fbk"}, [](const QString& Run) { makeFiles(Run, {"YENI.fbk"}); }, {"YENI.fbk"},
         Fault::NoLine, "YENI.fbk"},
        {"a sub-folder's backup its run's list does not name", {"ERP.fbk"},
         [](const QString& Run) { makeFiles(Run, {"alt/ERP.fbk"}); }, {"alt/ERP.fbk"}, Fault::NoLine, "alt/ERP.fbk"},
        {"the last part gone", parts, [](const QString& Run) { QFile::remove(Run + "/ERP.zip.003"); },
         {"ERP.zip.001", "ERP.zip.002"}, Fault::MissingPart, "ERP.zip.003"},
        {"a part the list does not name", parts, [](const QString& Run) { makeFiles(Run, {"ERP.zip.004"}); },
         {"ERP.zip.001", "ERP.zip.002", "ERP.zip.003", "ERP.zip.004"}, Fault::NoLine, "ERP.zip.004"},
        {"a list that is a folder", {},
         [](const QString& Run) {
             makeFiles(Run, {"ERP.fbk"});
             QDir().mkpath(Run + "/SHA256SUMS");
         },
         {"ERP.fbk"}, Fault::ListUnreadable, "SHA256SUMS"},
        // never opened: it would wait for a writer
        {"a list that is a FIFO", {},
         [](const QString& Run) {
             makeFiles(Run, {"ERP.fbk"});
             ASSERT_EQ(::mkfifo(QFile::encodeName(Run + "/SHA256SUMS").constData(), 0600), 0);
         },
         {"ERP.fbk"}, Fault::ListUnreadable, "SHA256SUMS"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const QString folder = dir.path() + run;
        QDir().mkpath(folder);
        makeFiles(folder, c.files);
        if (!c.files.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(sha256sumInto(folder, c.files)) << c.name;
        }
        ASSERT_NO_FATAL_FAILURE(c.change(folder)) << c.name;
        const app::BackupDigestCheck check = app::CheckBackupDigests(under(folder, c.checked));
        EXPECT_EQ(check.Problem, c.problem) << c.name;
        EXPECT_EQ(check.Path, folder + "/" + c.path) << c.name;
    }
}

TEST(BackupDigests, ASplitArchivesPartsAreItsFirstAndEveryNextNumberThatExists)
{
    TempDir dir;
    makeFiles(dir.path(), {"a.zip.001", "a.zip.002", "a.zip.003", "a.zip.005", "b.zip", "c.zip.002"});
    EXPECT_EQ(app::SplitArchiveParts(dir.file("a.zip.001")), under(dir.path(), {"a.zip.001", "a.zip.002", "a.zip.003"}));
    EXPECT_EQ(app::SplitArchiveParts(dir.file("b.zip")), QStringList{dir.file("b.zip")});
    EXPECT_EQ(app::SplitArchiveParts(dir.file("c.zip.002")), QStringList{dir.file("c.zip.002")});
}
