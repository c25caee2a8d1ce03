// The data grid's own keys on a memory table in a real (offscreen) window: Ctrl+End, Ctrl+C and Ctrl
// with the keypad's minus and plus.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "GridTestTable.h"
#include "MemoryDataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form with a read-only grid on a memory table of Rows rows: KOD (integer), AD and SEHIR (texts),
// NOT (blank), each a column titled with its name in lower case.
struct KeysForm {
    TForm form;
    TJvMemoryData table;
    TDataSource source;
    TQORXDBGrid* grid = nullptr;

    explicit KeysForm(int Rows)
    {
        testing_support::fillGridTestTable(table, Rows, 200, 200);
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(&form);
        grid = new TQORXDBGrid(&form);
        layout->addWidget(grid);
        grid->Columns()->BeginUpdate();
        for (const char* name : {"KOD", "AD", "SEHIR", "NOT"}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(name));
            column->Title()->SetCaption(QString::fromLatin1(name).toLower());
        }
        grid->Columns()->EndUpdate();
        grid->SetReadOnly(true);
        grid->SetDataSource(&source);
        grid->Loaded();
        form.resize(700, 400);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->setFocus();
    }

    void setText(int recNo, const char* field, const QString& text)
    {
        table.SetRecNo(recNo);
        table.Edit();
        table.FieldByName(QString::fromLatin1(field))->SetAsString(text);
        table.Post();
    }
    TColumn* column(int index) const { return grid->Columns()->Items(index); }
    void ctrlKeypad(Qt::Key key) { QTest::keyClick(grid, key, Qt::ControlModifier | Qt::KeypadModifier); }
    // The width Ctrl and plus gives a column whose widest text is Text in the column's font.
    int fitted(int index, const QString& text) const
    {
        const int title = ui::TextWidth(column(index)->Title()->Caption(), column(index)->Title()->Font()) + 5;
        return std::max(title, ui::TextWidth(text, column(index)->Font())) + 3;
    }
};

} // namespace

TEST(GridKeys, CtrlEndMovesToTheLastRowOnlyWithKeyVK_END)
{
    for (bool keyEnd : {false, true}) {
        KeysForm f(30);
        ASSERT_TRUE(f.grid->KeyVK_END());
        f.grid->SetKeyVK_END(keyEnd);
        f.grid->SetSelectedIndex(0);
        QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(f.table.RecNo(), keyEnd ? 30 : 1) << keyEnd;
        // End alone still goes to the last column.
        f.table.First();
        QTest::keyClick(f.grid, Qt::Key_End);
        EXPECT_EQ(f.grid->SelectedIndex(), 3) << keyEnd;
        EXPECT_EQ(f.table.RecNo(), 1) << keyEnd;
    }
}

TEST(GridKeys, CtrlCCopiesTheSelectedCellsDisplayTextAndABlankCellLeavesTheClipboard)
{
    KeysForm f(5);
    f.table.SetRecNo(3);
    f.grid->SetSelectedIndex(2);
    QApplication::clipboard()->setText(QStringLiteral("önceki"));
    QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Şehir 3"));

    f.setText(3, "SEHIR", QStringLiteral("   "));
    QApplication::clipboard()->setText(QStringLiteral("önceki"));
    for (int column : {2, 3}) { // blanks, and an empty cell
        f.grid->SetSelectedIndex(column);
        QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("önceki")) << column;
    }
}

TEST(GridKeys, CtrlKeypadMinusNarrowsTheSelectedColumnOnlyOnAReadOnlyGridOverABrowsingDataset)
{
    struct Case {
        const char* name;
        bool readOnly, editing, keypad;
        int width;
    } const cases[] = {
        {"read-only", true, false, true, 50},
        {"editable grid", false, false, true, 64},
        {"dataset in edit", true, true, true, 64},
        {"main keyboard minus", true, false, false, 64},
    };
    for (const Case& c : cases) {
        KeysForm f(5);
        f.grid->SetReadOnly(c.readOnly);
        f.grid->SetSelectedIndex(1);
        if (c.editing)
            f.table.Edit();
        QTest::keyClick(f.grid, Qt::Key_Minus, c.keypad ? Qt::ControlModifier | Qt::KeypadModifier
                                                        : Qt::KeyboardModifiers(Qt::ControlModifier));
        EXPECT_EQ(f.column(1)->Width(), c.width) << c.name;
        EXPECT_EQ(f.column(2)->Width(), 64) << c.name;
    }
}

TEST(GridKeys, CtrlKeypadPlusFitsTheColumnsToTheRowsAroundTheCurrentOne)
{
    const QString longAd = QString(60, QLatin1Char('W')), longSehir = QString(70, QLatin1Char('M'));
    KeysForm f(600);
    f.setText(10, "AD", longAd);        // far before the current row: not measured
    f.setText(520, "SEHIR", longSehir); // within 450 .. 549
    f.column(0)->Title()->SetCaption(QStringLiteral("uzun bir başlık metni"));
    f.table.SetRecNo(500);
    f.grid->SetSelectedIndex(1);
    f.ctrlKeypad(Qt::Key_Plus);
    EXPECT_EQ(f.table.RecNo(), 500);
    EXPECT_EQ(f.column(0)->Width(), f.fitted(0, QStringLiteral("549")));
    EXPECT_EQ(f.column(1)->Width(), f.fitted(1, QStringLiteral("Ad 549")));
    EXPECT_LT(f.column(1)->Width(), ui::TextWidth(longAd, f.column(1)->Font()));
    EXPECT_EQ(f.column(2)->Width(), f.fitted(2, longSehir));
    EXPECT_EQ(f.column(3)->Width(), f.fitted(3, QString()));

    // On a small table every row counts.
    KeysForm small(30);
    small.setText(30, "AD", longAd);
    small.table.SetRecNo(1);
    small.grid->SetSelectedIndex(1);
    small.ctrlKeypad(Qt::Key_Plus);
    EXPECT_EQ(small.table.RecNo(), 1);
    EXPECT_EQ(small.column(1)->Width(), small.fitted(1, longAd));
}
