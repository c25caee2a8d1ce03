// The data grid's double click on memo fields in a real (offscreen) window: an HTML memo goes to the desktop
// opener as "TempHtmlFile.html", any other memo shows in the option form's memo panel with its kept size.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "Forms.h"
#include "Classes.h"
#include "K_QoRxDBGridGenelU.h"
#include "Panel.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A program folder with a general component and a form "KayitF" whose grid QORXDBGrid1 shows ADI and the
// memo NOTLAR of a memory table: row 1 holds HTML, row 2 plain text.
class GridPanels : public ::testing::Test {
public:
    void SetUp() override
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("NOTLAR"), ftMemo);
        table.Open();
        for (const char* text : {"<HTML><body>Görüşme notu</body></HTML>", "Düz not"}) {
            table.Append();
            table.FieldByName("ADI")->SetAsString(QStringLiteral("Kayıt"));
            table.FieldByName("NOTLAR")->SetAsString(QString::fromUtf8(text));
            table.Post();
        }
        table.First();
        form = std::make_unique<TForm>();
        form->setObjectName(QStringLiteral("KayitF"));
        source = new TDataSource(form.get());
        source->SetDataSet(&table);
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const char* name : {"ADI", "NOTLAR"}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(name));
            column->SetWidth(150);
        }
        grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Notlar"));
        grid->SetDataSource(source);
        grid->Loaded();
        grid->SetQoGenel1(&genel);
        form->resize(500, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        form.reset();
        qo::setExecutablePath(QString());
    }

    void doubleClick(int Row, int Column)
    {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(Row, Column)).center());
    }
    QString sizeFile() const { return genel.IniDizini() + QStringLiteral("KayitF_QORXDBGrid1_NOTLAR.ini"); }

    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TJvMemoryData table;
    std::unique_ptr<TForm> form;
    TDataSource* source = nullptr;
    TQORXDBGrid* grid = nullptr;
};

} // namespace

TEST_F(GridPanels, AnHtmlMemoGoesToTheDesktopAsAPrivateFile)
{
    testing_support::RecordingOpener opener;
    doubleClick(0, 1);
    const QString file = genel.TempDizini() + QStringLiteral("TempHtmlFile.html");
    EXPECT_EQ(opener.opened(), QStringList{file});
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(file)),
              QStringLiteral("<HTML><body>Görüşme notu</body></HTML>"));
    EXPECT_EQ(testing_support::fileMode(file), 0600);
    EXPECT_EQ(TK_QoRxDBGridGenelF::Instance(), nullptr) << "no panel was needed";
}

TEST_F(GridPanels, AnotherMemoShowsInThePanelWithItsKeptSize)
{
    struct Opening {
        const char* stored; // the size file before the opening; null: as the last opening left it
        QSize resizeTo;     // the size the user gives the dialog; empty: none
        bool readOnly;
        std::function<void(GridPanels&)> setUp;
    };
    QSize kept;
    const Opening openings[] = {
        {nullptr, QSize(420, 260), false, {}},
        {nullptr, QSize(), true, [](GridPanels& t) { t.grid->SetReadOnly(true); }},
        {"PANELBLOB_W=abc\r\nPANELBLOB_H=\r\n", QSize(), true,
         [](GridPanels& t) { t.grid->SetOptions(t.grid->Options() & ~TJvDBGrid::dgEditing); }},
    };
    for (const Opening& o : openings) {
        if (o.setUp)
            o.setUp(*this);
        if (o.stored)
            testing_support::writeBytes(sizeFile(), o.stored);
        QString title;
        bool readOnly = false;
        QSize shownPanel, shownDialog;
        testing_support::ModalFormWatch watch([&](QWidget* dialog) {
            TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
            shownPanel = options->PanelBLOB->size();
            shownDialog = dialog->size();
            for (QWidget* child : dialog->findChildren<QWidget*>())
                if (!child->property("Title").toString().isEmpty())
                    title = child->property("Title").toString();
            readOnly = options->MemoBLOB->ReadOnly();
            EXPECT_EQ(options->MemoBLOB->Text(), QStringLiteral("Düz not"));
            if (o.resizeTo.isValid())
                dialog->resize(o.resizeTo);
            QTest::keyClick(options->MemoBLOB, Qt::Key_Escape);
        });
        doubleClick(1, 1);
        ASSERT_TRUE(watch.answered());
        if (kept.isValid()) {
            // The next opening shows the panel at the kept size, in a dialog of the size the user gave it.
            EXPECT_EQ(shownPanel, kept);
            EXPECT_EQ(shownDialog, QSize(420, 260));
        }
        EXPECT_EQ(title, QStringLiteral("Notlar"));
        EXPECT_EQ(readOnly, o.readOnly);
        TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->parent(), grid) << "made for the grid";
        TStringList written;
        written.LoadFromFile(sizeFile());
        kept = QSize(written.Values(QStringLiteral("PANELBLOB_W")).toInt(),
                     written.Values(QStringLiteral("PANELBLOB_H")).toInt());
        EXPECT_EQ(kept, options->PanelBLOB->size());
        EXPECT_EQ(kept, QSize(420 - 5, 260 - 30 - 10)) << "the dialog less the header and its margins";
        EXPECT_EQ(table.FieldByName("NOTLAR")->AsString(), QStringLiteral("Düz not"));
    }
}

TEST_F(GridPanels, ADoubleClickOnAnotherFieldReachesTheForm)
{
    int clicks = 0;
    grid->OnDblClick = [&clicks](QObject*) { ++clicks; };
    doubleClick(1, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TK_QoRxDBGridGenelF::Instance(), nullptr);
}
