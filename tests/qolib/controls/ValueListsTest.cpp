// The language combo's field list, the check list's separated values and the Turkish letter case of the value
// lists.

#include "QoCheckListBox.h"
#include "QoLangComboBox.h"

#include "Classes.h"
#include "ComboBox.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

TEST(LangComboBox, GetValueGivesTheChosenItemsFieldAndNothingWithoutAChoice)
{
    TQoLangComboBox combo;
    combo.Items().Assign({QStringLiteral("Adı"), QStringLiteral("Tarih")});
    combo.SetFieldListText({QStringLiteral("ADI"), QStringLiteral("TARIH")});
    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.GetValue(), QString());
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetValue(), QStringLiteral("TARIH"));
    combo.SetFieldListText({QStringLiteral("ADI")});
    EXPECT_THROW(combo.GetValue(), EStringListError);
    EXPECT_EQ(combo.About(), QStringLiteral("s1.01"));
}

namespace {

// A check list with the items A, B, C and D and the values given.
void fill(TQoCheckListBox& List, const QStringList& Values)
{
    for (const char* caption : {"A", "B", "C", "D"})
        List.AddItem(QString::fromLatin1(caption));
    List.SetValuesText(Values);
}

} // namespace

TEST(CheckListBox, CheckedValuesJoinBySeparatorAndSetByList)
{
    TQoCheckListBox list;
    fill(list, {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")});
    list.SetCheckedAt(1, true);
    list.SetCheckedAt(3, true);
    EXPECT_EQ(list.GetChecked(QStringLiteral(" ")), QStringLiteral("3,7"));
    EXPECT_EQ(list.GetChecked(QStringLiteral(";")), QStringLiteral("3;7"));
    EXPECT_EQ(list.GetCheckedCount(), 2);

    list.SetChecked(QStringLiteral("1;5"), QStringLiteral(";"));
    EXPECT_EQ(list.GetChecked(QString()), QStringLiteral("1,5"));
    list.SetChecked(QString(), QString());
    EXPECT_EQ(list.GetChecked(QString()), QString());
    EXPECT_EQ(list.GetCheckedCount(), 0);
}

TEST(CheckListBox, QoCheckedValuesReadsWithATrailingCommaAndIgnoresEmptyParts)
{
    TQoCheckListBox byCaption;
    fill(byCaption, {});
    byCaption.SetQo_CheckedValues(QStringLiteral("A,,b"));
    EXPECT_EQ(byCaption.Qo_CheckedValues(), QStringLiteral("A,B,"));

    TQoCheckListBox byValue;
    fill(byValue, {QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("B")});
    byValue.SetCheckedAt(0, true);
    byValue.setProperty("Qo_CheckedValues", QStringLiteral("A,,B,nowhere"));
    EXPECT_FALSE(byValue.Checked(0));
    EXPECT_EQ(byValue.property("Qo_CheckedValues").toString(), QStringLiteral("A,B,"));
}

TEST(ValueLists, ValuesAndItemsAreMatchedByTheTurkishLetterCase)
{
    // Each pair: İ/i and I/ı are one letter in two cases, I/i are two letters.
    const QStringList values = {QStringLiteral("İzmir"), QStringLiteral("ISPARTA"), QStringLiteral("isparta")};

    TQoCheckListBox list;
    for (const QString& value : values)
        list.AddItem(value);
    list.SetValuesText(values);
    list.SetChecked(QStringLiteral("izmir;ısparta"), QStringLiteral(";"));
    EXPECT_EQ(list.GetChecked(QStringLiteral(";")), QStringLiteral("İzmir;ISPARTA"));
    list.SetQo_CheckedValues(QStringLiteral("İSPARTA"));
    EXPECT_EQ(list.Qo_CheckedValues(), QStringLiteral("isparta,"));

    TsComboBox combo;
    combo.Items().Assign(values);
    EXPECT_EQ(combo.Items().IndexOf(QStringLiteral("İZMİR")), 0);
    EXPECT_EQ(combo.Items().IndexOf(QStringLiteral("Isparta")), 1);
    EXPECT_EQ(combo.Items().IndexOf(QStringLiteral("IZMIR")), -1);
}
