#include "ExecutablePath.h"
#include "HelperQo.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

const QByteArray kCacheBom = "\xEF\xBB\xBF";

QByteArray jsonFile(const QByteArray& json)
{
    return kCacheBom + json + "\r\n";
}

ICachePtr cacheOn(const QString& file, bool autoSave = false)
{
    ICachePtr c = TCacheVariant::Create(autoSave);
    c->SetConfigFile(file);
    return c;
}

// Sends the shared logger's records to a file of the test's own folder; Flush-and-read via text().
class SharedLogToFile {
public:
    explicit SharedLogToFile(const QString& file) : FFile(file)
    {
        TQoLogger::FreeInstance();
        TQoLogger::Instance().SetDefaultLogFile(file);
    }
    ~SharedLogToFile() { TQoLogger::FreeInstance(); }
    QString text()
    {
        TQoLogger::FreeInstance();
        return TUtils::FileToStr(FFile, false);
    }

private:
    QString FFile;
};

} // namespace

TEST(Cache, GetGetOrAddAndTryAdd)
{
    ICachePtr c = TCacheVariant::Create(false);
    EXPECT_EQ(c->Get("yok", 7), QVariant(7));
    QVariantList fired;
    c->RegisterEvent("test", "k", [&](const QVariant& v) { fired << v; });

    EXPECT_EQ(c->GetOrAdd("k", 1), QVariant(1)); // absent: stored, returned, notified
    EXPECT_EQ(fired, QVariantList{1});
    EXPECT_EQ(c->GetOrAdd("k", 2), QVariant(1)); // present: unchanged, no notification
    EXPECT_EQ(fired, QVariantList{1});

    EXPECT_FALSE(c->TryAdd("k", 3));
    EXPECT_EQ(c->Get("k"), QVariant(1));
    EXPECT_TRUE(c->TryAdd("t", "x"));
    EXPECT_EQ(fired, QVariantList{1}); // TryAdd never notifies

    QVariant v;
    EXPECT_TRUE(c->TryGetValue("t", v));
    EXPECT_EQ(v, QVariant("x"));
    EXPECT_FALSE(c->TryGetValue("yok", v));
    EXPECT_TRUE(c->ContainsValue("x"));
    EXPECT_EQ(c->ExtractPair("t"), std::make_pair(QString("t"), QVariant("x")));
    EXPECT_FALSE(c->ContainsKey("t"));
    c->Remove("k").Remove("yok");
    EXPECT_EQ(c->Count(), 0);
}

TEST(Cache, ChangeProceduresRunAfterTheStoreAndMayReadTheCache)
{
    ICachePtr c = TCacheVariant::Create(false);
    QVariant seenInCache, passed;
    c->RegisterEvent("okuyan", "ayar", [&](const QVariant& v) {
        passed = v;
        seenInCache = c->Get("ayar"); // reading inside the procedure must not deadlock
        c->TryAdd("yan", true);       // nor a write of another key
    });
    c->AddOrSet("ayar", "yeni");
    EXPECT_EQ(passed, QVariant("yeni"));
    EXPECT_EQ(seenInCache, QVariant("yeni"));
    EXPECT_TRUE(c->ContainsKey("yan"));

    // A subscriber registering again replaces its procedure; others stay, in registration order.
    QStringList order;
    c->RegisterEvent("b", "x", [&](const QVariant&) { order << "b1"; });
    c->RegisterEvent("a", "x", [&](const QVariant&) { order << "a"; });
    c->RegisterEvent("b", "x", [&](const QVariant&) { order << "b2"; });
    c->AddOrSet("x", 1);
    EXPECT_EQ(order, QStringList({"b2", "a"}));
}

TEST(Cache, NotificationsFollowTheOrderOfStoresAcrossThreads)
{
    ICachePtr c = TCacheVariant::Create(false);
    std::mutex lock;
    QVariantList seen;
    c->RegisterEvent("kayit", "n", [&](const QVariant& v) {
        std::lock_guard guard(lock);
        seen << v;
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                c->AddOrSet("n", t * 1000 + i);
        });
    for (auto& w : writers)
        w.join();
    ASSERT_EQ(seen.size(), 2000);
    EXPECT_EQ(seen.last(), c->Get("n")); // the last notification carries the value that stayed
    for (int t = 0; t < 4; ++t) {        // each writer's own values arrive in its order
        int previous = -1;
        for (const QVariant& v : seen)
            if (v.toInt() / 1000 == t) {
                EXPECT_GT(v.toInt(), previous);
                previous = v.toInt();
            }
    }
}

TEST(Cache, SaveFileWritesFlatOrDottedMembers)
{
    TempDir dir;
    ICachePtr c = cacheOn(dir.file("sub/c.json"));
    c->AddOrSet("a.b", 1).AddOrSet("a.c", QString::fromUtf8("ğ\"")).AddOrSet("d", true).AddOrSet("e", 1.5);
    c->AddOrSet("f", QVariant());
    c->SaveFile();
    EXPECT_EQ(readBytes(dir.file("sub/c.json")), jsonFile(R"({"a.b":1,"a.c":"\u011f\"","d":true,"e":1.5,"f":null})"));

    c->SetFileType(cfJsonHuman);
    c->SaveFile();
    EXPECT_EQ(readBytes(dir.file("sub/c.json")), jsonFile(R"({"a":{"b":1,"c":"\u011f\""},"d":true,"e":1.5,"f":null})"));

    c->SetFileType(cfIni); // not written in these kinds
    c->AddOrSet("g", 2);
    c->SaveFile();
    EXPECT_EQ(readBytes(dir.file("sub/c.json")), jsonFile(R"({"a":{"b":1,"c":"\u011f\""},"d":true,"e":1.5,"f":null})"));
}

TEST(Cache, SaveFileUnderAPathKeepsTheRestOfTheFile)
{
    TempDir dir;
    const QString file = dir.file("ortak.json");
    writeBytes(file, jsonFile(R"({"baska":{"x":1},"modul":{"eski":true}})"));
    ICachePtr c = cacheOn(file);
    c->SetPathName("modul.ayar");
    c->AddOrSet("k", "v");
    c->SaveFile();
    EXPECT_EQ(readBytes(file), jsonFile(R"({"baska":{"x":1},"modul":{"eski":true,"ayar":{"k":"v"}}})"));

    ICachePtr back = cacheOn(file);
    back->SetPathName("modul");
    back->LoadFile();
    EXPECT_EQ(back->Get("eski"), QVariant(true));
    EXPECT_EQ(back->Get("ayar.k"), QVariant("v"));
    EXPECT_FALSE(back->ContainsKey("baska.x"));

    writeBytes(file, "bozuk");
    EXPECT_THROW(c->SaveFile(), EInvalidOperation); // an unreadable file is never replaced under a path
    EXPECT_EQ(readBytes(file), QByteArray("bozuk"));
}

TEST(Cache, LoadFileStoresLeavesUnderDottedNamesAndNotifies)
{
    TempDir dir;
    const QString file = dir.file("c.json");
    writeBytes(file, jsonFile(R"({"a":{"b":{"c":"x"},"n":-5},"f":2.25,"big":9000000000,"t":false,"liste":[1,2],"bos":null})"));
    ICachePtr c = cacheOn(file);
    QVariant fired;
    c->RegisterEvent("izle", "a.b.c", [&](const QVariant& v) { fired = v; });
    c->LoadFile();
    EXPECT_EQ(c->Get("a.b.c"), QVariant("x"));
    EXPECT_EQ(c->Get("a.n"), QVariant(-5));
    EXPECT_EQ(c->Get("f"), QVariant(2.25));
    EXPECT_EQ(c->Get("big"), QVariant(qint64(9000000000)));
    EXPECT_EQ(c->Get("t"), QVariant(false));
    EXPECT_FALSE(c->ContainsKey("liste"));
    EXPECT_FALSE(c->ContainsKey("bos"));
    EXPECT_EQ(c->Count(), 5);
    EXPECT_EQ(fired, QVariant("x"));

    ICachePtr missing = cacheOn(dir.file("yok.json"));
    missing->LoadFile();
    EXPECT_EQ(missing->Count(), 0);
}

TEST(Cache, InvalidJsonStoresNothingAndIsLoggedOnlyUnderAPath)
{
    TempDir dir;
    const QString file = dir.file("bozuk.json");
    writeBytes(file, "{bozuk");
    SharedLogToFile log(dir.file("log.txt"));

    ICachePtr whole = cacheOn(file);
    whole->LoadFile();
    EXPECT_EQ(whole->Count(), 0);
    EXPECT_EQ(log.text(), QString());

    TQoLogger::Instance().SetDefaultLogFile(dir.file("log.txt"));
    ICachePtr part = cacheOn(file);
    part->SetPathName("a");
    part->LoadFile();
    EXPECT_EQ(part->Count(), 0);
    const QStringList lines = log.text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("[Exception] TCacheVariant.LoadFile -> " + file)) << lines[0].toStdString();
}

TEST(Cache, ClearWithAutoSaveEmptiesTheFile)
{
    TempDir dir;
    const QString file = dir.file("c.json");
    {
        ICachePtr c = cacheOn(file, true);
        c->AddOrSet("k", 1);
    } // auto-save at release
    EXPECT_EQ(readBytes(file), jsonFile(R"({"k":1})"));
    {
        ICachePtr c = cacheOn(file, true);
        c->LoadFile();
        c->Clear();
        EXPECT_EQ(readBytes(file), jsonFile("{}"));
    }
    EXPECT_EQ(readBytes(file), jsonFile("{}"));

    // Under a path only that object is emptied.
    writeBytes(file, jsonFile(R"({"x":1,"p":{"k":2}})"));
    ICachePtr c = cacheOn(file, true);
    c->SetPathName("p");
    c->LoadFile();
    c->Clear();
    EXPECT_EQ(readBytes(file), jsonFile(R"({"x":1,"p":{}})"));
}

TEST(Cache, AFailedLoadIsNeverWipedByAutoSave)
{
    TempDir dir;
    const QString file = dir.file("c.json");
    const QByteArray damaged = jsonFile("{\"yarım\": ");
    writeBytes(file, damaged);
    {
        ICachePtr c = cacheOn(file, true);
        c->LoadFile();
        c->Clear();
        c->AddOrSet("yeni", 1);
    } // neither Clear nor the release overwrites what could not be read
    EXPECT_EQ(readBytes(file), damaged);

    ICachePtr c = cacheOn(file, true);
    c->LoadFile();
    c->AddOrSet("yeni", 1);
    c->SaveFile(); // an explicit save is the caller's decision
    EXPECT_EQ(readBytes(file), jsonFile(R"({"yeni":1})"));
}

TEST(Cache, SavingNeedsAFileNameAndADescendant)
{
    ICachePtr c = TCacheVariant::Create(false);
    c->SetConfigFile("");
    c->AddOrSet("k", 1);
    try {
        c->SaveFile();
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Dosya Adı Belirlenmemiş."));
    }
    ICachePtr base = TCacheBase::New();
    EXPECT_FALSE(base->AutoSave());
    base->AddOrSet("k", 1);
    EXPECT_EQ(base->Get("k"), QVariant(1));
    EXPECT_THROW(base->SaveFile("x.json", ""), EAbstractError);
    EXPECT_THROW(base->LoadFile("x.json", ""), EAbstractError);
}

TEST(Cache, TheUnitCachesLiveBesideTheProgram)
{
    TempDir dir;
    qo::releaseUnitCaches();
    qo::setExecutablePath(dir.file("prog"));
    writeBytes(dir.file("prog.json"), jsonFile(R"({"sunucu":"a"})"));
    EXPECT_EQ(ConfigCache()->ConfigFile(), dir.file("prog.json"));
    EXPECT_EQ(ConfigCache()->Get("sunucu"), QVariant("a"));
    EXPECT_TRUE(ConfigCache()->AutoSave());
    ConfigCache()->AddOrSet("debug", true);
    EXPECT_EQ(SysCache()->Get("sys.ExeVersion").toUInt(), ProgramVersion().FVersiyonInt);
    EXPECT_FALSE(SysCache()->AutoSave());
    qo::releaseUnitCaches(); // the configuration cache saves itself
    qo::setExecutablePath({});
    EXPECT_EQ(readBytes(dir.file("prog.json")), jsonFile(R"({"sunucu":"a","debug":true})"));
}
