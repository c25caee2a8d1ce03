// The data grid base on a memory table in a real (offscreen) window: its column collection on screen,
// title drags, the keys it keeps from the form, the cursor link and the cell rectangles.

#include "Buttons.h"
#include "ComponentOwners.h"
#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "GridTestTable.h"
#include "MemoryDataSet.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form with a grid on a memory table of Rows rows (KOD, AD, SEHIR, NOT) and a Default button whose
// clicks are counted.
struct GridForm {
    TForm form;
    TJvMemoryData table;
    TDataSource source;
    TJvDBGrid* grid = nullptr;
    TButton* okButton = nullptr;
    int okClicks = 0;
    int afterScroll = 0;

    explicit GridForm(int Rows = 12)
    {
        testing_support::fillGridTestTable(table, Rows, 30, 20);
        table.AfterScroll = [this](TDataSet*) { ++afterScroll; };
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(&form);
        grid = new TJvDBGrid(&form);
        layout->addWidget(grid);
        okButton = new TButton(&form);
        okButton->SetDefault(true);
        layout->addWidget(okButton);
        QObject::connect(okButton, &QPushButton::clicked, [this] { ++okClicks; });
        form.resize(600, 400);
    }

    void addColumns(const QStringList& Names)
    {
        grid->Columns()->BeginUpdate();
        for (const QString& name : Names) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(name);
            column->Title()->SetCaption(name.toLower());
        }
        grid->Columns()->EndUpdate();
    }

    void show()
    {
        grid->SetDataSource(&source);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->setFocus();
    }

    // The titles on screen, left to right.
    QStringList shownTitles() const
    {
        QStringList titles;
        QHeaderView* header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }

    QStringList columnNames() const
    {
        QStringList names;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            names << grid->Columns()->Items(i)->FieldName();
        return names;
    }

    // Drags the title of the shown column From onto the place of the shown column To.
    void dragTitle(int From, int To)
    {
        QWidget* titles = grid->horizontalHeader()->viewport();
        const QRect from = grid->CellRect(From + 1, 0).translated(-grid->horizontalHeader()->geometry().topLeft());
        const QRect to = grid->CellRect(To + 1, 0).translated(-grid->horizontalHeader()->geometry().topLeft());
        const QPoint start = from.center();
        const QPoint end(to.right() - 3, to.center().y());
        auto send = [titles](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, titles->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(titles, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, (start + end) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    }
};

} // namespace

TEST(DBGrid, ShowsTheCollectionsColumnsInItsOrderWithItsTitles)
{
    GridForm f;
    f.addColumns({"SEHIR", "KOD", "AD"});
    f.show();
    EXPECT_EQ(f.shownTitles(), QStringList({"sehir", "kod", "ad"}));

    f.grid->Columns()->Items(2)->SetIndex(0);
    EXPECT_EQ(f.columnNames(), QStringList({"AD", "SEHIR", "KOD"}));
    EXPECT_EQ(f.shownTitles(), QStringList({"ad", "sehir", "kod"}));
    EXPECT_EQ(f.grid->Columns()->Items(0)->Index(), 0);

    f.grid->Columns()->Items(1)->SetVisible(false);
    EXPECT_EQ(f.shownTitles(), QStringList({"ad", "kod"}));
    f.grid->Columns()->Items(1)->SetVisible(true);

    delete f.grid->Columns()->Items(0);
    EXPECT_EQ(f.columnNames(), QStringList({"SEHIR", "KOD"}));
    EXPECT_EQ(f.shownTitles(), QStringList({"sehir", "kod"}));

    f.grid->Columns()->Items(1)->SetWidth(93);
    EXPECT_EQ(f.grid->CellRect(2, 0).width(), 93);
    // A width the user drags is kept in the column.
    const int kodSection = f.grid->horizontalHeader()->logicalIndex(1);
    f.grid->horizontalHeader()->resizeSection(kodSection, 121);
    EXPECT_EQ(f.grid->Columns()->Items(1)->Width(), 121);
    EXPECT_EQ(f.grid->Columns()->Items(0)->Field(), f.table.FieldByName("SEHIR"));
}

TEST(DBGrid, IsOneComponentOfItsFormWhoseColumnsAreNone)
{
    GridForm f;
    f.addColumns({"KOD", "AD"});
    f.grid->setObjectName(QStringLiteral("Grid1"));
    f.okButton->setObjectName(QStringLiteral("ButtonTamam"));
    QStringList names;
    for (QObject* component : ui::components(&f.form))
        names << QString::fromLatin1(component->metaObject()->className()) + u':' + component->objectName();
    EXPECT_EQ(names, QStringList({"TJvDBGrid:Grid1", "TButton:ButtonTamam"}));
    EXPECT_EQ(ui::ownerOf(f.grid), &f.form);
    EXPECT_EQ(ui::ownerOf(f.grid->Columns()->Items(0)), f.grid);
}

TEST(DBGrid, WithoutColumnsItShowsEveryVisibleFieldAndAColumnByCodeEndsThat)
{
    GridForm f;
    f.table.FieldByName("NOT")->SetVisible(false);
    f.show();
    EXPECT_EQ(f.grid->Columns()->State(), csDefault);
    EXPECT_EQ(f.columnNames(), QStringList({"KOD", "AD", "SEHIR"}));
    EXPECT_EQ(f.shownTitles(), QStringList({"KOD", "AD", "SEHIR"}));
    f.addColumns({"AD"});
    EXPECT_EQ(f.grid->Columns()->State(), csCustomized);
    EXPECT_EQ(f.shownTitles(), QStringList({"ad"}));
    f.table.Close();
    f.table.Open();
    EXPECT_EQ(f.shownTitles(), QStringList({"ad"}));
}

TEST(DBGrid, ATitleDragMovesTheColumnOnlyWhenAllowed)
{
    for (bool allowed : {false, true}) {
        GridForm f;
        f.addColumns({"KOD", "AD", "SEHIR"});
        f.grid->SetTitleButtonAllowMove(allowed);
        f.show();
        f.dragTitle(0, 2);
        if (allowed) {
            EXPECT_EQ(f.columnNames(), QStringList({"AD", "SEHIR", "KOD"}));
            EXPECT_EQ(f.shownTitles(), QStringList({"ad", "sehir", "kod"}));
            EXPECT_EQ(f.grid->Columns()->Items(2)->FieldName(), QString("KOD"));
            EXPECT_EQ(f.grid->Columns()->Items(2)->Index(), 2);
        } else {
            EXPECT_EQ(f.columnNames(), QStringList({"KOD", "AD", "SEHIR"}));
            EXPECT_EQ(f.shownTitles(), QStringList({"kod", "ad", "sehir"}));
        }
    }
}

TEST(DBGrid, EnterReachesTheKeyPressStepAndNeverTheDefaultButton)
{
    for (bool swallow : {false, true}) {
        GridForm f;
        f.addColumns({"KOD", "AD"});
        QList<QChar> pressed;
        f.grid->OnKeyPress = [&](QObject*, QChar& key) {
            pressed << key;
            if (swallow)
                key = QChar();
        };
        f.show();
        QTest::keyClick(f.grid, Qt::Key_Return);
        QTest::keyClick(f.grid, Qt::Key_Enter);
        EXPECT_EQ(pressed, QList<QChar>({QChar(13), QChar(13)})) << swallow;
        EXPECT_EQ(f.okClicks, 0) << swallow;
    }
}

TEST(DBGrid, CtrlCIsSeenByTheKeyDownStepAndCtrlEndGoesToTheLastRow)
{
    GridForm f(30);
    f.addColumns({"KOD", "AD"});
    QList<int> keys;
    f.grid->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { keys << key; };
    f.show();
    QApplication::clipboard()->setText(QStringLiteral("önce"));
    QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(keys.contains(Qt::Key_C));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("önce")); // the view copies nothing
    EXPECT_EQ(f.table.RecNo(), 1);
    QTest::keyClick(f.grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.table.RecNo(), 30);
    EXPECT_EQ(f.grid->currentIndex().row(), 29);
}

TEST(DBGrid, TheCurrentCellAndTheCursorFollowEachOther)
{
    GridForm f;
    f.addColumns({"KOD", "AD", "SEHIR"});
    f.show();
    const QRect cell = f.grid->CellRect(2, 3); // AD of the third row (titles are row 0)
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center() - f.grid->viewport()->geometry().topLeft());
    EXPECT_EQ(f.table.RecNo(), 3);
    EXPECT_EQ(f.grid->SelectedIndex(), 1);
    EXPECT_EQ(f.grid->SelectedField(), f.table.FieldByName("AD"));
    f.table.SetRecNo(7);
    EXPECT_EQ(f.grid->currentIndex().row(), 6);
    f.grid->SetSelectedIndex(2);
    EXPECT_EQ(f.grid->SelectedField(), f.table.FieldByName("SEHIR"));
    EXPECT_EQ(f.table.RecNo(), 7);
}

TEST(DBGrid, ADoubleClickFindsTheCursorOnTheClickedRow)
{
    GridForm f;
    f.addColumns({"KOD", "AD"});
    int seenRecNo = 0;
    f.grid->OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, f.grid);
        seenRecNo = f.table.RecNo();
    };
    f.show();
    const QPoint at = f.grid->CellRect(1, 5).center() - f.grid->viewport()->geometry().topLeft();
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(seenRecNo, 5);
}

TEST(DBGrid, RowAndTitleHeightsAndTheFixedCells)
{
    GridForm f;
    f.addColumns({"KOD", "AD"});
    f.grid->SetRowsHeight(30);
    f.grid->SetTitleRowHeight(25);
    f.show();
    EXPECT_EQ(f.grid->RowsHeight(), 30);
    EXPECT_EQ(f.grid->CellRect(1, 1).height(), 30);
    EXPECT_EQ(f.grid->CellRect(1, 0).height(), 25);
    const QRect indicator = f.grid->CellRect(0, 0);
    EXPECT_GT(indicator.width(), 0);
    EXPECT_EQ(f.grid->CellRect(1, 1).left(), indicator.right() + 1);
    EXPECT_TRUE(f.grid->CellRect(3, 1).isNull()); // two columns only

    f.grid->SetOptions(f.grid->Options() & ~(TJvDBGrid::dgTitles | TJvDBGrid::dgIndicator));
    EXPECT_EQ(f.grid->CellRect(0, 0).height(), 30); // row 0 is the first data row now

    // Automatic sizing keeps a row as high as its font needs.
    f.grid->SetRowsHeight(4);
    EXPECT_GE(f.grid->RowsHeight(), f.grid->fontMetrics().height());
    f.grid->SetAutoSizeRows(false);
    EXPECT_EQ(f.grid->RowsHeight(), 4);
}

// A wrapped row holds as many whole lines of the grid's font as its height gives lines of the class library's
// 13-pixel font: 30 pixels are two lines, whose ascents and descents ("Ü", "g") show whole, 17 pixels one.
TEST(DBGrid, AWrappedRowShowsWholeTheLinesItsHeightIsGivenFor)
{
    GridForm f;
    f.addColumns({"KOD", "AD"});
    f.grid->SetWordWrap(true);
    f.show();
    const QFontMetrics metrics = f.grid->fontMetrics();
    const auto linesNeed = [&](int Lines) {
        QStringList lines;
        for (int i = 0; i < Lines; ++i)
            lines << QStringLiteral("Üretim günü yedekle");
        // The text's room: the cell less a pixel above and below and the grid line.
        return metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, lines.join(u'\n')).height() + 3;
    };
    const struct {
        int Height;
        int Lines;
    } cases[] = {{30, 2}, {17, 1}, {43, 3}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        f.grid->SetRowsHeight(c.Height);
        const int row = f.grid->CellRect(1, 1).height();
        EXPECT_GE(row, c.Height);
        EXPECT_GE(row, linesNeed(c.Lines));
        EXPECT_LT(row, std::max(c.Height, linesNeed(c.Lines + 1)));
    }
    // Without wrapping a row is one line of the font at least, as high as it is given otherwise.
    f.grid->SetWordWrap(false);
    f.grid->SetRowsHeight(30);
    EXPECT_EQ(f.grid->CellRect(1, 1).height(), std::max(30, linesNeed(1)));
}

// A wrapped text longer than its row's lines shows the lines that fit whole: no glyph is cut at the cell's
// top or bottom edge (the first line keeps the dots of its "Ü", the last its descenders).
TEST(DBGrid, AWrappedTextLongerThanItsRowShowsNoLineCutInHalf)
{
    GridForm f;
    f.addColumns({"KOD", "AD"});
    f.grid->SetWordWrap(true);
    f.grid->SetRowsHeight(30);
    f.table.SetRecNo(2);
    f.table.Edit();
    f.table.FieldByName(QStringLiteral("AD"))->SetAsString(QStringLiteral("Üretim Planlama – SQL Sunucu"));
    f.table.Post();
    f.table.First();
    f.show();
    f.grid->Columns()->Items(1)->SetWidth(70); // three lines or more
    QCoreApplication::processEvents();
    const QRect cell = f.grid->CellRect(2, 2);
    ASSERT_FALSE(cell.isEmpty());
    const QImage image = f.grid->grab().toImage();
    // Ink in a pixel row of the cell (between its grid lines).
    const auto inked = [&](int Y) {
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
            if (qGray(image.pixel(x, Y)) < 170)
                return true;
        return false;
    };
    int inkedRows = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        inkedRows += inked(y) ? 1 : 0;
    EXPECT_GT(inkedRows, 2 * f.grid->fontMetrics().ascent() / 2); // two lines show
    EXPECT_FALSE(inked(cell.top() + 1));
    EXPECT_FALSE(inked(cell.bottom() - 1));
}

TEST(DBGrid, PaintingEveryRowNeitherScrollsNorMovesTheCursor)
{
    GridForm f(40);
    f.addColumns({"KOD", "AD", "SEHIR"});
    f.show();
    f.table.SetRecNo(4);
    f.afterScroll = 0;
    QList<int> painted;
    f.grid->OnGetCellParams = [&](QObject*, TField*, TFontRecord&, TColor&, bool) { painted << f.grid->PaintingRecNo(); };
    for (int row = 0; row < 40; row += 5) {
        f.grid->scrollTo(f.grid->model()->index(row, 0));
        f.grid->viewport()->repaint();
    }
    f.grid->scrollToBottom();
    f.grid->viewport()->repaint();
    EXPECT_TRUE(painted.contains(1));
    EXPECT_TRUE(painted.contains(40));
    EXPECT_EQ(f.afterScroll, 0);
    EXPECT_EQ(f.table.RecNo(), 4);
    EXPECT_EQ(f.grid->PaintingRecNo(), 0);
}

TEST(DBGrid, ACutCellShowsItsWholeTextAsItsTooltipAndAWholeOneNone)
{
    GridForm f(3);
    f.addColumns({"KOD", "AD"});
    f.table.First();
    f.table.Edit();
    f.table.FieldByName(QStringLiteral("AD"))->SetAsString(QStringLiteral("Şirket Belgeleri Yedeği"));
    f.table.Post();
    f.show();
    // The tooltip a help event at a cell shows; a marker tooltip stays where the cell shows none.
    const auto tipAt = [&f](int Row, int Column) {
        const QPoint at = f.grid->visualRect(f.grid->model()->index(Row, Column)).center();
        const QPoint global = f.grid->viewport()->mapToGlobal(at);
        QToolTip::showText(global, QStringLiteral("işaret"), f.grid->viewport());
        QHelpEvent help(QEvent::ToolTip, at, global);
        QApplication::sendEvent(f.grid->viewport(), &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    };
    const int ad = f.grid->horizontalHeader()->logicalIndex(1);
    EXPECT_EQ(tipAt(0, ad), QStringLiteral("Şirket Belgeleri Yedeği")); // 64 pixels wide
    EXPECT_EQ(tipAt(1, ad), QStringLiteral("işaret")); // "Ad 2" fits: no tooltip of its own
    f.grid->horizontalHeader()->resizeSection(ad, 500);
    EXPECT_EQ(tipAt(0, ad), QStringLiteral("işaret"));
}
