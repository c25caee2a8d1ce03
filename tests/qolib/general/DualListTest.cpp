// The dual list dialog: what OK and cancel give back, moving items (the selection left behind, the
// collation order), the button states, the space bar and the drops accepted only from the other list.

#include "Buttons.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoDualListBoxU.h"
#include "QoDualListDialog.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ModalFormWatch;

namespace {

QStringList dualSelected(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            result.append(list->item(i)->text());
    return result;
}

void dualSelect(QListWidget* list, const QStringList& texts)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

// Runs Execute and hands the form to Act, which ends it.
bool executeDualList(TQoDualListDialog& dialog, const std::function<void(TQoDualListBoxF*)>& act)
{
    ModalFormWatch watch([&](QWidget* form) {
        auto* dual = qobject_cast<TQoDualListBoxF*>(form);
        ASSERT_NE(dual, nullptr);
        act(dual);
    });
    const bool ok = dialog.Execute();
    EXPECT_TRUE(watch.answered());
    return ok;
}

} // namespace

TEST(DualList, OkCopiesBothListsBackAndCancelLeavesThem)
{
    TQoDualListDialog dialog;
    EXPECT_EQ(dialog.Caption_BtnOK, QStringLiteral("Tamam"));
    EXPECT_EQ(dialog.Caption_BtnCnc, QStringLiteral("Iptal"));
    EXPECT_FALSE(dialog.GetTanim().isEmpty());
    dialog.SetList1({QStringLiteral("çay"), QStringLiteral("a"), QStringLiteral("B")});
    dialog.SetList2({QStringLiteral("z")});
    dialog.Title = QStringLiteral("Alanlar");
    dialog.Label1Caption = QStringLiteral("Kaynak");
    dialog.Label2Caption = QStringLiteral("Seçilen");
    dialog.Caption_BtnCnc = QStringLiteral("Vazgeç");

    EXPECT_FALSE(executeDualList(dialog, [](TQoDualListBoxF* form) {
        EXPECT_EQ(form->size(), QSize(419, 320));
        EXPECT_EQ(form->QOFormHeader1->Title(), QStringLiteral("Alanlar"));
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Seçilen"));
        EXPECT_EQ(form->CancelBtn->text(), QStringLiteral("Vazgeç"));
        EXPECT_EQ(TQoDualListBoxF::Items(form->ListBox1),
                  QStringList({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("çay")}));
        form->IncAllBtn->click();
        form->CancelBtn->click();
    }));
    EXPECT_EQ(dialog.List1Lines(), QStringList({QStringLiteral("çay"), QStringLiteral("a"), QStringLiteral("B")}));
    EXPECT_EQ(dialog.List2Lines(), QStringList({QStringLiteral("z")}));

    EXPECT_TRUE(executeDualList(dialog, [](TQoDualListBoxF* form) {
        dualSelect(form->ListBox1, {QStringLiteral("B")});
        form->IncBtn->click();
        form->OkBtn->click();
    }));
    EXPECT_EQ(dialog.List1Lines(), QStringList({QStringLiteral("a"), QStringLiteral("çay")}));
    EXPECT_EQ(dialog.List2Lines(), QStringList({QStringLiteral("B"), QStringLiteral("z")}));
}

TEST(DualList, MovesKeepTheCollationOrderAndLeaveASelection)
{
    TQoDualListBoxF form;
    const QStringList all = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("Cam"),
                             QStringLiteral("Ç"), QStringLiteral("çay"), QStringLiteral("d"), QStringLiteral("ı"),
                             QStringLiteral("I"), QStringLiteral("i"), QStringLiteral("İ"), QStringLiteral("Oda"),
                             QStringLiteral("ömer"), QStringLiteral("z")};
    QStringList shuffled = all;
    std::reverse(shuffled.begin(), shuffled.end());
    form.SetItems(form.ListBox1, shuffled);
    const QStringList sorted = TQoDualListBoxF::Items(form.ListBox1);
    // Turkish order without regard to case: "ı" and "I", "i" and "İ" compare equal.
    const QStringList tied = {QStringLiteral("ı"), QStringLiteral("I"), QStringLiteral("i"), QStringLiteral("İ")};
    QStringList untied = sorted, expected = all;
    for (const QString& t : tied) {
        untied.removeAll(t);
        expected.removeAll(t);
    }
    EXPECT_EQ(untied, expected) << sorted.join(u' ').toStdString();
    EXPECT_EQ(std::min(sorted.indexOf(QStringLiteral("ı")), sorted.indexOf(QStringLiteral("I"))), 7);
    EXPECT_EQ(std::min(sorted.indexOf(QStringLiteral("i")), sorted.indexOf(QStringLiteral("İ"))), 9);
    EXPECT_EQ(std::max(sorted.indexOf(QStringLiteral("i")), sorted.indexOf(QStringLiteral("İ"))), 10);

    // ">" moves the selection and selects, where it left, the item at the first moved one's index.
    dualSelect(form.ListBox1, {QStringLiteral("c"), QStringLiteral("d")});
    form.MoveSelected(form.ListBox1, form.ListBox2);
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox2), QStringList({QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(dualSelected(form.ListBox1), QStringList({QStringLiteral("Cam")}));
    // The last items: the selection stays on the new last item.
    dualSelect(form.ListBox1, {QStringLiteral("ömer"), QStringLiteral("z")});
    form.MoveSelected(form.ListBox1, form.ListBox2);
    EXPECT_EQ(dualSelected(form.ListBox1), QStringList({QStringLiteral("Oda")}));
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox2),
              QStringList({QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("ömer"), QStringLiteral("z")}));
    // Back again: the order is the collation's, not the order of moving.
    dualSelect(form.ListBox2, {QStringLiteral("z"), QStringLiteral("c")});
    form.MoveSelected(form.ListBox2, form.ListBox1);
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox1).first(), QStringLiteral("a"));
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox1).last(), QStringLiteral("z"));
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox1).indexOf(QStringLiteral("c")) + 1,
              TQoDualListBoxF::Items(form.ListBox1).indexOf(QStringLiteral("Cam")));
}

TEST(DualList, ButtonsSpaceAndDrops)
{
    TQoDualListBoxF form;
    form.SetItems(form.ListBox1, {QStringLiteral("a"), QStringLiteral("b")});
    form.SetButtons();
    EXPECT_FALSE(form.IncBtn->isEnabled()); // items, no selection
    EXPECT_TRUE(form.IncAllBtn->isEnabled());
    EXPECT_FALSE(form.ExclBtn->isEnabled());
    EXPECT_FALSE(form.ExclAllBtn->isEnabled());
    dualSelect(form.ListBox1, {QStringLiteral("b")});
    EXPECT_TRUE(form.IncBtn->isEnabled());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(form.ListBox1, Qt::Key_Space);
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox2), QStringList({QStringLiteral("b")}));
    EXPECT_TRUE(form.ExclAllBtn->isEnabled());

    EXPECT_FALSE(form.ListBoxDragOver(form.ListBox1, form.ListBox1));
    EXPECT_FALSE(form.ListBoxDragOver(form.ListBox2, nullptr));
    EXPECT_TRUE(form.ListBoxDragOver(form.ListBox2, form.ListBox1));
    form.ListBoxDragDrop(form.ListBox1, form.ListBox1); // onto itself: refused
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox1), QStringList({QStringLiteral("a")}));
    dualSelect(form.ListBox1, {QStringLiteral("a")});
    form.ListBoxDragDrop(form.ListBox2, form.ListBox1);
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox2), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(TQoDualListBoxF::Items(form.ListBox1).isEmpty());
    EXPECT_FALSE(form.IncAllBtn->isEnabled());

    form.ExclAllBtn->click();
    EXPECT_EQ(TQoDualListBoxF::Items(form.ListBox1), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(form.ExclAllBtn->isEnabled());
}
