// The grid base's editing in its cells on a memory table in a real (offscreen) window: when the line
// editor opens, which characters it takes, Esc, writing and posting, no appended row, the CanEditCell and
// ColExit steps, and the title click's sort marker.

#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "GridTestTable.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form with an editable grid on a memory table of 5 rows (KOD, AD, SEHIR, NOT), one column each.
struct EditForm {
    TForm form;
    TJvMemoryData table;
    TDataSource source;
    TJvDBGrid* grid = nullptr;
    int colExits = 0;

    EditForm()
    {
        testing_support::fillGridTestTable(table, 5, 30, 20);
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(&form);
        grid = new TJvDBGrid(&form);
        layout->addWidget(grid);
        grid->Columns()->BeginUpdate();
        for (const char* name : {"KOD", "AD", "SEHIR", "NOT"})
            grid->Columns()->Add()->SetFieldName(QString::fromLatin1(name));
        grid->Columns()->EndUpdate();
        grid->SetDataSource(&source);
        grid->OnColExit = [this](QObject*) { ++colExits; };
        form.resize(600, 300);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->setFocus();
        grid->SetSelectedIndex(1);
        colExits = 0;
    }
    QString editorText() const { return grid->InplaceEditor() ? grid->InplaceEditor()->text() : QString(); }
    QString ad() { return table.FieldByName(QStringLiteral("AD"))->AsString(); }
};

} // namespace

TEST(DBGridEdit, F2AndTypingOpenTheEditorOnlyWhenNothingIsReadOnly)
{
    struct Case {
        const char* name;
        std::function<void(EditForm&)> setUp;
        bool opens;
    };
    const Case cases[] = {
        {"editable", [](EditForm&) {}, true},
        {"no dgEditing", [](EditForm& f) { f.grid->SetOptions(f.grid->Options() & ~TJvDBGrid::dgEditing); }, false},
        {"read-only grid", [](EditForm& f) { f.grid->SetReadOnly(true); }, false},
        {"read-only column", [](EditForm& f) { f.grid->Columns()->Items(1)->SetReadOnly(true); }, false},
        {"read-only field", [](EditForm& f) { f.table.FieldByName(QStringLiteral("AD"))->SetReadOnly(true); }, false},
        {"CanEditCell says no",
         [](EditForm& f) { f.grid->OnCanEditCell = [](QObject*, TField*, bool& allow) { allow = false; }; }, false},
    };
    for (const Case& c : cases) {
        for (bool typing : {false, true}) {
            EditForm f;
            c.setUp(f);
            if (typing)
                QTest::keyClick(f.grid, Qt::Key_X);
            else
                QTest::keyClick(f.grid, Qt::Key_F2);
            EXPECT_EQ(f.grid->EditorMode(), c.opens) << c.name << " typing " << typing;
            EXPECT_EQ(f.table.State() == dsEdit, c.opens) << c.name << " typing " << typing;
            if (c.opens) {
                EXPECT_EQ(f.editorText(), typing ? QStringLiteral("x") : QStringLiteral("Ad 1")) << c.name;
            }
        }
    }
}

TEST(DBGridEdit, AnIntegerCellTakesNoLetterAndEscGivesTheCellItsValueBack)
{
    EditForm f;
    f.grid->SetSelectedIndex(0);
    QTest::keyClick(f.grid, Qt::Key_A);
    ASSERT_TRUE(f.grid->EditorMode());
    EXPECT_EQ(f.editorText(), QStringLiteral("1")) << "the letter is not taken";
    QTest::keyClicks(f.grid->InplaceEditor(), QStringLiteral("b-7"));
    EXPECT_EQ(f.editorText(), QStringLiteral("-7"));

    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(f.grid->EditorMode());
    EXPECT_EQ(f.table.FieldByName(QStringLiteral("KOD"))->AsInteger(), 1);
    EXPECT_EQ(f.table.RecordCount(), 5);
}

TEST(DBGridEdit, LeavingTheRowWritesThroughTheFieldsTextAndPostsWithoutAppendingAtTheEnd)
{
    EditForm f;
    QStringList setTexts;
    f.table.FieldByName(QStringLiteral("AD"))->OnSetText = [&setTexts](TField* Sender, const QString& Text) {
        setTexts << Text;
        Sender->SetAsString(Text.toUpper());
    };
    f.table.Last();
    QTest::keyClicks(f.grid, QStringLiteral("yeni ad"));
    EXPECT_EQ(f.editorText(), QStringLiteral("yeni ad"));
    // Down on the last row: the cell is written and posted, and no row is added.
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(setTexts, QStringList{QStringLiteral("yeni ad")});
    EXPECT_EQ(f.table.State(), dsBrowse);
    EXPECT_EQ(f.table.RecordCount(), 5);
    EXPECT_EQ(f.table.RecNo(), 5);
    EXPECT_EQ(f.ad(), QStringLiteral("YENI AD"));

    QTest::keyClicks(f.grid, QStringLiteral("x"));
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Up);
    EXPECT_EQ(f.table.State(), dsBrowse) << "moving to another row posts";
    EXPECT_EQ(f.table.RecNo(), 4);
    f.table.Last();
    EXPECT_EQ(f.ad(), QStringLiteral("X"));
}

TEST(DBGridEdit, ColExitRunsOncePerChangeOfColumnAndNotForAnotherRow)
{
    EditForm f;
    ASSERT_EQ(f.colExits, 0);
    QTest::keyClick(f.grid, Qt::Key_Right);
    EXPECT_EQ(f.colExits, 1);
    QTest::keyClick(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.colExits, 1);
    QTest::keyClicks(f.grid, QStringLiteral("Ankara"));
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Tab);
    EXPECT_EQ(f.colExits, 2);
    EXPECT_EQ(f.table.FieldByName(QStringLiteral("SEHIR"))->AsString(), QStringLiteral("Ankara"));
    EXPECT_EQ(f.grid->SelectedIndex(), 3);
}

TEST(DBGridEdit, TitleClicksSetTheSortedFieldAndFlipItsMarker)
{
    EditForm f;
    QHeaderView* header = f.grid->horizontalHeader();
    std::vector<int> clicked;
    f.grid->OnTitleBtnClick = [&clicked](QObject*, int ACol, TField*) { clicked.push_back(ACol); };
    const auto clickTitle = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    struct Step {
        int section;
        const char* field;
        TSortMarker marker;
    };
    const Step steps[] = {{1, "AD", smUp}, {1, "AD", smDown}, {1, "AD", smUp}, {2, "SEHIR", smUp}};
    for (const Step& s : steps) {
        clickTitle(s.section);
        EXPECT_EQ(f.grid->SortedField(), QString::fromLatin1(s.field));
        EXPECT_EQ(f.grid->SortMarker(), s.marker);
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), s.section);
        EXPECT_EQ(header->sortIndicatorOrder(), s.marker == smDown ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    EXPECT_EQ(clicked, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(f.table.FieldByName(QStringLiteral("KOD"))->AsInteger(), 1) << "the view sorts nothing itself";
    f.grid->SetSortMarker(smNone);
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST(DBGridEdit, APickListColumnChoosesItsTextFromTheListAltDownOpens)
{
    EditForm f;
    TColumn* column = f.grid->Columns()->Items(2);
    for (const char* item : {"Ankara", "İzmir", "Van"})
        column->PickList().Add(QString::fromUtf8(item));
    f.grid->SetSelectedIndex(2);
    QTest::keyClick(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->EditorMode());
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.grid->PickListOpen());
    auto* list = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(f.grid->PickListOpen());
    EXPECT_EQ(f.editorText(), QStringLiteral("İzmir"));
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(f.table.FieldByName(QStringLiteral("SEHIR"))->AsString(), QStringLiteral("İzmir"));
}
