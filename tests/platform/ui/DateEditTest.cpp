// The date edit: what typing and Enter make of a partly typed date with the clock pinned (short years, old
// dates, dates that do not exist), today's date on "t", and the calendar drop-down.

#include "DateEdit.h"
#include "DateUtils.h"
#include "ReportedErrors.h"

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
    testing_support::ReportedErrors reported;
    const struct {
        const char* typed;
        const char* shown;   // after Enter
        const char* refused; // the message Enter gave, or nullptr
        const char* refusedOnLeaving = refused; // where leaving differs
    } table[] = {
        {"5", "05.03.2024", nullptr},
        {"0507", "05.07.2024", nullptr},
        {"05  2023", "05.03.2023", nullptr},
        {"05072023", "05.07.2023", nullptr},
        // no day: Enter changes nothing, leaving refuses the text
        {"  072024", "  .07.2024", nullptr, "'.07.2024' is not a valid date"},
        // a year of one or two digits by the two-digit-year rule (50 years back from 2024), as leaving reads it
        {"050724", "05.07.2024", nullptr},
        {"05079", "05.07.2009", nullptr},
        {"050700", "05.07.2000", nullptr},
        {"050774", "05.07.1974", nullptr},
        {"050773", "05.07.2073", nullptr},
        // a longer year as typed, before 1900 too
        {"0507024", "05.07.0024", nullptr},
        {"05071850", "05.07.1850", nullptr},
        {"11111111", "11.11.1111", nullptr},
        // no such date: refused with a message, the typed text kept
        {"3102", "31.02.    ", "'31.02.' is not a valid date"},
        {"0513", "05.13.    ", "'05.13.' is not a valid date"},
        {"290225", "29.02.25  ", "'29.02.25' is not a valid date"},
        {"29022023", "29.02.2023", "'29.02.2023' is not a valid date"},
        {"05070000", "05.07.0000", "'05.07.0000' is not a valid date"},
        {"30121899", "30.12.1899", "'30.12.1899' is not a valid date"}, // the day that stands for the empty edit
    };
    // Enter, and leaving by Tab or by a click elsewhere, make the same of the text.
    for (const int way : {0, 1, 2}) {
        for (const auto& row : table) {
            SCOPED_TRACE(std::string(row.typed) + (way == 0 ? " Enter" : way == 1 ? " Tab" : " click"));
            ShownDateEdit shown;
            int exits = 0;
            shown.edit->OnExit = [&exits](QObject*) { ++exits; };
            EXPECT_EQ(shown.edit->EditMask(), QStringLiteral("!99.99.9999;1; "));
            EXPECT_EQ(shown.edit->displayText(), QStringLiteral("  .  .    "));
            EXPECT_EQ(shown.edit->Date(), 0);
            QTest::keyClicks(shown.edit, QString::fromLatin1(row.typed));
            const TDateTime readOnLeaving = shown.edit->Date();
            const char* refused = row.refused;
            if (way == 0) {
                QTest::keyClick(shown.edit, Qt::Key_Return);
            } else {
                if (way == 1)
                    QTest::keyClick(shown.edit, Qt::Key_Tab);
                else
                    QTest::mouseClick(shown.other, Qt::LeftButton);
                refused = row.refusedOnLeaving;
                EXPECT_TRUE(shown.other->hasFocus());
                EXPECT_EQ(exits, refused ? 0 : 1) << "a refused text raises no OnExit";
            }
            EXPECT_EQ(shown.edit->displayText(), QString::fromLatin1(row.shown));
            EXPECT_EQ(reported.take(), refused ? QStringList{QString::fromLatin1(refused)} : QStringList{});
            if (readOnLeaving != 0) { // a whole date typed: Enter and leaving read it as it stood
                EXPECT_EQ(shown.edit->Date(), readOnLeaving);
            }
            if (refused) {
                EXPECT_THROW(shown.edit->CheckedDate(), EConvertError);
            }
        }
    }
}

TEST_F(DateEdit, EnterAfterLeavingWithoutTypingChangesNothing)
{
    ShownDateEdit shown;
    QTest::keyClicks(shown.edit, QStringLiteral("5"));
    EXPECT_TRUE(shown.edit->FKeyDegisti);
    shown.other->setFocus();
    EXPECT_FALSE(shown.edit->FKeyDegisti);
    EXPECT_EQ(shown.edit->displayText(), QStringLiteral("05.03.2024")) << "leaving completes the date";

    // A partly typed text set since then: Enter completes only after a key.
    shown.edit->setFocus();
    shown.edit->setText(QStringLiteral("5"));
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
