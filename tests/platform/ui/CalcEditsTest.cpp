// The number edits: what they show left and while edited, what can be typed or pasted, and the limits.

#include "CalcEdits.h"
#include "Forms.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown form with a number edit and a line edit to leave it for.
class CalcEdit : public ::testing::Test {
protected:
    CalcEdit()
    {
        new QVBoxLayout(&form);
        form.layout()->addWidget(edit);
        form.layout()->addWidget(other);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        other->setFocus();
    }
    void enter()
    {
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }
    void leave()
    {
        other->setFocus();
        ASSERT_FALSE(edit->hasFocus());
    }
    // Types Text at the end of the edit's text.
    void type(const QString& Text)
    {
        edit->end(false);
        for (QChar c : Text)
            QTest::keyClick(edit, c.toLatin1());
    }

    TForm form;
    TJvCalcEdit* edit = new TJvCalcEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
};

} // namespace

TEST_F(CalcEdit, TheDisplayFormatShowsTheValueAndZeroEmptyShowsZeroAsNothing)
{
    struct Case {
        QString format;
        double value;
        bool zeroEmpty;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral(",0.00;-,0.00"), 1234.5, true, QStringLiteral("1.234,50")},
        {QStringLiteral(",0.00;-,0.00"), -1234.5, true, QStringLiteral("-1.234,50")},
        {QStringLiteral(",0.##"), 1234.5, true, QStringLiteral("1.234,5")},
        {QStringLiteral(",0.##"), 0, true, QString()},
        {QStringLiteral(",0.##"), 0, false, QStringLiteral("0")},
        {QStringLiteral("0"), 0.004, false, QStringLiteral("0")}, // rounded to the two decimals
    };
    for (const Case& c : cases) {
        edit->SetDisplayFormat(c.format);
        edit->SetZeroEmpty(c.zeroEmpty);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->text(), c.shown) << c.format.toStdString() << " " << c.value;
    }
    edit->SetValue(1.236);
    EXPECT_DOUBLE_EQ(edit->Value(), 1.24);
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    EXPECT_FALSE(edit->Button()->isVisibleTo(edit));
}

TEST_F(CalcEdit, WhileFocusedItShowsThePlainNumberUnlessItFormatsOnEditing)
{
    edit->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    edit->SetValue(1234.5);
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));

    edit->SetDecimalPlacesAlwaysShown(true);
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    leave();
    edit->SetFormatOnEditing(true);
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50"));
    leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
}

TEST_F(CalcEdit, OnlyDigitsOneLeadingSignAndOneDecimalSeparatorCanBeTyped)
{
    enter();
    edit->clear();
    type(QStringLiteral("1a2x-+3.4,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("123,45"));
    EXPECT_DOUBLE_EQ(edit->Value(), 123.45);
    edit->home(false);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), QStringLiteral("-123,45"));
    edit->home(false);
    QTest::keyClick(edit, '+');
    EXPECT_EQ(edit->text(), QStringLiteral("-123,45"));
    leave();
    EXPECT_DOUBLE_EQ(edit->Value(), -123.45);

    edit->SetDecimalPlaces(0); // no decimal separator, the value rounded
    EXPECT_DOUBLE_EQ(edit->Value(), -123);
    enter();
    edit->clear();
    type(QStringLiteral("7,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("75"));
}

TEST_F(CalcEdit, PastesOnlyNumbersAndLeavingKeepsTheValueInItsLimits)
{
    edit->SetDecimalPlaces(0);
    edit->SetMaxValue(65535);
    enter();
    edit->clear();
    edit->PasteText(QStringLiteral("12a"));
    EXPECT_EQ(edit->text(), QString());
    edit->PasteText(QStringLiteral("70000"));
    EXPECT_EQ(edit->text(), QStringLiteral("70000"));
    QTest::keyClick(edit, '-'); // the caret is at the end
    edit->home(false);
    QTest::keyClick(edit, '-'); // no negative numbers while the minimum is 0
    EXPECT_EQ(edit->text(), QStringLiteral("70000"));
    leave();
    EXPECT_DOUBLE_EQ(edit->Value(), 65535);
    EXPECT_EQ(edit->text(), QStringLiteral("65.535"));

    edit->SetMinValue(-10); // limits in force while they differ
    edit->SetValue(-20);
    EXPECT_DOUBLE_EQ(edit->Value(), -10);
    edit->SetMaxValue(-10);
    edit->SetValue(-20);
    EXPECT_DOUBLE_EQ(edit->Value(), -20);
}
