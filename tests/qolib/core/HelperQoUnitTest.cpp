#include "ExecutablePath.h"
#include "HelperQo.h"
#include "ProgramVersion.h"
#include "ServiceAddresses.h"
#include "TarvexSabitler.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QDir>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {
// Points the helper unit at a program path inside a temporary folder for one test.
class InjectedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::releaseUnitCaches();
        exe = dir.file("A/B/prog");
        QDir().mkpath(dir.file("A/B"));
        qo::setExecutablePath(exe);
    }
    void TearDown() override
    {
        qo::finalizeHelperUnit();
        qo::setExecutablePath({});
    }
    TempDir dir;
    QString exe;
};
} // namespace

TEST(VersiyonRec, ParseAndToText)
{
    struct Case {
        const char* text;
        quint32 major, minor, release, beta, combined;
        const char* shown;
    };
    const Case cases[] = {
        {"26.02.06", 26, 2, 6, 0, 260206, "s26.02.06"},
        {"26.2.6", 26, 2, 6, 0, 2626, "s26.02.06"},
        {"26.02", 0, 0, 0, 0, 0, "s0.00.00"},
        {"26.02.06.3", 26, 2, 6, 3, 260206, "s26.02.06 (Beta-3)"},
        {" v26 . 02 . 06b ", 26, 2, 6, 0, 260206, "s26.02.06"},
        {"26..06", 26, 0, 6, 0, 2606, "s26.00.06"},
        {"", 0, 0, 0, 0, 0, "s0.00.00"},
    };
    for (const Case& c : cases) {
        TVersiyonRec v;
        v.FURL = "http://x";
        v.Parse(c.text);
        EXPECT_EQ(v.Major, c.major) << c.text;
        EXPECT_EQ(v.Minor, c.minor) << c.text;
        EXPECT_EQ(v.Release, c.release) << c.text;
        EXPECT_EQ(v.Beta, c.beta) << c.text;
        EXPECT_EQ(v.FVersiyonInt, c.combined) << c.text;
        EXPECT_EQ(v.ToText(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(v.FURL, QString("http://x")); // Parse keeps the address
    }
    TVersiyonRec v;
    v.SetVersion("1.02.03", "https://indir/1.zip");
    EXPECT_EQ(v.FURL, QString("https://indir/1.zip"));
    v.Clear();
    EXPECT_EQ(v.FURL, QString());
    EXPECT_EQ(v.FVersiyonInt, 0u);
}

TEST(VersiyonRec, OrdersByComponentsNotByTheCombinedNumber)
{
    auto ver = [](const char* text) {
        TVersiyonRec v;
        v.Parse(text);
        return v;
    };
    // 26.2.6 combines to 2626 and 2.62.6 too: the components tell them apart.
    EXPECT_EQ(ver("26.2.6").FVersiyonInt, ver("2.62.6").FVersiyonInt);
    EXPECT_NE(ver("26.2.6"), ver("2.62.6"));
    EXPECT_GT(ver("26.2.6"), ver("2.62.6"));
    // 26.10.1 combines to 26101, below 26.09.30's 260930.
    EXPECT_GT(ver("26.10.1"), ver("26.09.30"));
    EXPECT_EQ(ver("26.02.06"), ver("26.2.6"));
    EXPECT_LT(ver("26.02.06"), ver("26.02.06.1"));
    EXPECT_LT(ver("26.02.06.1"), ver("26.02.06.2"));
}

TEST_F(InjectedProgram, FoldersDeriveFromTheProgramPath)
{
    const TRecFolder* f = TUtils::Folder();
    EXPECT_EQ(f->Exe(), dir.file("A/B/"));
    EXPECT_EQ(f->Root(), dir.file("A/"));
    EXPECT_EQ(f->CommonData(), dir.file("A/COMMONDATA/"));
    EXPECT_EQ(f->Utils(), dir.file("A/Utils/"));
    EXPECT_EQ(f->Voices(), dir.file("A/Utils/Voices/"));
    EXPECT_EQ(f->Setup(), dir.file("A/Setup/"));
}

TEST_F(InjectedProgram, StartUpPointsTheLoggerAtTheLogsFolderAndKeepsOnlyProblems)
{
    qo::initializeHelperUnit();
    TQoLogger& log = TUtils::xLog();
    EXPECT_EQ(log.DefaultLogFile(), dir.file("A/B/Logs/prog.log"));
    EXPECT_EQ(log.AllowedTypes(), LogEventTypes({etException, etCritical, etError, etWarning}));
    log.Info("bilgi");
    log.Warning("uyari");
    log.Flush();
    qo::finalizeHelperUnit(); // stops the writer: everything accepted is on disk
    const QString text = TUtils::FileToStr(dir.file("A/B/Logs/prog.log"), false);
    EXPECT_TRUE(text.contains("] [Warning] uyari")) << text.toStdString();
    EXPECT_FALSE(text.contains("bilgi"));
}

TEST_F(InjectedProgram, StartUpFillsTheFormatsAndTheKeyStore)
{
    qo::initializeHelperUnit();
    EXPECT_EQ(QoFormat.qoTrue, QString("true"));
    EXPECT_EQ(QoFormat.qoNullString, QString("null"));
    EXPECT_EQ(QoFormat.qoNewLineFormat, QString("\r\n"));
    EXPECT_EQ(QoFormat.qoDecimalSeparator, QChar(u','));
    EXPECT_EQ(QoFormat.qoDateFormat, QString("dd.mm.yyyy"));
    EXPECT_EQ(QoFormat.qoDateTimeFormat, QString("dd.mm.yyyy hh:nn:ss"));
    EXPECT_EQ(QoFormat.qoCurrencyFormat, QString("#,###,##0.00 TL"));
    EXPECT_TRUE(QoFormat.EmptyStringAsNull);
    EXPECT_TRUE(QoFormat.TextQuote.isNull());
    const QString run = qo::runIdentifier();
    EXPECT_EQ(run.size(), 38);
    for (const char* n : {"000", "001", "003"})
        EXPECT_TRUE(SysCache()->ContainsKey(run + n)) << n;
    qo::finalizeHelperUnit();
    EXPECT_EQ(QoFormat.qoTrue, QString());
}

TEST_F(InjectedProgram, TheProgramVersionIsCompiledIn)
{
    const TVersiyonRec v = ProgramVersion();
    EXPECT_EQ(v.Major, quint32(QO_PROGRAM_VERSION_MAJOR));
    EXPECT_EQ(v.Minor, quint32(QO_PROGRAM_VERSION_MINOR));
    EXPECT_EQ(v.Release, quint32(QO_PROGRAM_VERSION_PATCH));
    EXPECT_EQ(TUtils::ExeVersion(exe, "ProductVersion"), QString(QO_PROGRAM_VERSION));
    EXPECT_EQ(TUtils::ExeVersion(exe, "Comments"), QString());
    EXPECT_EQ(TUtils::ExeVersion(dir.file("A/B/other"), "ProductVersion"), QString()); // no version file
    testing_support::writeBytes(dir.file("A/B/other.version"), " 26.03.01 \r\nikinci satır\r\n");
    EXPECT_EQ(TUtils::ExeVersion(dir.file("A/B/other"), "ProductVersion"), QString("26.03.01"));
    EXPECT_EQ(Sys.ExeVersion().toUInt(), v.FVersiyonInt);
}

TEST(HelperQoUnit, TheServiceAddressesLieOnTheReservedDomainUntilReplaced)
{
    EXPECT_EQ(Sys.ApiBaseUrl(), QStringLiteral("https://api.example.com"));
    EXPECT_EQ(qo::services::AccountServiceBaseUrl(), QStringLiteral("https://hesap.example.com"));
    EXPECT_EQ(QString(FinancialServiceAddressDefault), QStringLiteral("https://finans.example.com"));

    qo::services::SetCustomerServiceHost(QStringLiteral("127.0.0.1:4443"));
    qo::services::SetAccountServiceHost(QStringLiteral("localhost:4444"));
    EXPECT_EQ(Sys.ApiBaseUrl(), QStringLiteral("https://127.0.0.1:4443"));
    EXPECT_EQ(qo::services::AccountServiceBaseUrl(), QStringLiteral("https://localhost:4444"));
    qo::services::SetCustomerServiceHost({});
    qo::services::SetAccountServiceHost({});
    EXPECT_EQ(qo::services::CustomerServiceHost(), QStringLiteral("api.example.com"));
    EXPECT_EQ(qo::services::AccountServiceHost(), QStringLiteral("hesap.example.com"));
}

TEST(HelperQoUnit, LanguageNamesFollowTheEnumeration)
{
    EXPECT_EQ(LanguageNames[lnTurkish], QString::fromUtf8("Türkçe"));
    EXPECT_EQ(LanguageNames[lnEnglish], QString::fromUtf8("İngilizce"));
    EXPECT_EQ(LanguageNames[lnNorsk], QString::fromUtf8("Norveçce"));
}

TEST(HelperQoStr, SplitOnAStringSeparator)
{
    QStringList parts;
    TStr::Split(" a . b ..c. ", ".", true, true, parts);
    EXPECT_EQ(parts, QStringList({"a", "b", "", "c", ""})); // the blank rest counts as a part
    TStr::Split("a::b::", "::", false, false, parts);
    EXPECT_EQ(parts, QStringList({"a", "b"}));
    TStr::Split("a,,b", ",", false, true, parts);
    EXPECT_EQ(parts, QStringList({"a", "b"}));
}
