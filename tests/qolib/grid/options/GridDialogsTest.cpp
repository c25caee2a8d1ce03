// The grid's dialogs run modally as a user meets them: the tab-order dialog and the file it writes, the
// customise form and what it gives back to the grid, and the full-screen copy with its remembered font
// size and its refresh of a query on embedded Firebird.

#include "GridOptionsFixture.h"

#include "DBGCustomize.h"
#include "K_QoRXDBGridTamEkranU.h"
#include "K_QoRxDBGridGenelU.h"
#include "QODG_TabOrderU.h"

#include "Buttons.h"
#include "CalcEdits.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "F_CCMenuU.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IniFiles.h"
#include "Menus.h"
#include "ModalFormWatch.h"
#include "QoAdQuery.h"
#include "QoCheckListBox.h"
#include "QoDatabaseFixture.h"
#include "QoGridClasses.h"
#include "QoLangComboBox.h"
#include "ScopedDialogSeam.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

using grid_options::GridForm;
using testing_support::ModalFormWatch;

namespace {

QStringList texts(const QListWidget* List)
{
    QStringList names;
    for (int i = 0; i < List->count(); ++i)
        names << List->item(i)->text();
    return names;
}

void select(QListWidget* List, std::initializer_list<int> Rows)
{
    List->clearSelection();
    for (int row : Rows)
        List->item(row)->setSelected(true);
}

QString tabOrderFile(GridForm& F)
{
    return F.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1_TabOrder.ini");
}

// Runs the tab-order dialog of F's grid; Answer works the dialog and ends it.
void runTabOrder(GridForm& F, const std::function<void(TQODG_TabOrderF*)>& Answer)
{
    ModalFormWatch watch([&](QWidget* Form) { Answer(qobject_cast<TQODG_TabOrderF*>(Form)); });
    F.grid->ExecuteTabOrderDialog();
    EXPECT_TRUE(watch.answered());
}

} // namespace

TEST(GridTabOrderDialog, TransfersAndTheFileFollowTheUsersChoices)
{
    struct Case {
        const char* name;
        QByteArray file; // the tab-order file before, empty: none
        std::function<void(TQODG_TabOrderF*)> work;
        QStringList source, target; // the lists when the work is done
        QByteArray written;         // the file afterwards
    };
    const std::vector<Case> cases{
        {"three selected go over in list order", {},
         [](TQODG_TabOrderF* d) {
             d->CheckCUST->click();
             select(d->ListKaynak, {2, 0, 1});
             d->IncBtn->click();
             EXPECT_EQ(d->ListKaynak->currentRow(), 0) << "the item that took the first one's place";
             EXPECT_TRUE(d->ListKaynak->item(0)->isSelected());
         },
         {"HEDEF"}, {"BLKODU", "ADI", "GRUBU"}, "1\r\nBLKODU\r\nADI\r\nGRUBU\r\n"},
        {"all over and one back", "1\nGRUBU\n",
         [](TQODG_TabOrderF* d) {
             EXPECT_TRUE(d->CheckCUST->Checked());
             d->IncAllBtn->click();
             select(d->ListHedef, {3});
             d->ExclBtn->click();
         },
         {"HEDEF"}, {"GRUBU", "BLKODU", "ADI"}, "1\r\nGRUBU\r\nBLKODU\r\nADI\r\n"},
        {"all back", "1\nGRUBU\nADI\n",
         [](TQODG_TabOrderF* d) { d->ExclAllBtn->click(); },
         {"BLKODU", "HEDEF", "GRUBU", "ADI"}, {}, "1\r\n"},
        {"moves follow the focused item", "1\nGRUBU\nADI\nBLKODU\n",
         [](TQODG_TabOrderF* d) {
             d->ListHedef->setCurrentRow(0);
             EXPECT_FALSE(d->BtnMoveUp->isEnabled());
             EXPECT_TRUE(d->BtnMoveDown->isEnabled());
             d->BtnMoveDown->click();
             EXPECT_EQ(d->ListHedef->currentRow(), 1);
             d->ListHedef->setCurrentRow(2);
             EXPECT_TRUE(d->BtnMoveUp->isEnabled());
             EXPECT_FALSE(d->BtnMoveDown->isEnabled());
             d->BtnMoveUp->click();
         },
         {"HEDEF"}, {"ADI", "BLKODU", "GRUBU"}, "1\r\nADI\r\nBLKODU\r\nGRUBU\r\n"},
        {"switched off keeps the list", "1\nADI\n",
         [](TQODG_TabOrderF* d) {
             d->CheckCUST->click();
             EXPECT_FALSE(d->IncAllBtn->isEnabled());
             EXPECT_FALSE(d->ListKaynak->isEnabled());
         },
         {"BLKODU", "GRUBU", "HEDEF"}, {"ADI"}, "0\r\nADI\r\n"},
    };
    for (const Case& c : cases) {
        GridForm f;
        f.grid->SetQo_CustomTabOrder(true);
        if (!c.file.isEmpty()) {
            testing_support::writeBytes(tabOrderFile(f), c.file);
            f.grid->ReadTabOrderFile();
        }
        runTabOrder(f, [&](TQODG_TabOrderF* d) {
            ASSERT_TRUE(d);
            c.work(d);
            EXPECT_EQ(texts(d->ListKaynak), c.source) << c.name;
            EXPECT_EQ(texts(d->ListHedef), c.target) << c.name;
            d->sBitBtnQO1->click();
        });
        EXPECT_EQ(testing_support::readBytes(tabOrderFile(f)), "\xEF\xBB\xBF" + c.written) << c.name;
        EXPECT_EQ(f.grid->GetIsCustomTabOrder(), c.written.startsWith('1')) << c.name;
    }
}

TEST(GridTabOrderDialog, HiddenColumnsAreNotOfferedButAnOrderedOneStays)
{
    GridForm f;
    f.column("HEDEF")->SetVisible(false);
    f.column("GRUBU")->SetVisible(false);
    testing_support::writeBytes(tabOrderFile(f), "1\nGRUBU\n");
    f.grid->ReadTabOrderFile();
    runTabOrder(f, [](TQODG_TabOrderF* d) {
        EXPECT_EQ(texts(d->ListKaynak), (QStringList{"BLKODU", "ADI"}));
        EXPECT_EQ(texts(d->ListHedef), (QStringList{"GRUBU"}));
        d->sBitBtnQO2->click();
    });
}

TEST(GridTabOrderDialog, EscAndCancelChangeNothingAndAReadOnlyGridShowsNoDialog)
{
    for (bool escape : {true, false}) {
        GridForm f;
        testing_support::writeBytes(tabOrderFile(f), "1\nADI\n");
        f.grid->ReadTabOrderFile();
        runTabOrder(f, [escape](TQODG_TabOrderF* d) {
            d->IncAllBtn->click();
            if (escape) {
                // The action Esc is bound to (a key needs the dialog to be the active window).
                EXPECT_EQ(d->Kapat->shortcut(), QKeySequence(Qt::Key_Escape));
                d->Kapat->trigger();
            } else
                d->sBitBtnQO2->click();
        });
        EXPECT_EQ(testing_support::readBytes(tabOrderFile(f)), "1\nADI\n");
        EXPECT_EQ(f.grid->Qo_CustTabOrderList().Text(), QStringLiteral("ADI\r\n"));
    }
    GridForm f;
    f.grid->SetReadOnly(true);
    int opened = 0;
    QTimer::singleShot(0, [&opened] { opened = testing_support::closeModalWidgets(); });
    f.grid->ExecuteTabOrderDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(QFile::exists(tabOrderFile(f)));
}

TEST(GridCustomizeForm, OpensOnTheSelectedColumnAndChangesOnlyTheWorkingCopyUntilOk)
{
    GridForm f;
    f.show();
    f.grid->SetSelectedIndex(2);
    f.column("HEDEF")->SetVisible(false);
    const QStringList before = f.order();
    const TFontRecord font = f.column("ADI")->Font();
    auto fonts = qo::setFontPickerSeam([](const TFontRecord& Current) -> std::optional<TFontRecord> {
        TFontRecord bigger = Current;
        bigger.Size = 15;
        return bigger;
    });
    auto colours = qo::setColorPickerSeam([](TColor) -> std::optional<TColor> { return TColor(0x00FF00); });
    ModalFormWatch watch([&](QWidget* Form) {
        auto* c = qobject_cast<TCustomizeForm*>(Form);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Caption(), QStringLiteral("Tablo Özelleştirme"));
        EXPECT_EQ(c->CheckListBox1->currentRow(), 2);
        EXPECT_EQ(c->CheckListBox1->item(1)->text(), QStringLiteral("Yedekleme Adı-ADI"));
        EXPECT_FALSE(c->CheckListBox1->Checked(3));
        EXPECT_EQ(c->StatusBar1->PanelItems(0)->Text(), QStringLiteral("Toplam Sütun Sayısı : "));
        EXPECT_EQ(c->StatusBar1->PanelItems(1)->Text(), QStringLiteral("4"));
        c->CheckListBox1->setCurrentRow(1);
        c->BitBtn5->click();
        c->BitBtn6->click();
        c->BitBtn3->click();
        c->CheckListBox1->SetCheckedAt(2, false);
        EXPECT_EQ(c->FieldNameList.Text(), QStringLiteral("ADI\r\nBLKODU\r\nGRUBU\r\nHEDEF\r\n"));
        c->BitBtn2->click();
    });
    f.grid->Customize();
    EXPECT_TRUE(watch.answered());
    qo::setFontPickerSeam(fonts);
    qo::setColorPickerSeam(colours);
    EXPECT_EQ(f.order(), before) << "Vazgeç leaves the grid as it was";
    EXPECT_EQ(f.column("ADI")->Font().Size, font.Size);
    EXPECT_EQ(f.column("ADI")->Color(), clWindow);
    EXPECT_TRUE(f.column("GRUBU")->Visible());
}

TEST(GridCustomizeForm, TheNumberEditsShowEveryCountZeroIncluded)
{
    for (int fixed : {0, 2}) {
        SCOPED_TRACE(fixed);
        GridForm f;
        f.show();
        f.grid->SetFixedCols(fixed);
        QString shown, focused;
        ModalFormWatch watch([&](QWidget* Form) {
            auto* c = qobject_cast<TCustomizeForm*>(Form);
            ASSERT_TRUE(c);
            shown = c->RxCalcEdit1->text();
            c->RxCalcEdit1->setFocus();
            focused = c->RxCalcEdit1->text();
            c->BitBtn2->click();
        });
        f.grid->Customize();
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(shown, QString::number(fixed));
        EXPECT_EQ(focused, QString::number(fixed));
    }
}

TEST(GridCustomizeForm, OkGivesTheGridOrderVisibilityFontsColoursAndSizesAndSavesTheUsersLayout)
{
    GridForm f;
    f.show();
    auto fonts = qo::setFontPickerSeam([](const TFontRecord& Current) -> std::optional<TFontRecord> {
        TFontRecord bigger = Current;
        bigger.Size = 15;
        return bigger;
    });
    auto colours = qo::setColorPickerSeam([](TColor) -> std::optional<TColor> { return TColor(0x00FF00); });
    const QString user = f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.agr");
    QFile::remove(user);
    f.customized = 0;
    ModalFormWatch watch([&](QWidget* Form) {
        auto* c = qobject_cast<TCustomizeForm*>(Form);
        c->CheckListBox1->setCurrentRow(0);
        c->BitBtn4->click(); // BLKODU below ADI
        c->BitBtn5->click();
        c->BitBtn6->click();
        // Dragging GRUBU (2) onto the first item.
        const QRect grubu = c->CheckListBox1->visualItemRect(c->CheckListBox1->item(2));
        QTest::mousePress(c->CheckListBox1->viewport(), Qt::LeftButton, {}, grubu.center());
        QTest::mouseRelease(c->CheckListBox1->viewport(), Qt::LeftButton, {}, grubu.center());
        const QPoint first = c->CheckListBox1->visualItemRect(c->CheckListBox1->item(0)).center();
        c->CheckListBox1DragDrop(c->CheckListBox1, c->CheckListBox1, first.x(), first.y());
        c->CheckListBox1->SetCheckedAt(3, false);
        c->RxCalcEdit1->SetValue(2);
        c->CalcEditSYukseklik->SetValue(30);
        c->BitBtn1->click();
    });
    f.grid->Customize();
    EXPECT_TRUE(watch.answered());
    qo::setFontPickerSeam(fonts);
    qo::setColorPickerSeam(colours);
    EXPECT_EQ(f.order(), (QStringList{"GRUBU", "ADI", "BLKODU", "HEDEF"}));
    EXPECT_FALSE(f.column("HEDEF")->Visible());
    EXPECT_EQ(f.column("BLKODU")->Font().Size, 15);
    EXPECT_EQ(f.column("BLKODU")->Color(), TColor(0x00FF00));
    EXPECT_EQ(f.grid->FixedCols(), 2);
    EXPECT_EQ(f.grid->RowsHeight(), 30);
    EXPECT_FALSE(f.grid->AutoSizeRows());
    EXPECT_EQ(f.customized, 1);
    ASSERT_TRUE(QFile::exists(user));
    TMemIniFile ini(user);
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRUBU"), QStringLiteral("INDEX"), QString()), QStringLiteral("0"));
}

TEST(GridCustomizeForm, NothingCheckedKeepsTheFormOpenWithAMessageAndTheCheckBoxFlipsAll)
{
    GridForm f;
    f.show();
    ScopedDialogSeam boxes(qo::IDOK);
    const QStringList before = f.order();
    ModalFormWatch watch([&](QWidget* Form) {
        auto* c = qobject_cast<TCustomizeForm*>(Form);
        c->CheckBox1->click();
        EXPECT_EQ(c->CheckBox1->text(), QStringLiteral("Hepsini İşaretle"));
        for (int i = 0; i < c->CheckListBox1->count(); ++i)
            EXPECT_FALSE(c->CheckListBox1->Checked(i));
        c->BitBtn1->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(c->isVisible()) << "the form stays open";
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests[0].Text, QStringLiteral("En az bir tane alan seçmelisiniz"));
        EXPECT_EQ(boxes.requests[0].Caption, QStringLiteral("Bilgi"));
        c->CheckBox1->click();
        EXPECT_EQ(c->CheckBox1->text(), QStringLiteral("Hepsini Kaldır"));
        EXPECT_TRUE(c->CheckListBox1->Checked(3));
        c->BitBtn2->click();
    });
    f.grid->Customize();
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(f.order(), before);
    for (const QString& name : before)
        EXPECT_TRUE(f.column(name.toLatin1().constData())->Visible());

    f.table.Close();
    int opened = 0;
    QTimer::singleShot(0, [&opened] { opened = testing_support::closeModalWidgets(); });
    f.grid->Customize();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0) << "a closed dataset opens nothing";
}

namespace {

// Runs the general component's full-screen view of F's grid; Answer works the form and closes it.
void runFullScreen(GridForm& F, const std::function<void(TK_QoRXDBGridTamEkranF*)>& Answer)
{
    RegisterQoGridClasses();
    ModalFormWatch watch([&](QWidget* Form) { Answer(qobject_cast<TK_QoRXDBGridTamEkranF*>(Form)); });
    F.genel.GridTamEkran(F.grid);
    EXPECT_TRUE(watch.answered());
}

QString fullScreenFile(GridForm& F)
{
    return F.gridFolder() + QStringLiteral("GridFullScreen.Ini");
}

} // namespace

TEST(GridFullScreen, TheFirstViewShowsTheGridsSizeAndClosingRemembersTheNewOneBesideOtherGrids)
{
    GridForm f;
    QFont font = f.grid->font();
    font.setPointSize(9);
    f.grid->setFont(font);
    runFullScreen(f, [](TK_QoRXDBGridTamEkranF* s) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->QORXDBGrid1->font().pointSize(), 9);
        EXPECT_EQ(s->sSpinEdit1->value(), 0);
        EXPECT_FALSE(s->Timer1->Enabled());
        EXPECT_EQ(s->QORXDBGrid1->Columns()->Count(), 4);
        EXPECT_EQ(s->QORXDBGrid1->DataSource(), s->FGrid->DataSource());
        EXPECT_TRUE(s->QORXDBGrid1->ReadOnly());
        s->SpeedButtonBuyult->click();
        s->SpeedButtonBuyult->click();
        s->sSpeedButton2->click();
        EXPECT_EQ(s->QORXDBGrid1->font().pointSize(), 10);
        for (int i = 0; i < s->QORXDBGrid1->Columns()->Count(); ++i)
            EXPECT_EQ(s->QORXDBGrid1->Columns()->Items(i)->Font().Size, 10);
        s->sSpeedButton1->click();
    });
    TStringList lines;
    lines.LoadFromFile(fullScreenFile(f), TEncoding::UTF8);
    EXPECT_EQ(lines.Values(QStringLiteral("TAnaF_QORXDBGrid1_Interval")), QStringLiteral("0"));
    EXPECT_EQ(lines.Values(QStringLiteral("TAnaF_QORXDBGrid1_FontSize")), QStringLiteral("10"));

    // Another grid's lines stay; a stored period of 5 minutes sets the timer; Esc closes.
    testing_support::writeBytes(fullScreenFile(f),
                                "TDigerF_Grid2_FontSize=14\r\nTAnaF_QORXDBGrid1_Interval=5\r\nTAnaF_QORXDBGrid1_FontSize=12\r\n");
    runFullScreen(f, [](TK_QoRXDBGridTamEkranF* s) {
        EXPECT_EQ(s->sSpinEdit1->value(), 5);
        EXPECT_EQ(s->Timer1->Interval(), 300000);
        EXPECT_TRUE(s->Timer1->Enabled());
        EXPECT_EQ(s->QORXDBGrid1->font().pointSize(), 12);
        QTest::keyClick(s->QORXDBGrid1, Qt::Key_Escape);
    });
    lines.LoadFromFile(fullScreenFile(f), TEncoding::UTF8);
    EXPECT_EQ(lines.Values(QStringLiteral("TDigerF_Grid2_FontSize")), QStringLiteral("14"));
    EXPECT_EQ(lines.Values(QStringLiteral("TAnaF_QORXDBGrid1_Interval")), QStringLiteral("5"));
}

TEST(GridFullScreen, TheCopyShowsTheFooterExactlyWhenTheSourceDoesAndAppliesItsOwnLayoutFiles)
{
    for (bool footer : {true, false}) {
        GridForm f;
        f.grid->SetQo_SummaryFooter(footer);
        testing_support::writeBytes(f.gridFolder() + QStringLiteral("TK_QoRXDBGridTamEkranF_QORXDBGrid1.agr"),
                                    "[ADI]\r\nINDEX=1\r\nWIDTH=211\r\n");
        runFullScreen(f, [footer](TK_QoRXDBGridTamEkranF* s) {
            EXPECT_EQ(s->QORXDBGrid1->Qo_SummaryFooter(), footer);
            EXPECT_EQ(s->QORXDBGrid1->Columns()->Items(1)->Width(), 211);
            s->Close();
        });
    }
}

TEST(GridFullScreen, ATitleClickInTheCopySortsAsInTheSource)
{
    // The source sorts through the form's own title handler, or through the form's sorter (the sort combo,
    // the descending box and the filter action that applies them).
    for (bool bySorter : {false, true}) {
        SCOPED_TRACE(bySorter ? "sorter" : "title handler");
        GridForm f;
        const auto sortTable = [&f](const QString& FieldName, bool Descending) {
            f.table.SortOnFields(FieldName, true, Descending);
        };
        QStringList origins;
        for (const auto& [field, title] : grid_options::gridColumns()) {
            f.table.FieldByName(QString::fromLatin1(field))->SetOrigin(QStringLiteral("YEDEK.") + QLatin1String(field));
            origins << QStringLiteral("YEDEK.") + QLatin1String(field);
        }
        auto* combo = new TQoLangComboBox(f.form.get());
        auto* descending = new TsCheckBox(f.form.get());
        auto* apply = new QAction(f.form.get());
        if (bySorter) {
            for (const QString& origin : origins) {
                combo->Items().Add(origin);
                combo->FieldList().Add(origin);
            }
            QObject::connect(apply, &QAction::triggered, [&] {
                sortTable(origins[combo->ItemIndex()].mid(6), descending->isChecked());
            });
            f.grid->Qo_Sorter()->SetFilterAction(apply);
            f.grid->Qo_Sorter()->SetSortCombo(combo);
            f.grid->Qo_Sorter()->SetDescCheck(descending);
        } else {
            f.grid->OnTitleBtnClick = [&](QObject* Sender, int, TField* Field) {
                sortTable(Field->FieldName(), static_cast<TJvDBGrid*>(Sender)->SortMarker() == smDown);
            };
        }
        const auto firstKey = [&f] {
            f.table.First();
            return f.table.FieldByName(QStringLiteral("BLKODU"))->AsInteger();
        };
        runFullScreen(f, [&](TK_QoRXDBGridTamEkranF* s) {
            TQORXDBGrid* copy = s->QORXDBGrid1;
            const auto clickTitle = [copy](const char* Field) {
                for (int i = 0; i < copy->Columns()->Count(); ++i)
                    if (copy->Columns()->Items(i)->FieldName() == QLatin1String(Field)) {
                        QHeaderView* header = copy->horizontalHeader();
                        const int section = copy->SectionOfColumn(copy->Columns()->Items(i));
                        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
                    }
            };
            clickTitle("GRUBU"); // "Grup 0" first: BLKODU 20
            EXPECT_EQ(firstKey(), 20);
            EXPECT_EQ(copy->SortedField(), QStringLiteral("GRUBU"));
            EXPECT_EQ(copy->SortMarker(), smUp);
            clickTitle("GRUBU"); // descending: "Grup 1" first
            EXPECT_EQ(firstKey(), 10);
            EXPECT_EQ(copy->SortMarker(), smDown);
            s->Close();
        });
        EXPECT_EQ(f.grid->SortedField(), QStringLiteral("GRUBU")) << "the source shows the order it has now";
        EXPECT_EQ(f.grid->SortMarker(), smDown);
    }
}

TEST(GridFullScreen, TheCopysColumnsFillTheWholeScreen)
{
    GridForm f;
    f.show();
    for (int i = 0; i < f.grid->Columns()->Count(); ++i)
        f.grid->Columns()->Items(i)->SetWidth(80); // the source's own widths
    runFullScreen(f, [](TK_QoRXDBGridTamEkranF* s) {
        TQORXDBGrid* copy = s->QORXDBGrid1;
        const auto shownWidth = [copy] {
            int total = 0;
            for (int i = 0; i < copy->Columns()->Count(); ++i)
                total += copy->horizontalHeader()->sectionSize(copy->SectionOfColumn(copy->Columns()->Items(i)));
            return total;
        };
        EXPECT_TRUE(testing_support::processEventsUntil([&] { return shownWidth() == copy->viewport()->width(); }, 3000))
            << shownWidth() << " of " << copy->viewport()->width();
        EXPECT_GT(copy->viewport()->width(), 1800);
        // Larger texts: the columns fit again.
        s->SpeedButtonBuyult->click();
        EXPECT_EQ(shownWidth(), copy->viewport()->width());
        s->Close();
    });
}

// The copy keeps the source's rows of two wrapped lines; each short column shows its texts whole on those lines
// while the long texts (a path, a message) share the width that is left.
TEST(GridFullScreen, TheCopyKeepsTheSourcesTwoLineRowsAndTheShortColumnsContent)
{
    GridForm f;
    TJvMemoryData table;
    const struct {
        const char* field;
        int size;
        QString text;
    } columns[] = {
        {"ADI", 50, QStringLiteral("Muhasebe Belgeleri – Çağlayan Şubesi Günlük Yedeği")},
        {"TIPI", 20, QStringLiteral("MS SQLServer")},
        {"KAYNAK", 250, QStringLiteral("/home/yedek") + QStringLiteral("/Şirket Belgeleri Muhasebe Bölümü").repeated(7)},
        {"MESAJ", 250, QStringLiteral("Bulut sunucusuna gönderim başarısız oldu: hesabınızdaki boş alan yedek "
                                      "dosyasının boyutundan küçük; eski yedekleri silerek yeniden deneyiniz. ")
                           .repeated(2)
                           .left(250)},
    };
    for (const auto& c : columns)
        table.FieldDefs().Add(QString::fromLatin1(c.field), ftString, c.size);
    table.Open();
    for (int row = 0; row < 3; ++row) {
        table.Append();
        for (const auto& c : columns)
            table.FieldByName(QString::fromLatin1(c.field))->SetAsString(c.text);
        table.Post();
    }
    TDataSource source;
    source.SetDataSet(&table);
    f.grid->SetDataSource(nullptr);
    f.grid->Columns()->Clear();
    for (const auto& c : columns)
        f.grid->Columns()->Add()->SetFieldName(QString::fromLatin1(c.field));
    f.grid->SetDataSource(&source);
    f.grid->SetRowsHeight(30);
    f.grid->SetWordWrap(true);
    f.show();
    const int sourceRows = f.grid->RowsHeight();
    runFullScreen(f, [&](TK_QoRXDBGridTamEkranF* s) {
        TQORXDBGrid* copy = s->QORXDBGrid1;
        EXPECT_TRUE(copy->WordWrap());
        EXPECT_EQ(copy->RowsHeight(), sourceRows);
        copy->FitColumnsToWindow();
        const auto width = [copy](int Index) { return copy->Columns()->Items(Index)->Width(); };
        const QFontMetrics cells(copy->font());
        const int lines = (copy->RowsHeight() - 2) / cells.lineSpacing();
        EXPECT_EQ(lines, 2) << "rows of two lines";
        for (int i : {0, 1}) {
            SCOPED_TRACE(columns[i].field);
            const QRect shown = cells.boundingRect(QRect(0, 0, width(i) - 4, INT_MAX / 4), Qt::TextWordWrap,
                                                   columns[i].text);
            EXPECT_LE(shown.height(), lines * cells.lineSpacing()) << "the text whole on the row's lines";
            EXPECT_LE(shown.width(), width(i) - 4);
        }
        EXPECT_LT(width(2), cells.horizontalAdvance(columns[2].text));
        EXPECT_NEAR(width(2), width(3), 1) << "the long texts share what is left";
        EXPECT_EQ(width(0) + width(1) + width(2) + width(3), copy->viewport()->width());
        s->Close();
    });
}

TEST(GridFullScreen, ATimerTickReopensTheQueryWithItsParametersAndShowsANewRow)
{
    GridForm f;
    const QString file = f.dir.file(QStringLiteral("liste.fdb"));
    testing_support::createFirebirdDatabase(
        file, {QStringLiteral("CREATE TABLE YEDEK (BLKODU INTEGER, ADI VARCHAR(60), GRUBU VARCHAR(60))"),
               QStringLiteral("INSERT INTO YEDEK VALUES (1, 'Muhasebe', 'A')"),
               QStringLiteral("INSERT INTO YEDEK VALUES (2, 'Personel', 'B')")});
    auto connection = testing_support::firebirdConnection(file);
    auto query = testing_support::adQuery(*connection,
                                          QStringLiteral("SELECT BLKODU, ADI, GRUBU FROM YEDEK WHERE GRUBU = :GRUBU"));
    query->ParamByName(QStringLiteral("GRUBU")).SetAsString(QStringLiteral("A"));
    query->Open();
    f.source.SetDataSet(query.get());
    EXPECT_EQ(query->RecordCount(), 1);
    runFullScreen(f, [&](TK_QoRXDBGridTamEkranF* s) {
        {
            testing_support::FirebirdConnection second(file);
            second.exec(QStringLiteral("INSERT INTO YEDEK VALUES (3, 'Stok', 'A')"));
            second.exec(QStringLiteral("INSERT INTO YEDEK VALUES (4, 'Kasa', 'B')"));
            second.transaction->Commit();
        }
        s->Timer1Timer(s->Timer1);
        EXPECT_TRUE(query->Active());
        EXPECT_EQ(query->ParamByName(QStringLiteral("GRUBU")).AsString(), QStringLiteral("A"));
        EXPECT_EQ(query->RecordCount(), 2) << "the new row of the same group, not the other";
        EXPECT_EQ(s->QORXDBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(f.grid->model()->rowCount(), 2);
        s->Close();
    });
    f.source.SetDataSet(&f.table);
}
