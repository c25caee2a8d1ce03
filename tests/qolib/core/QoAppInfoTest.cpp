// The product catalogue in a temporary root folder, and the verified self-update against the tests' loopback
// HTTPS server with packages signed by a key the openssl tool made.

#include "ExecutablePath.h"
#include "HelperQo.h"
#include "HttpClient.h"
#include "HttpTestServer.h"
#include "QoAppInfo.h"
#include "ScopedLogFile.h"
#include "ServiceAddresses.h"
#include "TestCa.h"
#include "TestSigningKey.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>

using testing_support::HttpTestServer;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::TestCa;
using testing_support::TestSigningKey;

namespace {

// Writes the file, making its folders first.
void writeAppTestFile(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    testing_support::writeBytes(file, bytes);
}

// A zip of the files (name -> bytes, stored uncompressed) written by Python's zipfile; the entries named in
// modes carry that Unix mode, as a package built on Unix does.
bool writeStoredZip(const QString& zipFile, const QMap<QString, QByteArray>& files, const QMap<QString, int>& modes = {})
{
    QJsonObject entries;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries.insert(it.key(), QJsonArray{QString::fromLatin1(it.value().toBase64()), modes.value(it.key(), 0)});
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import base64, json, sys, zipfile\n"
                        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                        "    for name, (data, mode) in json.load(sys.stdin).items():\n"
                        "        info = zipfile.ZipInfo(name)\n"
                        "        if mode:\n"
                        "            info.create_system = 3\n"
                        "            info.external_attr = (0o100000 | mode) << 16\n"
                        "        z.writestr(info, base64.b64decode(data))\n",
                  zipFile});
    if (!python.waitForStarted(10000))
        return false;
    python.write(QJsonDocument(entries).toJson());
    python.closeWriteChannel();
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

// Every file under folder (relative name -> bytes), but those of the programs' Updates folders.
QMap<QString, QByteArray> folderFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(folder).relativeFilePath(file);
        if (!relative.contains("/Updates/"))
            files.insert(relative, readBytes(file));
    }
    return files;
}

class AppCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::releaseAppInfoList();
        qo::setExecutablePath(dir.file("Root/Yedekleme/qoyedekleme"));
        log.emplace(dir.file("app.log"));
    }
    void TearDown() override
    {
        log.reset();
        qo::releaseAppInfoList();
        qo::setExecutablePath(QString());
    }
    QString root() const { return dir.file("Root/"); }
    QString logText() const { return log->text(); }
    // Installs the control panel's executable with a version file.
    void installPanel(const QByteArray& version = "26.02.06")
    {
        writeAppTestFile(root() + "KontrolPaneli/kontrolpaneli", "eski program");
        QFile::setPermissions(root() + "KontrolPaneli/kontrolpaneli",
                              QFile::permissions(root() + "KontrolPaneli/kontrolpaneli") | QFile::ExeOwner);
        writeAppTestFile(root() + "KontrolPaneli/kontrolpaneli.version", version + "\n");
    }

    TempDir dir;
    std::optional<ScopedLogFile> log;
};

} // namespace

TEST_F(AppCatalogue, FindsEntriesByCodeExecutableAndSetupKeepingOnePerCode)
{
    TAppInfoList* list = AppInfoList();
    EXPECT_EQ(list->AddOrGet("KRL9"), nullptr); // a generation-suffixed code before its entry exists
    EXPECT_EQ(list->AddOrGet("XYZ"), nullptr);  // not in the code list
    EXPECT_TRUE(list->List.isEmpty());

    TAppInfo* panel = list->AddOrGet("JQT");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(list->Find("JQT9"), panel);
    EXPECT_EQ(list->AddOrGet("JQT9"), panel);
    list->AddAll();
    list->AddAll();
    EXPECT_EQ(list->AddOrGet(QString::fromUtf16(kAppCodeSelf)), list->Find(QString::fromUtf16(kAppCodeSelf)));
    EXPECT_EQ(list->List.size(), AppInfoCodes().size());
    EXPECT_EQ(list->Find("jqt"), nullptr); // case-sensitive
    EXPECT_EQ(list->Find("XYZ9"), nullptr); // an unknown code, with or without its generation
    EXPECT_EQ(list->Find("XYZ"), nullptr);
    EXPECT_EQ(list->Items(0), panel);

    TAppInfo* installer = list->Find("KRL");
    for (const char* name : {"/x/kurulum9", "C:\\X\\Kurulum9.EXE", "kurulum.exe", "/opt/Root/Kurulum/kurulum"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list->FindExe(name), installer);
    }
    EXPECT_EQ(list->FindExe("/x/kurulum8"), nullptr);
    EXPECT_EQ(list->FindSetup("krlsetup.exe"), installer);
    EXPECT_EQ(list->FindSetup("C:\\Setup\\KRL9Setup.exe"), installer);

    // A list of its own refers to the global entries.
    TAppInfoList own;
    EXPECT_EQ(own.AddOrGet("JQT"), panel);
    EXPECT_EQ(own.List, QList<TAppInfo*>{panel});
}

TEST_F(AppCatalogue, PropertiesVersionsAndTheirJudgement)
{
    TAppInfo* panel = AppInfoList()->_KP();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Code(), "JQT9");
    EXPECT_EQ(panel->NameFull(), QString::fromUtf8("ZEPRALON Tarvex Kontrol Paneli"));
    EXPECT_EQ(panel->VersionApp(), QString::fromUtf8("Tarvex Kontrol Paneli s26.02.06"));
    EXPECT_EQ(panel->NameFullEng(), "ZEPRALON Tarvex Control Panel");
    EXPECT_EQ(panel->AppFolder(), root() + "KontrolPaneli/");
    EXPECT_EQ(panel->ExeFile(), root() + "KontrolPaneli/kontrolpaneli");
    EXPECT_EQ(panel->ExeFile9(), root() + "KontrolPaneli/kontrolpaneli9");
    EXPECT_EQ(panel->SetupFile(), root() + "Setup/jqtsetup.exe");
    EXPECT_FALSE(panel->IsInstall());
    EXPECT_EQ(panel->Update(), 0);
    EXPECT_TRUE(logText().contains(QString::fromUtf8("Program Yüklü Değil")));

    // Versions: newest first, one record per version, a later address filling an empty one.
    AppInfoList()->AddVersions("JQT", "26.02.06", "");
    AppInfoList()->AddVersions("JQT", "26.03.01", "https://x/26.03.01.zip");
    AppInfoList()->AddVersions("JQT", "26.02.06", "https://x/26.02.06.zip");
    ASSERT_EQ(panel->AllVersions.size(), 2);
    EXPECT_EQ(panel->AllVersions[0].ToText(), "s26.03.01");
    EXPECT_EQ(panel->AllVersions[1].FURL, "https://x/26.02.06.zip");
    EXPECT_EQ(panel->vMax().ToText(), "s26.03.01");

    // Installed: the version file beside the executable says which version.
    installPanel("26.02.06");
    EXPECT_TRUE(panel->Refresh());
    EXPECT_TRUE(panel->IsInstall());
    EXPECT_EQ(panel->vInstalled().ToText(), "s26.02.06");
    EXPECT_FALSE(panel->IsLastVersiyon());
    struct Case {
        const char* version;
        int usable;
        int check;
    };
    // minimum 26.01.01 (from the catalogue; the installed 26.02.06 is above it), newest 26.03.01, release 26.02.06
    const Case cases[] = {{"25.12.01", -1, -1}, {"26.02.06", 0, 0}, {"26.03.01", 0, 1}, {"27.01.01", 1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(panel->IsUsable(c.version), c.usable);
        EXPECT_EQ(panel->CheckVersiyon(c.version), c.check);
    }
    installPanel("26.03.01");
    panel->Refresh();
    EXPECT_TRUE(panel->IsLastVersiyon());
    EXPECT_EQ(panel->Update(), 1);
}

TEST_F(AppCatalogue, LoadsTheSetupStoreAndTheWebVersionsOnce)
{
    TestCa ca;
    HttpTestServer server(ca);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    net::setDefaultCaFile(ca.caFile());
    qo::services::SetCustomerServiceHost(QUrl(server.origin()).authority());
    AppInfoList()->AddAll();

    server.setReply("/html/setupfiles.json", 200, "<!DOCTYPE html><html>Bulunamadı</html>");
    EXPECT_FALSE(AppInfoList()->LoadKPVersiyon(server.origin() + "/html"));
    EXPECT_FALSE(AppInfoList()->LoadKPVersiyon(server.origin() + "/missing"));
    server.setReply("/kp/setupfiles.json", 200, R"({"jqtsetup":"26.03.01","xyzsetup":"1.0.0","krl9setup":"26.02.07"})");
    ASSERT_TRUE(AppInfoList()->LoadKPVersiyon(server.origin() + "/kp"));
    EXPECT_EQ(AppInfoList()->Find("JQT")->vKpSetup().ToText(), "s26.03.01");
    EXPECT_EQ(AppInfoList()->Find("JQT")->vKpSetup().FURL, server.origin() + "/kp/jqtsetup.exe");
    EXPECT_EQ(AppInfoList()->Find("KRL")->vKpSetup().FURL, server.origin() + "/kp/krl9setup.exe");

    const QJsonArray data{QJsonObject{{"PROG_KODU", "JQT"}, {"VERSIYON", "26.04.02"}, {"DOWNLOAD_URL", "https://x/j.zip"}},
                          QJsonObject{{"PROG_KODU", "XYZ"}, {"VERSIYON", "1.0.0"}, {"DOWNLOAD_URL", "https://x/y.zip"}}};
    server.setApiReply("/api/TarvexApi/v1", GetKey(1), {{"success", true}, {"request_id", "$REQUEST_ID"}, {"data", data}});
    const qsizetype before = server.requests().size();
    EXPECT_TRUE(AppInfoList()->LoadWebLastVersiyon());
    EXPECT_TRUE(AppInfoList()->LoadWebLastVersiyon());
    EXPECT_EQ(AppInfoList()->Find("JQT")->vWeb().ToText(), "s26.04.02");
    EXPECT_EQ(AppInfoList()->Find("JQT")->vWeb().FURL, "https://x/j.zip");
    const QList<QJsonObject> asked = server.requests().mid(before);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0]["deciphered"].toString().contains("\"KOMUT\":\"VERSIYON_LISTESI\""));

    net::setDefaultCaFile(QString());
    qo::services::SetCustomerServiceHost(QString());
}

namespace {

// The control panel as the running program, installed with two files, and a signed package of 26.03.01 on the
// loopback server.
class AppUpdate : public AppCatalogue {
protected:
    static void SetUpTestSuite()
    {
        ca = new TestCa();
        server = new HttpTestServer(*ca);
        key = new TestSigningKey();
        net::setDefaultCaFile(ca->caFile());
    }
    static void TearDownTestSuite()
    {
        net::setDefaultCaFile(QString());
        delete key;
        delete server;
        delete ca;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString();
        ASSERT_TRUE(key->isValid()) << key->errorText().toStdString();
        AppCatalogue::SetUp();
        qo::setExecutablePath(root() + "KontrolPaneli/kontrolpaneli");
        qo::SetUpdatePublicKey(key->publicKey());
        installPanel();
        writeAppTestFile(root() + "KontrolPaneli/data/a.txt", "eski a");
        writeAppTestFile(root() + "KontrolPaneli/ayar.ini", "kalsin=1");
        panel = AppInfoList()->_KP();
        panel->SetIsSelf(true);
        seen = server->requests().size();
    }
    void TearDown() override
    {
        qo::SetUpdateRenameForTests(nullptr);
        qo::SetUpdatePublicKey(QByteArray());
        AppCatalogue::TearDown();
    }

public:
    // Publishes a package at /<name> with the signature of signedBytes (the package itself when empty).
    QString publish(const QString& name, const QMap<QString, QByteArray>& files, const QByteArray& signedBytes = {})
    {
        const QString zip = dir.file("build-" + name);
        EXPECT_TRUE(writeStoredZip(zip, files, modes));
        QByteArray bytes = readBytes(zip);
        if (corrupt)
            bytes = corrupt(bytes);
        writeAppTestFile(zip, bytes);
        if (!signedBytes.isEmpty())
            writeAppTestFile(dir.file("signed-" + name), signedBytes);
        server->putFile(name, bytes);
        server->putFile(name + ".sig", key->sign(signedBytes.isEmpty() ? zip : dir.file("signed-" + name)));
        return server->origin() + "/" + name;
    }
    QString package() const { return root() + "KontrolPaneli/Updates/JQT9s26.03.01.zip"; }
    // From now on the update's move of its last new file into place fails, and so do the renames to the paths
    // in Refused (the roll-back's); the others happen.
    void failLastMoveIn(const QStringList& Refused = {})
    {
        const QString staging = root() + "KontrolPaneli.update-staging/";
        auto movedIn = std::make_shared<int>(0);
        qo::SetUpdateRenameForTests([staging, Refused, movedIn, files = newFiles.size()](const QString& From,
                                                                                         const QString& To) {
            if ((From.startsWith(staging) && ++*movedIn == files) || Refused.contains(To))
                return false;
            return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
        });
    }
    // Where an update keeps the files it replaces until it has finished.
    QString previousFolder() const { return root() + "KontrolPaneli.update-previous"; }
    qsizetype requestCount() const { return server->requests().size() - seen; }

    static TestCa* ca;
    static HttpTestServer* server;
    static TestSigningKey* key;
    TAppInfo* panel = nullptr;
    qsizetype seen = 0;
    std::function<QByteArray(QByteArray)> corrupt;
    const QMap<QString, QByteArray> newFiles{
        {"kontrolpaneli", "yeni program"}, {"data/a.txt", "yeni a"}, {"data/b.txt", "yeni b yeni b yeni b"}};
    // The Unix modes of the package's entries (the others carry none).
    QMap<QString, int> modes{{"kontrolpaneli", 0755}};
};

// Whether file is a program one may start: a file with the owner's execute right.
bool runnable(const QString& file)
{
    const QFileInfo info(file);
    return info.isFile() && info.isExecutable();
}

TestCa* AppUpdate::ca = nullptr;
HttpTestServer* AppUpdate::server = nullptr;
TestSigningKey* AppUpdate::key = nullptr;

} // namespace

TEST_F(AppUpdate, ASignedPackageIsDownloadedVerifiedAndSwappedIn)
{
    AppInfoList()->AddVersions("JQT", "26.03.01", publish("jqt-26.03.01.zip", newFiles));
    EXPECT_EQ(panel->Update(), 1);

    const QString folder = root() + "KontrolPaneli/";
    EXPECT_EQ(readBytes(folder + "kontrolpaneli"), "yeni program");
    EXPECT_EQ(readBytes(folder + "kontrolpaneli.old"), "eski program");
    EXPECT_EQ(readBytes(folder + "data/a.txt"), "yeni a");
    EXPECT_EQ(readBytes(folder + "data/b.txt"), "yeni b yeni b yeni b");
    EXPECT_EQ(readBytes(folder + "ayar.ini"), "kalsin=1");
    EXPECT_EQ(readBytes(folder + "kontrolpaneli.version").trimmed(), "26.03.01");
    EXPECT_TRUE(QFileInfo::exists(package()));
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"KontrolPaneli"});
    const QString logged = logText();
    EXPECT_TRUE(logged.contains(QString::fromUtf8("Program güncelleme --> JQT9s26.03.01"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QString::fromUtf8("Prpgram güncellendi : s26.02.06 --> s26.03.01")));
    EXPECT_TRUE(logged.contains("Son versiyon"));

    // A package already in the Updates folder (with its signature) is installed without a download.
    installPanel();
    writeAppTestFile(folder + "data/a.txt", "eski a");
    seen = server->requests().size();
    AppInfoList()->AddVersions("JQT", "26.03.01", server->origin() + "/nowhere.zip");
    EXPECT_EQ(panel->Update(), 1);
    EXPECT_EQ(readBytes(folder + "data/a.txt"), "yeni a");
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(AppUpdate, ARefusedPackageChangesNothing)
{
    struct Case {
        const char* name;
        std::function<QString(AppUpdate&)> prepare; // returns the package's address
        qint16 result;
        const char* logLine;
        bool packageKept;
        bool asksServer;
    };
    const Case cases[] = {
        {"signature of other bytes",
         [](AppUpdate& t) { return t.publish("forged.zip", t.newFiles, "başka bir paket"); }, -4,
         "Paket imzası doğrulanamadı", false, true},
        {"a damaged entry under a good signature",
         [](AppUpdate& t) {
             t.corrupt = [](QByteArray bytes) {
                 const qsizetype at = bytes.indexOf("yeni b yeni b");
                 bytes[at + 3] = 'X'; // its CRC no longer matches
                 return bytes;
             };
             return t.publish("damaged.zip", t.newFiles);
         },
         -4, "Bozuk Zip Dosyası (açılamadı)", true, true},
        {"an entry leaving the folder",
         [](AppUpdate& t) {
             auto files = t.newFiles;
             files.insert("../Yedekleme/kotu", "kotu");
             return t.publish("escape.zip", files);
         },
         -4, "Bozuk Zip Dosyası (açılamadı)", true, true},
        {"an http address",
         [](AppUpdate& t) {
             t.publish("plain.zip", t.newFiles);
             return QString(t.server->origin()).replace("https://", "http://") + "/plain.zip";
         },
         -2, "Dosya indirme başarısız", false, false},
        {"a build without a key",
         [](AppUpdate& t) {
             qo::SetUpdatePublicKey(QByteArray());
             return t.publish("nokey.zip", t.newFiles);
         },
         -4, "Paket imzası doğrulanamadı", false, false},
        {"a package without the program",
         [](AppUpdate& t) {
             auto files = t.newFiles;
             files.remove("kontrolpaneli");
             return t.publish("noprogram.zip", files);
         },
         -4, "Pakette program dosyası yok: kontrolpaneli", true, true},
        {"a package whose program is a folder",
         [](AppUpdate& t) {
             auto files = t.newFiles;
             files.remove("kontrolpaneli");
             files.insert("kontrolpaneli/icinde", "klasör");
             return t.publish("programfolder.zip", files);
         },
         -4, "Pakette program dosyası yok: kontrolpaneli", true, true},
        {"a program without the execute right",
         [](AppUpdate& t) {
             t.modes["kontrolpaneli"] = 0644;
             return t.publish("notrunnable.zip", t.newFiles);
         },
         -4, "Paketteki program dosyası çalıştırılamıyor: kontrolpaneli", true, true},
        {"a failure while files are moved into place",
         [](AppUpdate& t) {
             // The running program is moved aside first, the old files kept, then the last new file cannot be
             // moved in: everything moved so far must be put back.
             t.failLastMoveIn();
             return t.publish("blocked.zip", t.newFiles);
         },
         -4, "Güncelleme yapılamadı; önceki sürüm yerinde bırakıldı.", true, true},
        {"something of another kind where an update keeps what it replaces",
         [](AppUpdate& t) {
             writeAppTestFile(t.previousFolder(), "eski dosya");
             return t.publish("kept.zip", t.newFiles);
         },
         -4, "Önceki bir güncellemenin yerine konamayan dosyaları duruyor", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        log->use(dir.file(QStringLiteral("%1.log").arg(c.name)));
        corrupt = nullptr;
        modes = {{"kontrolpaneli", 0755}};
        const QString address = c.prepare(*this);
        const QMap<QString, QByteArray> before = folderFiles(root());
        AppInfoList()->AddVersions("JQT", "26.03.01", address);
        seen = server->requests().size();
        EXPECT_EQ(panel->Update(), c.result);
        EXPECT_EQ(folderFiles(root()), before);
        EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"KontrolPaneli"});
        EXPECT_EQ(QFileInfo::exists(package()), c.packageKept);
        EXPECT_EQ(requestCount() > 0, c.asksServer);
        EXPECT_TRUE(logText().contains(QString::fromUtf8(c.logLine))) << logText().toStdString();
        QDir(root()).removeRecursively();
    }
}

TEST_F(AppUpdate, AProgramThatStartsStandsUnderItsNameAtEveryStepWhereverTheUpdateStops)
{
    const QString exe = root() + "KontrolPaneli/kontrolpaneli";
    // Each rename of the update is a step: before and after it a runnable program must stand under its name.
    // Stop: the step (counted from 1) at which the update stops as a killed one would, 0 for none.
    QStringList gaps;
    const auto watch = [&](int Stop) {
        auto steps = std::make_shared<int>(0);
        qo::SetUpdateRenameForTests([&gaps, exe, Stop, steps](const QString& From, const QString& To) {
            ++*steps;
            if (!runnable(exe))
                gaps << "before " + From + " -> " + To;
            if (*steps == Stop)
                return false;
            const bool renamed = std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
            if (!runnable(exe))
                gaps << "after " + From + " -> " + To;
            return renamed;
        });
        return steps;
    };

    const auto steps = watch(0);
    AppInfoList()->AddVersions("JQT", "26.03.01", publish("jqt-26.03.01.zip", newFiles));
    EXPECT_EQ(panel->Update(), 1);
    EXPECT_EQ(readBytes(exe), "yeni program");
    EXPECT_TRUE(runnable(exe)) << "the package's mode 0755 makes a program that starts";
    EXPECT_TRUE(runnable(exe + ".old"));
    EXPECT_EQ(readBytes(exe + ".old"), "eski program");
    EXPECT_TRUE(gaps.isEmpty()) << gaps.join(" | ").toStdString();
    const int total = *steps;
    ASSERT_GE(total, int(newFiles.size()));

    for (int stop = 1; stop <= total; ++stop) {
        SCOPED_TRACE(stop);
        TearDown();
        SetUp();
        watch(stop);
        AppInfoList()->AddVersions("JQT", "26.03.01", publish("jqt-26.03.01.zip", newFiles));
        EXPECT_EQ(panel->Update(), -4);
        EXPECT_TRUE(runnable(exe));
        EXPECT_EQ(readBytes(exe), "eski program");
        EXPECT_TRUE(gaps.isEmpty()) << gaps.join(" | ").toStdString();
        QDir(root()).removeRecursively();
    }
}

TEST_F(AppUpdate, WhatTheRollBackCannotPutBackIsKeptAndNamedAndALaterUpdatePutsItBackFirst)
{
    const QString folder = root() + "KontrolPaneli/";
    struct Case {
        const char* what;
        QString refused; // the roll-back's rename that fails: its target
        QString kept;    // where the old file then stays
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a replaced file", folder + "data/a.txt", previousFolder() + "/data/a.txt", "eski a"},
        {"the program", folder + "kontrolpaneli", folder + "kontrolpaneli.old", "eski program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        log->use(dir.file(QStringLiteral("%1.log").arg(c.what)));
        failLastMoveIn({c.refused});
        AppInfoList()->AddVersions("JQT", "26.03.01", publish("undone.zip", newFiles));

        EXPECT_EQ(panel->Update(), -4);
        EXPECT_EQ(readBytes(c.kept), c.bytes);
        EXPECT_TRUE(logText().contains(QString::fromUtf8("Güncelleme yapılamadı ve geri alınamadı; yerine konamayanlar: ") +
                                       c.kept))
            << logText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(root() + "KontrolPaneli.update-staging"));

        // A later update that cannot put it back either leaves it where it is kept and installs nothing.
        log->use(dir.file(QStringLiteral("%1-again.log").arg(c.what)));
        EXPECT_TRUE(QFileInfo(previousFolder()).isDir());
        EXPECT_EQ(panel->Update(), -4);
        EXPECT_EQ(readBytes(c.kept), c.bytes);
        EXPECT_EQ(readBytes(folder + "data/b.txt"), QByteArray()) << "no file of the package was installed";
        EXPECT_TRUE(logText().contains(QString::fromUtf8("Önceki bir güncellemenin yerine konamayan dosyaları duruyor: ") +
                                       previousFolder() + " (" + c.kept + ")"))
            << logText().toStdString();
        EXPECT_FALSE(logText().contains("Bozuk Zip")) << logText().toStdString();

        // Once it can, the next update puts it back first, then installs the package.
        qo::SetUpdateRenameForTests(nullptr);
        log->use(dir.file(QStringLiteral("%1-last.log").arg(c.what)));
        EXPECT_EQ(panel->Update(), 1);
        EXPECT_TRUE(logText().contains(QString::fromUtf8("Yarıda kalan güncelleme geri alındı; önceki sürüm yerinde.")))
            << logText().toStdString();
        for (auto it = newFiles.cbegin(); it != newFiles.cend(); ++it)
            EXPECT_EQ(readBytes(folder + it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(readBytes(folder + "kontrolpaneli.old"), "eski program");
        EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"KontrolPaneli"});
        QDir(root()).removeRecursively();
    }
}

namespace {

// The renames of an update, counted from 1: the stop-th is where the process is killed (SIGKILL), before it
// happens or after; 0 for none. With FailingMoveIn, the move into place of that many-th package file fails
// first (it is not counted), so that the renames after it are the roll-back's.
qo::UpdateRename killingRename(const QString& Root, int Stop, bool After, int FailingMoveIn, std::shared_ptr<int> Steps)
{
    const QString staging = Root + "KontrolPaneli.update-staging/";
    auto movedIn = std::make_shared<int>(0);
    return [=](const QString& From, const QString& To) {
        if (FailingMoveIn > 0 && From.startsWith(staging) && ++*movedIn == FailingMoveIn)
            return false;
        const bool stop = ++*Steps == Stop;
        if (stop && !After)
            ::kill(::getpid(), SIGKILL);
        const bool renamed = std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
        if (stop)
            ::kill(::getpid(), SIGKILL);
        return renamed;
    };
}

} // namespace

// The update of the control panel in a child process, killed at one rename of its install (killingRename). The
// root folder holds the installed panel with the package and its signature in its Updates folder. Arguments:
// the root folder, the update key in hex, the rename, "before" or "after", the move into place that fails
// (0: none) and the log file. Ends 0 when the update ended without reaching the rename.
QO_TEST_CHILD(AppUpdateKilledAtARename)
{
    const QString root = args.value(0);
    ScopedLogFile log(args.value(5));
    qo::setExecutablePath(root + "KontrolPaneli/kontrolpaneli");
    qo::SetUpdatePublicKey(QByteArray::fromHex(args.value(1).toLatin1()));
    qo::SetUpdateRenameForTests(killingRename(root, args.value(2).toInt(), args.value(3) == QLatin1String("after"),
                                              args.value(4).toInt(), std::make_shared<int>(0)));
    TAppInfo* panel = AppInfoList()->_KP();
    panel->SetIsSelf(true);
    AppInfoList()->AddVersions("JQT", "26.03.01", "https://127.0.0.1:9/jqt.zip"); // the package is there already
    panel->Update();
    return 0;
}

// An update killed at any rename of its install, or of the roll-back of one that failed, leaves a program that
// starts; the next update (with nothing newer to install) finishes the install when files were being moved in,
// or puts the old files back when they were being put back, and leaves one version whole and nothing beside
// the program folder; the update after it installs the package.
TEST_F(AppUpdate, AnUpdateKilledAtAnyRenameIsFinishedOrUndoneByTheNextUpdate)
{
    const QString folder = root() + "KontrolPaneli/";
    // The program's files without its ".old" and ".version" files (and the Updates folder).
    const auto programFiles = [&] {
        QMap<QString, QByteArray> files;
        const QMap<QString, QByteArray> all = folderFiles(root());
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.key().startsWith("KontrolPaneli/"))
                files.insert(it.key().mid(int(qstrlen("KontrolPaneli/"))), it.value());
        files.remove("kontrolpaneli.old");
        files.remove("kontrolpaneli.version");
        return files;
    };
    const QMap<QString, QByteArray> oldVersion = programFiles();
    QMap<QString, QByteArray> newVersion = newFiles;
    newVersion.insert("ayar.ini", "kalsin=1");
    const auto placePackage = [&] {
        QDir().mkpath(QFileInfo(package()).path());
        ASSERT_TRUE(writeStoredZip(package(), newFiles, modes));
        writeAppTestFile(package() + ".sig", key->sign(package()));
    };
    // The renames of a whole update, and of one whose last move into place fails, in this process.
    const auto afresh = [&] {
        TearDown();
        QDir(root()).removeRecursively();
        SetUp();
    };
    const auto renamesOf = [&](int FailingMoveIn) {
        afresh();
        placePackage();
        auto steps = std::make_shared<int>(0);
        qo::SetUpdateRenameForTests(killingRename(root(), 0, false, FailingMoveIn, steps));
        AppInfoList()->AddVersions("JQT", "26.03.01", "https://127.0.0.1:9/jqt.zip");
        EXPECT_EQ(panel->Update(), FailingMoveIn > 0 ? -4 : 1);
        return *steps;
    };
    const int failing = int(newFiles.size());
    const struct {
        const char* what;
        int failingMoveIn;
        int renames;
    } runs[] = {{"an update", 0, renamesOf(0)}, {"an update whose last move fails", failing, renamesOf(failing)}};
    QStringList finished, undone;
    for (const auto& run : runs)
        for (int stop = 1; stop <= run.renames; ++stop)
            for (const char* when : {"before", "after"}) {
                const QString what = QStringLiteral("%1, killed %2 rename %3").arg(run.what, when).arg(stop);
                SCOPED_TRACE(what.toStdString());
                afresh();
                placePackage();
                log->use(dir.file(QStringLiteral("%1.log").arg(what)));
                const auto killedUpdate = [&](int Stop, const char* When, int FailingMoveIn, const QString& Log) {
                    QProcess child;
                    child.setProcessChannelMode(QProcess::ForwardedChannels);
                    child.start(testing_support::childProgram(),
                                testing_support::childArguments("AppUpdateKilledAtARename",
                                                                {root(), QString::fromLatin1(key->publicKey().toHex()),
                                                                 QString::number(Stop), When,
                                                                 QString::number(FailingMoveIn), dir.file(Log)}));
                    EXPECT_TRUE(child.waitForFinished(30000));
                    return child.exitStatus() == QProcess::CrashExit;
                };
                ASSERT_TRUE(killedUpdate(stop, when, run.failingMoveIn, what + " (child).log"))
                    << "the update ended before the rename";
                EXPECT_TRUE(runnable(folder + "kontrolpaneli"));
                const QMap<QString, QByteArray> killed = programFiles();
                // The next update is killed at its first rename as well: finishing or undoing is cut short too.
                EXPECT_TRUE(killedUpdate(1, "after", 0, what + " (second child).log"));
                EXPECT_TRUE(runnable(folder + "kontrolpaneli"));
                // It said what the killed one had done: nothing, or the whole install (its last rename ends it).
                const QString note = rtl::fromCp1254(readBytes(dir.file(what + " (second child).log"))); // the log's encoding
                if (note.contains(QString::fromUtf8("program değişmedi")))
                    EXPECT_EQ(killed, oldVersion) << note.toStdString();
                if (note.contains(QString::fromUtf8("tamamlanmıştı")))
                    EXPECT_EQ(killed, newVersion) << note.toStdString();
                if (run.failingMoveIn == 0 && stop == run.renames && QByteArray(when) == "after")
                    EXPECT_TRUE(note.contains(QString::fromUtf8("Yarıda kalan güncelleme tamamlanmıştı; yeni sürüm "
                                                                "yerinde, geride kalan geçici dosyaları silindi.")))
                        << note.toStdString();

                // The next update, with nothing newer known: one version whole, nothing beside the program.
                qo::releaseAppInfoList();
                panel = AppInfoList()->_KP();
                panel->SetIsSelf(true);
                EXPECT_EQ(panel->Update(), 1);
                const QMap<QString, QByteArray> files = programFiles();
                EXPECT_TRUE(files == oldVersion || files == newVersion)
                    << QStringList(files.keys()).join(' ').toStdString() << "\n" << logText().toStdString();
                (files == newVersion ? finished : undone) << what;
                EXPECT_TRUE(runnable(folder + "kontrolpaneli"));
                EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                          QStringList{"KontrolPaneli"});
                EXPECT_FALSE(logText().contains("Bozuk Zip")) << logText().toStdString();

                // And the update after it installs the package.
                AppInfoList()->AddVersions("JQT", "26.03.01", "https://127.0.0.1:9/jqt.zip");
                EXPECT_EQ(panel->Update(), 1);
                EXPECT_EQ(programFiles(), newVersion);
                EXPECT_EQ(readBytes(folder + "kontrolpaneli.version").trimmed(), "26.03.01");
                EXPECT_TRUE(runnable(folder + "kontrolpaneli.old"));
            }
    // Both ways out were taken: the kills came while files were moved in and while they were put back.
    EXPECT_FALSE(finished.isEmpty());
    EXPECT_FALSE(undone.isEmpty());

    // Killed while the package was being unpacked (part of it stands in the unpacking folder), or once it stood whole
    // in staging, while the new files were marked: nothing was moved.
    for (const char* left : {"KontrolPaneli.update-unpacking/data/b.txt", "KontrolPaneli.update-staging/data/b.txt"}) {
        SCOPED_TRACE(left);
        afresh();
        placePackage();
        writeAppTestFile(root() + left, "yeni b");
        if (QByteArray(left).contains("staging"))
            writeAppTestFile(root() + "KontrolPaneli.update-added/data/b.txt", "");
        log->use(dir.file(QStringLiteral("unpacking %1.log").arg(QFileInfo(QFileInfo(left).path()).path())));
        EXPECT_EQ(panel->Update(), 1);
        EXPECT_TRUE(logText().contains(QString::fromUtf8("Yarıda kalan güncellemenin açtığı dosyalar silindi; program değişmedi.")))
            << logText().toStdString();
        EXPECT_EQ(programFiles(), oldVersion);
        EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"KontrolPaneli"});
        AppInfoList()->AddVersions("JQT", "26.03.01", "https://127.0.0.1:9/jqt.zip");
        EXPECT_EQ(panel->Update(), 1);
        EXPECT_EQ(programFiles(), newVersion);
    }
}
