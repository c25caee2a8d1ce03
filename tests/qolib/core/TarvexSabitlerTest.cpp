#include "ExecutablePath.h"
#include "HelperQo.h"
#include "TarvexSabitler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {
class Constants : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::releaseUnitCaches();
        qo::setExecutablePath(dir.file("bin/prog"));
    }
    void TearDown() override
    {
        qo::releaseUnitCaches();
        qo::setExecutablePath({});
    }
    TempDir dir;
};
} // namespace

TEST_F(Constants, TheFirstCallMakesAnEmptyInstance)
{
    TSabitler* s = Sabitler();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Sabitler(), s);
}

TEST_F(Constants, VersionNumbersComeFromTheDigits)
{
    TSabitler* s = TSabitler::Create("APP", 0, "5.02.13");
    EXPECT_EQ(s->VersiyonInt(), QVariant(qint64(50213)));
    s->SetVersiyon("6.00.01");
    EXPECT_EQ(s->VersiyonInt(), QVariant(qint64(60001))); // a new text is read again
    s->SetVersiyon("yok");
    EXPECT_EQ(s->VersiyonInt(), QVariant(qint64(0)));
    s->SetVersiyon("1.2");
    EXPECT_EQ(s->VersiyonInt(), QVariant(qint64(12))); // 0 was not kept
    s->SetVersiyonExe("s26.02.06");
    EXPECT_EQ(s->VersiyonExeInt(), QVariant(qint64(260206)));
    EXPECT_FALSE(s->IsLogin());
    EXPECT_FALSE(s->GetValue(2).isValid());
}

TEST_F(Constants, AppKodFullAddsANonZeroGeneration)
{
    TSabitler* s = TSabitler::Create("APP", 9, "");
    EXPECT_EQ(s->AppKodFull(), QVariant("APP9"));
    s->SetTarvexVersion(0);
    EXPECT_EQ(s->AppKodFull(), QVariant("APP"));
}

TEST_F(Constants, CreatingASecondInstanceReplacesTheFirst)
{
    TSabitler::Create("BIR", 1, "1.00.00");
    TSabitler* second = TSabitler::Create("IKI", 2, "2.00.00");
    EXPECT_EQ(Sabitler(), second);
    EXPECT_EQ(Sabitler()->AppKod(), QString("IKI"));
}

TEST_F(Constants, DebugAndServerAddressLiveInTheConfigurationCache)
{
    TSabitler* s = TSabitler::Create("APP", 0, "");
    EXPECT_EQ(s->IsDebug(), QVariant(false));
    s->SetIsDebug(true);
    EXPECT_EQ(ConfigCache()->Get("debug"), QVariant(true));
    EXPECT_EQ(s->IsDebug(), QVariant(true));
    EXPECT_EQ(s->FinancialServiceAddress(), QVariant(QString(FinancialServiceAddressDefault)));
    ConfigCache()->AddOrSet(FinancialServiceAddressKey, "https://finans.test");
    EXPECT_EQ(s->FinancialServiceAddress(), QVariant("https://finans.test"));
    qo::releaseUnitCaches();
    EXPECT_EQ(TUtils::FileToStr(dir.file("bin/prog.json"), false),
              QString(R"({"debug":true,"FinancialServiceAddress":"https://finans.test"})") + "\r\n");
}

TEST_F(Constants, FoldersUnderTheProgramFolder)
{
    TSabitler* s = Sabitler();
    EXPECT_EQ(s->FolderLog(), QVariant(dir.file("bin/Logs/")));
    EXPECT_EQ(s->FolderTemp(), QVariant(dir.file("bin/TEMP/")));
}
