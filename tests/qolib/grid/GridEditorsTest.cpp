// The data grid's in-cell editing over an embedded Firebird table shown through a TQoIBQuery in a real
// (offscreen) window: the base line editor, the four in-cell editors by column kind, their keys, the custom
// Enter order, the date typing rule and the float expression entry. Posted values are read back from a
// second connection.

#include "QORXDBGrid.h"
#include "QORXDBGridEditors.h"

#include "DataSource.h"
#include "DateUtils.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "ModalFormWatch.h"
#include "ReportedErrors.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "TestSupport.h"
#include "general/ScopedDialogSeam.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class TKayitF : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace {

using testing_support::FirebirdConnection;

const QStringList kColumns = {"ID",    "TARIH", "ZAMAN", "SAAT",  "AKTIF", "DURUM",
                              "SECIM", "ADI",   "ADET",  "TUTAR", "ORAN",  "NOTLAR"};

TDateTime pinnedNow()
{
    return EncodeDateTime(2026, 3, 17, 10, 30, 0, 0);
}

// A program folder with a general component, a database of three rows in KAYIT and a TKayitF form whose
// editable grid QORXDBGrid1 shows them through a TQoIBQuery (one column per field, 2 rows of 3).
class GridEditors : public ::testing::Test {
public:
    void SetUp() override
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        SetNowSource(&pinnedNow);
        savedFormat = FormatSettings;
        FormatSettings = TFormatSettings::Turkish();
        testing_support::createFirebirdDatabase(
            path(), {QStringLiteral("CREATE TABLE KAYIT (ID INTEGER NOT NULL PRIMARY KEY, TARIH DATE, ZAMAN TIMESTAMP, "
                                    "SAAT TIME, AKTIF BOOLEAN, DURUM VARCHAR(5), SECIM VARCHAR(5), ADI VARCHAR(40), "
                                    "ADET INTEGER, TUTAR NUMERIC(15,2), ORAN DOUBLE PRECISION, "
                                    "NOTLAR BLOB SUB_TYPE TEXT)")});
        for (int id = 1; id <= 3; ++id)
            testing_support::insertRow(path(), QStringLiteral("KAYIT"),
                                       {{"ID", id},
                                        {"TARIH", QDate(2026, 1, id)},
                                        {"ZAMAN", QDateTime(QDate(2026, 1, id), QTime(8, 15))},
                                        {"SAAT", QTime(9, id)},
                                        {"AKTIF", false},
                                        {"DURUM", "0"},
                                        {"SECIM", "1"},
                                        {"ADI", QStringLiteral("Kayıt %1").arg(id)},
                                        {"ADET", id},
                                        {"TUTAR", 10.5 * id},
                                        {"ORAN", 1.25 * id},
                                        {"NOTLAR", QStringLiteral("not %1").arg(id)}});
        conn = std::make_unique<FirebirdConnection>(path());
        query.SetDatabase(conn->database.get());
        query.SetTransaction(conn->transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT * FROM KAYIT ORDER BY ID"));
        source.setObjectName(QStringLiteral("DataSource1"));
        source.SetDataSet(&query);
    }

    void TearDown() override
    {
        form.reset();
        query.Close();
        conn.reset();
        FormatSettings = savedFormat;
        SetNowSource(nullptr);
        qo::setExecutablePath(QString());
    }

    QString path() const { return dir.file(QStringLiteral("kayit.fdb")); }

    // Makes the form and its grid; Prepare sets the grid up before the query opens.
    void open(const std::function<void(TQORXDBGrid*)>& Prepare = {})
    {
        form = std::make_unique<TKayitF>();
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        grid->Columns()->BeginUpdate();
        for (const QString& name : kColumns) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(name);
            column->SetWidth(80);
        }
        grid->Columns()->EndUpdate();
        grid->SetDataSource(&source);
        if (Prepare)
            Prepare(grid);
        grid->Loaded();
        query.Open();
        form->resize(1200, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->setFocus();
    }

    // Makes Field's column current on the current row and places its editor.
    void select(const QString& Field)
    {
        grid->setFocus();
        grid->SetSelectedIndex(kColumns.indexOf(Field));
        grid->PlaceFocusedCell();
    }

    // Posts the row (Down moves to the next one) and commits; the value as a second connection reads it.
    QVariant postAndRead(const QString& Column, int Id)
    {
        if (query.State() == dsEdit || query.State() == dsInsert)
            query.Post();
        conn->transaction->CommitRetaining();
        FirebirdConnection other(path());
        return other.scalar(QStringLiteral("SELECT %1 FROM KAYIT WHERE ID = %2").arg(Column).arg(Id));
    }

    QRect cellRect() const { return grid->visualRect(grid->currentIndex()); }

    testing_support::TempDir dir;
    TFormatSettings savedFormat;
    std::unique_ptr<FirebirdConnection> conn;
    TQoIBQuery query;
    TDataSource source;
    TQoGenelCmp genel;
    std::unique_ptr<TKayitF> form;
    TQORXDBGrid* grid = nullptr;
};

} // namespace

TEST_F(GridEditors, TheBaseLineEditorWritesThroughTheFieldAndLeavingTheRowPosts)
{
    open();
    select("ADI");
    QTest::keyClicks(grid, QStringLiteral("Yeni"));
    ASSERT_TRUE(grid->EditorMode());
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(query.State(), dsBrowse);
    EXPECT_EQ(postAndRead("ADI", 1).toString(), QStringLiteral("Yeni"));

    // An integer cell takes no letter; Down on the last row appends nothing.
    query.Last();
    select("ADET");
    QTest::keyClicks(grid, QStringLiteral("a7"));
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("7"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(postAndRead("ADET", 3).toInt(), 7);
    EXPECT_EQ(postAndRead("COUNT(*)", 3).toInt(), 1);
    EXPECT_EQ(query.RecordCount(), 3);
}

TEST_F(GridEditors, EachColumnKindGetsItsEditorAtTheCell)
{
    enum Kind { None, Date, Time, Check, Combo };
    struct Case {
        const char* name;
        const char* field;
        std::function<void(TQORXDBGrid*)> prepare;
        Kind editor;
    };
    const auto inList = [](TStringList& (TQORXDBGrid::*List)(), const char* line) {
        return [List, line](TQORXDBGrid* g) { (g->*List)().Add(QString::fromUtf8(line)); };
    };
    const Case cases[] = {
        {"date", "TARIH", {}, Date},
        {"time", "SAAT", {}, Time},
        {"timestamp with 99 rows", "ZAMAN", [](TQORXDBGrid* g) { g->Columns()->Items(2)->SetDropDownRows(99); }, Time},
        {"timestamp", "ZAMAN", {}, Date},
        {"timestamp of the panel", "ZAMAN", inList(&TQORXDBGrid::TStampControlsList, "zaman"), None},
        {"Boolean check box", "AKTIF", inList(&TQORXDBGrid::BoolControlsList, "AKTIF"), Check},
        {"text check box", "DURUM", inList(&TQORXDBGrid::BoolControlsList, "durum"), Check},
        {"combo", "SECIM", inList(&TQORXDBGrid::Qo_ComboList, "SECIM=Aktif|1|Pasif|0"), Combo},
        {"text", "ADI", {}, None},
        {"read-only grid", "TARIH", [](TQORXDBGrid* g) { g->SetReadOnly(true); }, None},
        {"without dgEditing", "TARIH",
         [](TQORXDBGrid* g) { g->SetOptions(g->Options() & ~TJvDBGrid::dgEditing); }, None},
        {"read-only column", "TARIH", [](TQORXDBGrid* g) { g->Columns()->Items(1)->SetReadOnly(true); }, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open([&c](TQORXDBGrid* g) {
            const int index = kColumns.indexOf(QString::fromLatin1(c.field));
            g->Columns()->Items(index)->SetColor(clYellow);
            if (c.prepare)
                c.prepare(g);
        });
        select(QString::fromLatin1(c.field));
        QWidget* shown[] = {nullptr, grid->DGDateEdit(), grid->DGTimeEdit(), grid->DGCheckBox(), grid->FDGComboBox};
        for (int k = Date; k <= Combo; ++k)
            EXPECT_EQ(shown[k]->isVisible(), k == c.editor) << k;
        if (c.editor != None) {
            QWidget* editor = shown[c.editor];
            const QRect cell = cellRect();
            EXPECT_EQ(editor->parentWidget(), grid->viewport());
            EXPECT_EQ(editor->x(), cell.x() + (c.editor == Check ? 2 : 0));
            EXPECT_EQ(editor->width(), cell.width());
            if (c.editor != Check) {
                // Within its row: the next row stays in sight.
                EXPECT_EQ(editor->y(), cell.y());
                EXPECT_EQ(editor->height(), cell.height());
            }
            EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(Qt::yellow));
            EXPECT_EQ(editor->property("DataField").toString(), QString::fromLatin1(c.field));
        }
        form.reset();
        query.Close();
    }
}

TEST_F(GridEditors, TheCheckBoxStoresItsValuesAndTakesOnlyABlank)
{
    struct Case {
        const char* field;
        QVariant checked;
    };
    for (const Case& c : {Case{"AKTIF", true}, Case{"DURUM", QStringLiteral("1")}}) {
        SCOPED_TRACE(c.field);
        open([&c](TQORXDBGrid* g) { g->BoolControlsList().Add(QString::fromLatin1(c.field)); });
        select(QString::fromLatin1(c.field));
        QTest::keyClick(grid, Qt::Key_A);
        EXPECT_TRUE(grid->DGCheckBox()->hasFocus()) << "a letter only focuses it";
        EXPECT_FALSE(grid->DGCheckBox()->isChecked());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_TRUE(grid->DGCheckBox()->isChecked());
        // Down hands the row move to the grid, which posts.
        QTest::keyClick(grid->DGCheckBox(), Qt::Key_Down);
        EXPECT_EQ(query.RecNo(), 2);
        const QVariant stored = postAndRead(QString::fromLatin1(c.field), 1);
        if (c.checked.typeId() == QMetaType::Bool)
            EXPECT_TRUE(stored.toBool());
        else
            EXPECT_EQ(stored.toString(), c.checked.toString());
        form.reset();
        query.Close();
    }
}

TEST_F(GridEditors, CaptionTwoCaptionsTheCheckBoxByTheStateAClickGaveIt)
{
    open([](TQORXDBGrid* g) { g->BoolControlsList().Add(QStringLiteral("DURUM")); });
    select("DURUM");
    grid->DGCheckBox()->SetCaption2(QStringLiteral("Açık;Kapalı"));
    grid->DGCheckBox()->click();
    EXPECT_TRUE(grid->DGCheckBox()->isChecked());
    EXPECT_EQ(grid->DGCheckBox()->text(), QStringLiteral("Açık"));
    grid->DGCheckBox()->click();
    EXPECT_EQ(grid->DGCheckBox()->text(), QStringLiteral("Kapalı"));
}

TEST_F(GridEditors, TheComboShowsTheCaptionsAndPostsTheirValues)
{
    open([](TQORXDBGrid* g) { g->Qo_ComboList().Add(QStringLiteral("SECIM=Aktif|1|Pasif|0")); });
    select("SECIM");
    TQoDGComboBox* combo = grid->FDGComboBox;
    ASSERT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Items()[0], QStringLiteral("Aktif"));
    EXPECT_EQ(combo->Items()[1], QStringLiteral("Pasif"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Aktif")) << "the stored 1";
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(testing_support::processEventsUntil([combo] { return combo->view()->isVisible(); }, 3000));
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Pasif"));
    QTest::keyClick(combo, Qt::Key_Down); // the list is closed: the grid moves the row
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(postAndRead("SECIM", 1).toString(), QStringLiteral("0"));
}

TEST_F(GridEditors, TheDateEditorsKeysWriteTheDateAndMoveTheGrid)
{
    open();
    select("TARIH");
    ASSERT_TRUE(grid->DGDateEdit()->isVisible());

    // Typing in the grid goes to the date editor; "05" and Enter is the 5th of the clock's month.
    QTest::keyClicks(grid, QStringLiteral("05"));
    EXPECT_TRUE(grid->DGDateEdit()->hasFocus());
    QTest::keyClick(grid->DGDateEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("ZAMAN")) << "Enter moves to the next column";
    EXPECT_EQ(postAndRead("TARIH", 1).toDate(), QDate(2026, 3, 5));

    // Up writes the typed date and moves one row.
    query.SetRecNo(2);
    select("TARIH");
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->DGDateEdit()->hasFocus()) << "F2 focuses the editor bound to the selected field";
    grid->DGDateEdit()->selectAll();
    QTest::keyClicks(grid->DGDateEdit(), QStringLiteral("07"));
    QTest::keyClick(grid->DGDateEdit(), Qt::Key_Up);
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(postAndRead("TARIH", 2).toDate(), QDate(2026, 3, 7));

    // Tab leaves the editor (the date is written) and moves to the next column.
    query.SetRecNo(3);
    select("TARIH");
    QTest::keyClicks(grid, QStringLiteral("09032026"));
    QTest::keyClick(grid->DGDateEdit(), Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("ZAMAN"));
    EXPECT_FALSE(grid->DGDateEdit()->isVisible());
    EXPECT_EQ(postAndRead("TARIH", 3).toDate(), QDate(2026, 3, 9));
}

TEST_F(GridEditors, TheDateEditorReadsAShortYearAndRefusesATextWithoutADate)
{
    open();
    testing_support::ReportedErrors reported;
    select("TARIH");
    QTest::keyClicks(grid, QStringLiteral("050724"));
    QTest::keyClick(grid->DGDateEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("ZAMAN"));
    EXPECT_EQ(postAndRead("TARIH", 1).toDate(), QDate(2024, 7, 5));

    // Enter, Up and Tab on a date that does not exist: a message, the editor and its text stay, the row's date
    // is not cleared.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        query.SetRecNo(2);
        select("TARIH");
        QTest::keyClicks(grid, QStringLiteral("31022026"));
        QTest::keyClick(grid->DGDateEdit(), key);
        EXPECT_EQ(reported.take(), QStringList{QStringLiteral("'31.02.2026' is not a valid date")});
        EXPECT_EQ(grid->DGDateEdit()->displayText(), QStringLiteral("31.02.2026"));
        EXPECT_EQ(query.RecNo(), 2);
        EXPECT_EQ(query.FieldByName("TARIH")->AsDateTime(), EncodeDate(2026, 1, 2));
        grid->DGDateEdit()->selectAll();
        QTest::keyClicks(grid->DGDateEdit(), QStringLiteral("02012026")); // the row's own date again
        QTest::keyClick(grid->DGDateEdit(), Qt::Key_Return);
        EXPECT_EQ(reported.take(), QStringList{});
    }
    EXPECT_EQ(postAndRead("TARIH", 2).toDate(), QDate(2026, 1, 2));
}

// A partly typed date is completed alike by Enter, Up, Tab and leaving the editor for another control: the day
// typed, the month and year of the clock.
TEST_F(GridEditors, EveryWayOutOfTheDateEditorCompletesAPartlyTypedDate)
{
    open();
    auto* other = new QLineEdit(form.get());
    form->layout()->addWidget(other);
    other->show();
    testing_support::ReportedErrors reported;
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"Enter", [this] { QTest::keyClick(grid->DGDateEdit(), Qt::Key_Return); }},
        {"Up", [this] { QTest::keyClick(grid->DGDateEdit(), Qt::Key_Up); }},
        {"Tab", [this] { QTest::keyClick(grid->DGDateEdit(), Qt::Key_Tab); }},
        {"another control", [other] { other->setFocus(Qt::MouseFocusReason); }},
    };
    int day = 4;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        query.SetRecNo(2);
        select("TARIH");
        QTest::keyClicks(grid, QStringLiteral("%1").arg(++day, 2, 10, QChar(u'0')));
        ASSERT_TRUE(grid->DGDateEdit()->hasFocus());
        way.leave();
        EXPECT_FALSE(grid->DGDateEdit()->hasFocus());
        EXPECT_EQ(reported.take(), QStringList{});
        EXPECT_EQ(postAndRead("TARIH", 2).toDate(), QDate(2026, 3, day));
    }
}

TEST_F(GridEditors, ADateTimeLeftUnchangedInTheDateEditorKeepsItsTime)
{
    open();
    select("ZAMAN");
    grid->DGDateEdit()->setFocus();
    query.Edit();
    query.FieldByName("ADI")->SetAsString(QStringLiteral("başka"));
    QTest::keyClick(grid->DGDateEdit(), Qt::Key_Tab);
    EXPECT_EQ(postAndRead("ZAMAN", 1).toDateTime(), QDateTime(QDate(2026, 1, 1), QTime(8, 15)));
}

TEST_F(GridEditors, EnterFollowsTheCustomTabOrderAndFallsBackToTheNextColumn)
{
    open([this](TQORXDBGrid* g) {
        g->SetQo_CustomTabOrder(true);
        g->SetQoGenel1(&genel);
        g->WriteTabOrderFile(true, {"ADI", "TUTAR", "TARIH"});
    });
    ASSERT_TRUE(grid->GetIsCustomTabOrder());
    select("ADI");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("TUTAR"));

    grid->Columns()->Items(kColumns.indexOf("TARIH"))->SetVisible(false);
    select("TUTAR");
    QTest::keyClick(grid, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("ORAN")) << "the next entry is hidden";
}

TEST_F(GridEditors, WithTheCustomOrderSwitchedOffEnterIgnoresTheTabOrderFile)
{
    open([this](TQORXDBGrid* g) {
        g->SetQo_CustomTabOrder(false);
        g->SetQoGenel1(&genel);
        g->WriteTabOrderFile(true, {"ADI", "TUTAR", "TARIH"}); // says "1"
    });
    EXPECT_FALSE(grid->GetIsCustomTabOrder());
    select("ADI");
    QTest::keyClick(grid, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->SelectedIndex(), kColumns.indexOf("ADI")) << "the base grid's Enter, not the file's next column";
}

TEST_F(GridEditors, ATimestampOfThePanelOpensTheDateAndTimePanel)
{
    open([this](TQORXDBGrid* g) {
        g->TStampControlsList().Add(QStringLiteral("ZAMAN"));
        g->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("İşlem Zamanı"));
        g->SetQoGenel1(&genel);
    });
    for (bool typing : {false, true}) {
        SCOPED_TRACE(typing);
        select("ZAMAN");
        QString group, header;
        testing_support::ModalFormWatch watch([&](QWidget* dialog) {
            if (QWidget* box = dialog->findChild<QWidget*>(QStringLiteral("GroupDATE")))
                group = box->property("title").toString();
            for (QWidget* child : dialog->findChildren<QWidget*>())
                if (child->property("Title").toString() == QStringLiteral("Tarihi Girişi"))
                    header = child->property("Title").toString();
            testing_support::closeModalWidgets();
        });
        if (typing)
            QTest::keyClick(grid, Qt::Key_1); // opens the line editor, whose character opens the panel
        else
            QTest::keyClick(grid, Qt::Key_F2);
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(group, QStringLiteral("İşlem Zamanı"));
        EXPECT_EQ(header, QStringLiteral("Tarihi Girişi"));
        EXPECT_FALSE(grid->DGDateEdit()->isVisible());
    }
}

TEST_F(GridEditors, FloatCellsTakeArithmeticThroughTheGeneralComponent)
{
    struct Case {
        const char* typed;
        double stored; // NaN: the value stays
    };
    const Case cases[] = {{"12*3+4", 40}, {"10 / 4", 2.5}, {"2,5*2", 5}, {"Sqrt(16)", 4},
                          {"abc", std::nan("")}, {"1/0", std::nan("")}};
    open([this](TQORXDBGrid* g) { g->SetQoGenel1(&genel); });
    QStringList handlerTexts;
    for (const char* field : {"TUTAR", "ORAN"}) {
        query.FieldByName(QString::fromLatin1(field))->OnSetText = [&handlerTexts](TField*, const QString& Text) {
            handlerTexts << Text;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field) + " " + c.typed);
            ScopedDialogSeam dialogs;
            query.First();
            const double before = query.FieldByName(QString::fromLatin1(field))->AsFloat();
            select(QString::fromLatin1(field));
            handlerTexts.clear();
            QTest::keyClicks(grid, QString::fromUtf8(c.typed));
            ASSERT_TRUE(grid->EditorMode());
            EXPECT_EQ(grid->InplaceEditor()->text(), QString::fromUtf8(c.typed));
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Down);
            const double expected = std::isnan(c.stored) ? before : c.stored;
            const QString stored = QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(QString::fromLatin1(field));
            EXPECT_DOUBLE_EQ(postAndRead(stored, 1).toDouble(), expected);
            EXPECT_EQ(handlerTexts.size(), 1) << "the field's own handler still runs";
            EXPECT_EQ(dialogs.texts(), std::isnan(c.stored) ? QStringList{QStringLiteral("Hatalı işlem girişi.")}
                                                           : QStringList());
        }
    }
}

TEST_F(GridEditors, TheFloatFieldGetsItsOwnHandlerAndCharactersBackWhenTheGridLetsGo)
{
    struct Case {
        const char* name;
        std::function<void(GridEditors&)> leave;
    };
    const Case cases[] = {
        {"column exit", [](GridEditors& t) { QTest::keyClick(t.grid, Qt::Key_Right); }},
        {"grid exit",
         [](GridEditors& t) {
             auto* other = new QLineEdit(t.form.get());
             t.form->layout()->addWidget(other);
             other->show();
             other->setFocus();
         }},
        {"destruction", [](GridEditors& t) { t.form.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open([this](TQORXDBGrid* g) { g->SetQoGenel1(&genel); });
        TField* tutar = query.FieldByName("TUTAR");
        int ownHandler = 0;
        tutar->OnSetText = [&ownHandler](TField*, const QString&) { ++ownHandler; };
        const QString ownChars = tutar->ValidChars();
        ASSERT_FALSE(ownChars.isEmpty());
        select("TUTAR");
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_EQ(grid->HeldFloatField(), tutar);
        EXPECT_TRUE(tutar->ValidChars().isEmpty());
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
        c.leave(*this);
        QCoreApplication::processEvents();
        if (form) {
            EXPECT_EQ(grid->HeldFloatField(), nullptr);
        }
        EXPECT_EQ(tutar->ValidChars(), ownChars);
        tutar->SetText(QStringLiteral("3"));
        EXPECT_EQ(ownHandler, 1) << "the field's own set-text handler is back";
        form.reset();
        query.Cancel();
        query.Close();
    }
}

TEST_F(GridEditors, OnlyOneFloatFieldIsHeldAtATime)
{
    open([this](TQORXDBGrid* g) {
        g->SetQoGenel1(&genel);
        // The form refuses ORAN's editor, but the float entry still asks about it first.
        g->OnCanEditCell = [](QObject*, TField* f, bool& allow) { allow = f->FieldName() != "ORAN"; };
    });
    select("TUTAR");
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_EQ(grid->HeldFloatField(), query.FieldByName("TUTAR"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
    select("ORAN");
    EXPECT_EQ(grid->HeldFloatField(), nullptr) << "the column exit gave TUTAR back";
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->HeldFloatField(), query.FieldByName("ORAN"));
    EXPECT_TRUE(query.FieldByName("TUTAR")->ValidChars().contains(u','));
}

#include "GridEditorsTest.moc"
