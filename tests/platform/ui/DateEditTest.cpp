// The date edit: what typing and Enter make of a partly typed date with the clock pinned, today's date
// on "t", and the calendar drop-down.

#include "DateEdit.h"
#include "DateUtils.h"

#include <QCalendarWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TDateTime dateEditClock = 0;
TDateTime dateEditNow()
{
    return dateEditClock;
}

// The clock at 10 March 2024, 14:30, for the life of the fixture.
class DateEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        dateEditClock = EncodeDate(2024, 3, 10) + 14.5 / 24;
        SetNowSource(&dateEditNow);
    }
    void TearDown() override { SetNowSource(nullptr); }
};

// A shown, focused edit in a window.
struct ShownDateEdit {
    QWidget window;
    TsCustomDateEdit* edit;
    QLineEdit* other;
    ShownDateEdit()
    {
        edit = new TsCustomDateEdit(&window);
        edit->setGeometry(10, 10, 120, 24);
        other = new QLineEdit(&window);
        other->setGeometry(10, 40, 120, 24);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
};

} // namespace

TEST_F(DateEdit, TypedTextAndEnterTable)
{
    const struct {
        const char* typed;
        const char* shown; // after Enter
    } table[] = {
        {"5", "05.03.2024"},
        {"0507", "05.07.2024"},
        {"05  2023", "05.03.2023"},
        {"05072023", "05.07.2023"},
        {"  072024", "  .07.2024"}, // no day: nothing changes
        {"3102", "31.02.    "},     // no such date: nothing changes, nothing raised
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.typed);
        ShownDateEdit shown;
        EXPECT_EQ(shown.edit->EditMask(), QStringLiteral("!99.99.9999;1; "));
        EXPECT_EQ(shown.edit->displayText(), QStringLiteral("  .  .    "));
        EXPECT_EQ(shown.edit->Date(), 0);
        QTest::keyClicks(shown.edit, QString::fromLatin1(row.typed));
        QTest::keyClick(shown.edit, Qt::Key_Return);
        EXPECT_EQ(shown.edit->displayText(), QString::fromLatin1(row.shown));
    }
}

TEST_F(DateEdit, EnterAfterLeavingWithoutTypingChangesNothing)
{
    ShownDateEdit shown;
    QTest::keyClicks(shown.edit, QStringLiteral("5"));
    EXPECT_TRUE(shown.edit->FKeyDegisti);
    shown.other->setFocus();
    EXPECT_FALSE(shown.edit->FKeyDegisti);
    shown.edit->setFocus();
    QTest::keyClick(shown.edit, Qt::Key_Return);
    EXPECT_EQ(shown.edit->displayText(), QStringLiteral("5 .  .    "));
    EXPECT_EQ(shown.edit->Date(), 0);

    // The month and year of the edit's creation, not of the clock now.
    dateEditClock = EncodeDate(2024, 4, 2);
    QTest::keyClick(shown.edit, Qt::Key_End);
    QTest::keyClick(shown.edit, Qt::Key_Return);
    EXPECT_EQ(shown.edit->GecerliAy, 3);
    EXPECT_EQ(shown.edit->Date(), EncodeDate(2024, 3, 5));
}

TEST_F(DateEdit, TodayOnTAndNoChangeOnPlusOrMinus)
{
    ShownDateEdit shown;
    shown.edit->SetDate(EncodeDate(2023, 1, 2) + 0.75);
    EXPECT_EQ(shown.edit->displayText(), QStringLiteral("02.01.2023"));
    QTest::keyClick(shown.edit, Qt::Key_Plus);
    QTest::keyClick(shown.edit, Qt::Key_Minus);
    EXPECT_EQ(shown.edit->Date(), EncodeDate(2023, 1, 2));
    QTest::keyClick(shown.edit, Qt::Key_T);
    EXPECT_EQ(shown.edit->Date(), EncodeDate(2024, 3, 10));

    shown.edit->SetDate(0);
    shown.edit->SetReadOnly(true);
    QTest::keyClick(shown.edit, Qt::Key_T);
    EXPECT_EQ(shown.edit->Date(), 0);
}

TEST_F(DateEdit, EnterInTheOpenCalendarTakesItsDate)
{
    ShownDateEdit shown;
    QTest::keyClick(shown.edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(shown.edit->CalendarOpen());
    QCalendarWidget* calendar = shown.edit->calendarWidget();
    EXPECT_EQ(calendar->monthShown(), 3); // today's month for an empty edit
    calendar->setSelectedDate(QDate(2024, 3, 21));
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    EXPECT_FALSE(shown.edit->CalendarOpen());
    EXPECT_EQ(shown.edit->Date(), EncodeDate(2024, 3, 21));
}
