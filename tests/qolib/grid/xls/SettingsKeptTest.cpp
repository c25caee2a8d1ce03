// Every test of this program leaves the process-wide settings that the library reads as it found them: the
// format settings, the library's code page and list separator (set or following the format settings), the
// default palette and the screen resolution. A test that changes one for a while brings it back; otherwise the
// tests after it in the same process (a whole run of the program is one) would see another library.

#include "FormatSettings.h"
#include "XLSBase.h"
#include "XLSFormat.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct LibrarySettings {
    TFormatSettings Format;
    int CodePage = 0;
    QChar ListSeparatorSetting;
    std::vector<qint32> Palette;
    int ScreenDpi = 0;

    static LibrarySettings Now()
    {
        LibrarySettings now;
        now.Format = FormatSettings;
        now.CodePage = XLSCodePage();
        now.ListSeparatorSetting = XLSListSeparatorSetting();
        for (int i = 1; i <= 58; ++i)
            now.Palette.push_back(DefaultPaletteColor(i));
        now.ScreenDpi = XLSScreenDpi();
        return now;
    }
};

bool sameFormatSettings(const TFormatSettings& A, const TFormatSettings& B)
{
    return A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator
           && A.DateSeparator == B.DateSeparator && A.TimeSeparator == B.TimeSeparator
           && A.ShortDateFormat == B.ShortDateFormat && A.LongDateFormat == B.LongDateFormat
           && A.ShortTimeFormat == B.ShortTimeFormat && A.LongTimeFormat == B.LongTimeFormat
           && A.TimeAMString == B.TimeAMString && A.TimePMString == B.TimePMString
           && A.CurrencyString == B.CurrencyString && A.CurrencyFormat == B.CurrencyFormat
           && A.NegCurrFormat == B.NegCurrFormat && A.CurrencyDecimals == B.CurrencyDecimals
           && A.ListSeparator == B.ListSeparator && A.ShortMonthNames == B.ShortMonthNames
           && A.LongMonthNames == B.LongMonthNames && A.ShortDayNames == B.ShortDayNames
           && A.LongDayNames == B.LongDayNames;
}

QStringList changedSettings(const LibrarySettings& ABefore, const LibrarySettings& AAfter)
{
    QStringList changed;
    if (!sameFormatSettings(ABefore.Format, AAfter.Format))
        changed << QStringLiteral("FormatSettings");
    if (ABefore.CodePage != AAfter.CodePage)
        changed << QStringLiteral("the code page");
    if (ABefore.ListSeparatorSetting != AAfter.ListSeparatorSetting)
        changed << QStringLiteral("the list separator setting ('%1' before, '%2' after; empty: none, it follows "
                                  "the format settings)")
                       .arg(ABefore.ListSeparatorSetting.isNull() ? QString() : QString(ABefore.ListSeparatorSetting),
                            AAfter.ListSeparatorSetting.isNull() ? QString() : QString(AAfter.ListSeparatorSetting));
    if (ABefore.Palette != AAfter.Palette)
        changed << QStringLiteral("the default palette");
    if (ABefore.ScreenDpi != AAfter.ScreenDpi)
        changed << QStringLiteral("the screen resolution");
    return changed;
}

class SettingsKept : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { FBefore = LibrarySettings::Now(); }
    // Appended after the result printer (made with the test framework's instance), so the failure is reported
    // with the test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const QStringList changed = changedSettings(FBefore, LibrarySettings::Now());
        if (!changed.isEmpty())
            ADD_FAILURE() << "the test left process-wide settings changed: " << changed.join(QStringLiteral(", ")).toStdString();
    }

private:
    LibrarySettings FBefore;
};

[[maybe_unused]] const bool kSettingsKeptInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsKept);
    return true;
}();

} // namespace

// The guard itself: a change left behind is named.
TEST(SettingsKept, AChangeLeftBehindIsNamed)
{
    const LibrarySettings before = LibrarySettings::Now();
    EXPECT_TRUE(changedSettings(before, LibrarySettings::Now()).isEmpty());
    LibrarySettings pinned = before;
    pinned.ListSeparatorSetting = before.Format.ListSeparator;
    EXPECT_EQ(changedSettings(before, pinned).size(), 1) << "a separator pinned to the value it had is still a change";
    LibrarySettings other = before;
    other.Format.ShortDateFormat += QStringLiteral("x");
    other.Palette[3] ^= 1;
    EXPECT_EQ(changedSettings(before, other), (QStringList{QStringLiteral("FormatSettings"), QStringLiteral("the default palette")}));
}
