// The grids' shared find dialog on memory tables in real (offscreen) windows: opening it with Ctrl+F,
// the search forwards and backwards, stopping a long search, the not-found message and the dialog's life
// with the grids it shows.

#include "QODG_FindDialogU.h"
#include "QORXDBGrid.h"

#include "DataSource.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "Forms.h"
#include "JvBalloonHint.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "QOAlphaControl.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A form with a grid on a memory table: KOD (integer), AD, SEHIR and GIZLI (texts; GIZLI's column
// hidden), TARIH (date). Row i holds "Ad i", "Şehir i", "Gizli i"; rows can be given texts of their own.
struct FindForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TJvMemoryData table;
    TDataSource source;
    TQORXDBGrid* grid = nullptr;
    int afterScroll = 0;

    explicit FindForm(int Rows = 10)
    {
        table.FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
        table.FieldDefs().Add(QStringLiteral("AD"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("SEHIR"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("GIZLI"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("TARIH"), ftDate);
        table.Open();
        table.DisableControls();
        for (int i = 1; i <= Rows; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("KOD"))->SetAsInteger(i);
            table.FieldByName(QStringLiteral("AD"))->SetAsString(QStringLiteral("Ad %1").arg(i));
            table.FieldByName(QStringLiteral("SEHIR"))->SetAsString(QStringLiteral("Şehir %1").arg(i));
            table.FieldByName(QStringLiteral("GIZLI"))->SetAsString(QStringLiteral("Gizli %1").arg(i));
            table.FieldByName(QStringLiteral("TARIH"))->SetAsDateTime(45000 + i);
            table.Post();
        }
        table.EnableControls();
        table.First();
        source.SetDataSet(&table);
        grid = addGrid(form.get());
        form->resize(700, 400);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        table.AfterScroll = [this](TDataSet*) { ++afterScroll; };
    }
    ~FindForm()
    {
        if (TQODG_FindDialogF* find = TQODG_FindDialogF::Instance())
            find->hide();
    }

    TQORXDBGrid* addGrid(QWidget* parent)
    {
        auto* layout = parent->layout() ? parent->layout() : new QVBoxLayout(parent);
        auto* g = new TQORXDBGrid(parent);
        layout->addWidget(g);
        for (const char* name : {"KOD", "AD", "SEHIR", "GIZLI", "TARIH"}) {
            TColumn* column = g->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(name));
            column->SetVisible(QByteArray(name) != "GIZLI");
        }
        g->SetReadOnly(true);
        g->SetDataSource(&source);
        g->Loaded();
        return g;
    }
    void setText(int recNo, const char* field, const QString& text)
    {
        table.SetRecNo(recNo);
        table.Edit();
        table.FieldByName(QString::fromLatin1(field))->SetAsString(text);
        table.Post();
    }
    TQODG_FindDialogF* open()
    {
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
        EXPECT_TRUE(find && find->isVisible());
        return find;
    }
    // Types Text into the dialog and runs "Sonrakini Bul" or "Öncekini Bul".
    void search(TQODG_FindDialogF* find, const QString& text, bool forward = true)
    {
        if (find->EditFIND->text() != text)
            find->EditFIND->setText(text);
        (forward ? find->FindNext : find->FindPrior)->trigger();
    }
    // Record number and selected column.
    std::pair<int, int> at() const { return {table.RecNo(), grid->SelectedIndex()}; }
};

// Answers every message box of the general component with OK and counts them.
struct MessageBoxes {
    QStringList texts;
    qo::DialogSeam old = qo::setDialogSeam([this](const qo::DialogRequest& r) -> std::optional<int> {
        texts << r.Text;
        return qo::IDOK;
    });
    ~MessageBoxes() { qo::setDialogSeam(old); }
};

} // namespace

TEST(FindDialog, CtrlFOpensTheSharedDialogWithAnEmptyTextAndClaimsTheKeyFromTheForm)
{
    FindForm f;
    int actionRuns = 0;
    auto* action = new QAction(f.form.get());
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    f.form->addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++actionRuns; });

    TQODG_FindDialogF* find = f.open();
    ASSERT_TRUE(find);
    EXPECT_EQ(actionRuns, 0);
    EXPECT_EQ(find->Caption(), QStringLiteral("Metin Ara"));
    EXPECT_EQ(find->sLabel1->text(), QStringLiteral("Aranacak Kelime"));
    EXPECT_EQ(find->sBitBtnQO3->text(), QStringLiteral("Sonrakini Bul"));
    EXPECT_EQ(find->sBitBtnQO1->text(), QStringLiteral("Öncekini Bul"));
    EXPECT_EQ(find->sBitBtnQO2->text(), QStringLiteral("Kapat"));
    EXPECT_EQ(find->FindNext->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(find->FindPrior->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(find->Kapat->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(find->DBGrid, f.grid);
    EXPECT_EQ(find->parentWidget(), f.form.get());
    EXPECT_FALSE(find->FindNext->isEnabled());
    EXPECT_FALSE(find->FindPrior->isEnabled());
    find->EditFIND->setText(QStringLiteral("  "));
    EXPECT_FALSE(find->FindNext->isEnabled());
    find->EditFIND->setText(QStringLiteral("ad"));
    EXPECT_TRUE(find->FindNext->isEnabled());
    EXPECT_TRUE(find->FindPrior->isEnabled());

    // Closed and opened again: the text is empty; the same dialog serves.
    find->Kapat->trigger();
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(f.open(), find);
    EXPECT_TRUE(find->EditFIND->text().isEmpty());
    find->hide();

    // Without the search switch the form's action runs; with a closed dataset nothing opens.
    f.grid->SetQo_KeyDownSearchEnabled(false);
    QTest::keyClick(f.grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(actionRuns, 1);
    EXPECT_FALSE(find->isVisible());
    f.grid->SetQo_KeyDownSearchEnabled(true);
    f.table.Close();
    QTest::keyClick(f.grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(actionRuns, 1);
}

TEST(FindDialog, SearchesStringColumnsRecordByRecordFromTheSelectedColumn)
{
    FindForm f;
    MessageBoxes boxes;
    f.setText(1, "AD", QStringLiteral("bulunacak"));
    f.setText(4, "SEHIR", QStringLiteral("İstanbul"));
    f.setText(6, "AD", QStringLiteral("x bulunacak"));
    f.setText(6, "SEHIR", QStringLiteral("bulunacak y"));
    f.setText(8, "GIZLI", QStringLiteral("saklı"));
    f.table.SetRecNo(3);
    f.table.Edit();
    f.table.FieldByName(QStringLiteral("KOD"))->SetAsInteger(4242);
    f.table.Post();
    f.table.SetRecNo(5);
    f.grid->SetSelectedIndex(2); // SEHIR
    TQODG_FindDialogF* find = f.open();

    // The first search starts at the first record at the selected column: AD of row 1 is left of it.
    f.search(find, QStringLiteral("bulunacak"));
    EXPECT_EQ(f.at(), std::make_pair(6, 1));
    // Again: right of the last hit in the same record.
    f.search(find, QStringLiteral("bulunacak"));
    EXPECT_EQ(f.at(), std::make_pair(6, 2));
    // No further hit: back to the record the search started from.
    f.search(find, QStringLiteral("bulunacak"));
    EXPECT_EQ(f.at(), std::make_pair(6, 2));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Aranan kelime bulunamadı.")});
    // A new text starts at the first record again.
    f.grid->SetSelectedIndex(0);
    f.search(find, QStringLiteral("BULUNACAK"));
    EXPECT_EQ(f.at(), std::make_pair(1, 1));
    f.search(find, QStringLiteral("BULUNACAK"));
    EXPECT_EQ(f.at(), std::make_pair(6, 1));

    // Turkish letter case; a hidden column; numbers and dates never match.
    f.grid->SetSelectedIndex(0);
    find->EditFIND->clear();
    f.search(find, QStringLiteral("istanbul"));
    EXPECT_EQ(f.at(), std::make_pair(4, 2));
    f.search(find, QStringLiteral("SAKLI"));
    EXPECT_EQ(f.at(), std::make_pair(8, 3));
    for (const char* text : {"4242", "2023"}) {
        f.table.SetRecNo(2);
        f.search(find, QString::fromLatin1(text));
        EXPECT_EQ(f.table.RecNo(), 2) << text;
    }
    EXPECT_EQ(boxes.texts.size(), 3);

    // Backwards from the column left of the selected one, then the records before from their last.
    f.table.SetRecNo(6);
    f.grid->SetSelectedIndex(2);
    f.search(find, QStringLiteral("bulunacak"), false);
    EXPECT_EQ(f.at(), std::make_pair(6, 1));
    f.search(find, QStringLiteral("bulunacak"), false);
    EXPECT_EQ(f.at(), std::make_pair(1, 1));
}

TEST(FindDialog, AHitRunsTheAfterScrollHandlerOnceRaisesTheGridsFormAndKeepsTheDialogActive)
{
    FindForm f;
    f.setText(3, "AD", QStringLiteral("hedef"));
    f.setText(7, "AD", QStringLiteral("hedef"));
    f.table.First();
    f.grid->SetSelectedIndex(0);
    TQODG_FindDialogF* find = f.open();
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return QApplication::activeWindow() == find; }, 10000));
    f.afterScroll = 0;
    // Enter in the text searches.
    QTest::keyClicks(find->EditFIND, QStringLiteral("hedef"));
    QTest::keyClick(find->EditFIND, Qt::Key_Return);
    EXPECT_EQ(f.at(), std::make_pair(3, 1));
    EXPECT_EQ(f.afterScroll, 1);
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return !find->Timer1->Enabled(); }, 10000));
    EXPECT_EQ(QApplication::activeWindow(), find);
    // F3 reaches the dialog through its window.
    QTest::keyClick(find->windowHandle(), Qt::Key_F3);
    EXPECT_EQ(f.at(), std::make_pair(7, 1));
    EXPECT_EQ(f.afterScroll, 2);
}

TEST(FindDialog, DurStopsALongSearchWhichReturnsToItsRecordAndReportsNotFound)
{
    // The general component's grid folder in a temporary program folder.
    testing_support::TempDir dir;
    qo::setExecutablePath(dir.file(QStringLiteral("prog")));
    for (bool balloon : {false, true}) {
        TQoGenelCmp genel;
        TJvBalloonHint hint;
        if (balloon)
            genel.SetBalloonHint(&hint);
        FindForm f(100000);
        f.grid->SetQoGenel1(&genel);
        f.table.SetRecNo(500);
        TQODG_FindDialogF* find = f.open();
        MessageBoxes boxes;
        bool secondIgnored = false;
        QTimer::singleShot(0, [&] {
            // A second request while the search runs returns at once.
            find->FindPrior->trigger();
            secondIgnored = find->Finding && find->Kapat->text() == QStringLiteral("Dur");
            find->Kapat->trigger();
        });
        f.search(find, QStringLiteral("yok"));
        EXPECT_TRUE(secondIgnored) << balloon;
        EXPECT_EQ(f.table.RecNo(), 500) << balloon;
        EXPECT_TRUE(find->isVisible()) << balloon;
        EXPECT_EQ(find->Kapat->text(), QStringLiteral("Kapat"));
        EXPECT_FALSE(find->Finding);
        if (balloon) {
            EXPECT_TRUE(boxes.texts.isEmpty());
            ASSERT_TRUE(hint.Balloon());
            EXPECT_EQ(hint.Balloon()->findChild<QLabel*>(QStringLiteral("Text"))->text(),
                      QStringLiteral("Aranan kelime bulunamadı."));
            find->Kapat->trigger(); // closing cancels the balloon
            EXPECT_FALSE(hint.Balloon());
        } else {
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Aranan kelime bulunamadı.")});
        }
        f.grid->SetQoGenel1(nullptr);
    }
    qo::setExecutablePath(QString());
}

TEST(FindDialog, FreeingTheGridItShowsClosesTheDialogAndFreeingAnotherLeavesIt)
{
    FindForm f;
    TQORXDBGrid* other = f.addGrid(f.form.get());
    TQODG_FindDialogF* find = f.open();
    delete other;
    EXPECT_TRUE(find->isVisible());
    delete f.grid;
    ASSERT_EQ(TQODG_FindDialogF::Instance(), find);
    EXPECT_FALSE(find->isVisible());
    // The dialog outlives the grid's form.
    f.form.reset();
    EXPECT_EQ(TQODG_FindDialogF::Instance(), find);
}

// A grid freed while the dialog shows for it is no longer the dialog's grid from its own destructor on: the
// grids inside it (a form the grid owns, as the shared option form) that go after it never look at it as a
// grid.
TEST(FindDialog, TheGridItShowsIsForgottenAsSoonAsItIsFreed)
{
    FindForm f;
    auto* inside = new QWidget(f.grid); // goes with the grid's children, after the grid's own destructor
    bool forgotten = false;
    QObject::connect(inside, &QObject::destroyed, [&forgotten] {
        forgotten = TQODG_FindDialogF::Instance() && TQODG_FindDialogF::Instance()->DBGrid.isNull();
    });
    TQODG_FindDialogF* find = f.open();
    ASSERT_EQ(find->DBGrid, f.grid);
    delete f.grid;
    EXPECT_TRUE(forgotten);
    EXPECT_TRUE(find->DBGrid.isNull());
}

TEST(FindDialog, OverAModalFormTheDialogTakesTypedKeys)
{
    FindForm f;
    f.setText(4, "AD", QStringLiteral("modal"));
    TForm modal;
    modal.resize(500, 300);
    TQORXDBGrid* grid = f.addGrid(&modal);
    QString typed;
    std::pair<int, int> hit;
    testing_support::ModalFormWatch watch([&](QWidget*) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
        if (find && find->isVisible()) {
            find->activateWindow();
            find->EditFIND->setFocus();
            for (char c : std::string("modal"))
                QTest::keyClick(find->windowHandle(), c);
            typed = find->EditFIND->text();
            QTest::keyClick(find->windowHandle(), Qt::Key_F3);
            hit = {f.table.RecNo(), grid->SelectedIndex()};
            find->hide();
        }
        modal.Close();
    });
    modal.ShowModal();
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(typed, QStringLiteral("modal"));
    EXPECT_EQ(hit, std::make_pair(4, 1));
}
