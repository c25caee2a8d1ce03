// A list form's filter settings through the general component: the sort page and its record file, the
// ORDER BY clause on embedded Firebird, custom filters, the operator customisation, named and default
// criteria with the extra filter popup, the filter-options button, and the library's input box.

#include "GeneralDbFixtures.h"
#include "GeneralTestSupport.h"

#include "ActnList.h"
#include "Application.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "ComponentOwners.h"
#include "CustomContextMenu.h"
#include "DateUtils.h"
#include "Edits.h"
#include "Exceptions.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IniFiles.h"
#include "MemoryDataSet.h"
#include "Menus.h"
#include "PageControl.h"
#include "QoControlsClasses.h"
#include "QoFFormExtPopup.h"
#include "QoFiltreEdit.h"
#include "QoFormBaseU.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoLangComboBox.h"
#include "QoTempData.h"
#include "TypInfo.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::readBytes;
using testing_support::writeBytes;

// A list form: a page control with a filter sheet (a text, a list and a free combo, a number, a date and a
// value-list filter, the custom filter area "SCRL_OZEL"), the clear action "TemizleA" in "ActionKS", a status
// bar.
class TF_FiltreListeF : public TQoFormBaseF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_FiltreListeF(QObject* AOwner = nullptr) : TQoFormBaseF(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        pages = new TsPageControl(this);
        pages->setObjectName(QStringLiteral("PageControl1"));
        layout->addWidget(pages);
        auto* sheet = new TsTabSheet(this);
        sheet->setObjectName(QStringLiteral("TabFiltre"));
        sheet->SetCaption(QStringLiteral("Filtre"));
        sheet->SetPageControl(pages);
        auto* sheetLayout = new QVBoxLayout(sheet);
        const auto onSheet = [&](auto* control, const char* name, const char* field) {
            control->setObjectName(QString::fromLatin1(name));
            control->F_FieldName = QString::fromLatin1(field);
            sheetLayout->addWidget(control);
            return control;
        };
        adi = onSheet(new TQoFiltreEdit(sheet), "QoFiltreADI", "YEDEK.ADI");
        grubu = onSheet(new TQoFiltreComboBox(sheet), "ComboGRUBU", "YEDEK.GRUBU");
        grubu->SetStyle(csDropDownList);
        grubu->Items().Assign({QStringLiteral("Hepsi"), QStringLiteral("Muhasebe"), QStringLiteral("Depo")});
        hedef = onSheet(new TQoFiltreComboBox(sheet), "ComboHEDEF", "YEDEK.HEDEF");
        peryot = onSheet(new TQoFiltreCalcEdit(sheet), "CalcPERYOT", "YEDEK.PERYOT");
        son = onSheet(new TQoFiltreDateEdit(sheet), "DateSON", "YEDEK.SONYEDEKLEMEZAMANI");
        tipi = onSheet(new TQoFiltreLangCombo(sheet), "LangTIPI", "YEDEK.TIPI");
        tipi->Items().Assign({QStringLiteral("Hepsi"), QStringLiteral("Dizin"), QStringLiteral("Firebird")});
        tipi->F_ItemIndex = 2;
        scroll = new QScrollArea(sheet);
        scroll->setObjectName(QStringLiteral("SCRL_OZEL"));
        scroll->resize(300, 200);
        sheetLayout->addWidget(scroll);
        actions = new TActionList(this);
        actions->setObjectName(QStringLiteral("ActionKS"));
        temizle = actions->NewAction(QStringLiteral("TemizleA"));
        temizle->setParent(this);
        connect(temizle, &QAction::triggered, this, [this] {
            ++cleared;
            if (genel)
                genel->FFormTemizle(this, QString());
        });
        status = new TsStatusBar(this);
        status->setObjectName(QStringLiteral("sStatusBar1"));
        layout->addWidget(status);
        resize(500, 600);
    }

    TsPageControl* pages;
    TQoFiltreEdit* adi;
    TQoFiltreComboBox* grubu;
    TQoFiltreComboBox* hedef;
    TQoFiltreCalcEdit* peryot;
    TQoFiltreDateEdit* son;
    TQoFiltreLangCombo* tipi;
    QScrollArea* scroll;
    TActionList* actions;
    QAction* temizle;
    TsStatusBar* status;
    int cleared = 0;
    // The general component the clear action works with.
    static inline TQoGenelCmp* genel = nullptr;
};

// A card form (no "F_" name) with the same status bar and action list.
class TK_FiltreKartF : public TF_FiltreListeF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_FiltreKartF(QObject* AOwner = nullptr) : TF_FiltreListeF(AOwner) {}
};

// A list form without a status bar.
class TF_DurumCubuksuzF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_DurumCubuksuzF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        (new TCustomEdit(this))->setObjectName(QStringLiteral("EditAD"));
    }
};

// A form whose class name is longer than a record key.
class TF_CokUzunBirListeFormununSinifAdiF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_CokUzunBirListeFormununSinifAdiF(QObject* AOwner = nullptr) : TForm(AOwner) {}
};
class TF_CokUzunBirListeFormununSinifAdiIkinciF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_CokUzunBirListeFormununSinifAdiIkinciF(QObject* AOwner = nullptr) : TForm(AOwner) {}
};

namespace {

QStringList comboItems(TCustomComboBox* combo)
{
    return combo->Items().ToStringList();
}

QStringList fieldList(QObject* combo)
{
    return ui::GetPropValue(combo, QStringLiteral("FieldList")).toStringList();
}

// A memory table whose fields carry origins: name -> (type, origin).
struct OriginField {
    const char* Name;
    TFieldType Type;
    const char* Origin;
};

std::unique_ptr<TJvMemoryData> tableWithOrigins(const std::vector<OriginField>& fields)
{
    auto table = std::make_unique<TJvMemoryData>();
    for (const OriginField& f : fields)
        table->FieldDefs().Add(QString::fromLatin1(f.Name), f.Type, f.Type == ftString ? 40 : 0);
    table->Open();
    for (const OriginField& f : fields)
        table->FieldByName(QString::fromLatin1(f.Name))->SetOrigin(QString::fromUtf8(f.Origin));
    return table;
}

// The program folder, a general component and a list form with a sort page; the controls' classes
// registered, the Turkish conventions pinned.
class FilterSettings : public ::testing::Test {
protected:
    FilterSettings()
    {
        RegisterQoControlsClasses();
        testing_support::pinTurkishFormatSettings();
        TF_FiltreListeF::genel = &g;
        form = ui::CreateForm<TF_FiltreListeF>();
        sheet = g.CreateFilterSortPage(form->pages, -1, [this](QObject* sender, QChar& key) {
            keys << qMakePair(sender, key);
        });
        for (int k = 1; k <= 5; ++k) {
            combos << qobject_cast<TCustomComboBox*>(g.FindComponent(form, QStringLiteral("ComboSIRA%1").arg(k)));
            checks << qobject_cast<TsCheckBox*>(g.FindComponent(form, QStringLiteral("CheckTERS%1").arg(k)));
        }
    }
    ~FilterSettings() override
    {
        delete form.data();
        TF_FiltreListeF::genel = nullptr;
        TCustomContextMenu::Finalize();
    }

    QString iniFile(const QString& name) const { return g.IniDizini() + name; }
    QString sortFile() const { return iniFile(QStringLiteral("FilterSort.Ini")); }
    QObject* frame() const { return sheet->findChild<QObject*>(QStringLiteral("FR_FilterSort1")); }

    // The job table's sortable fields (and a BLOB) from two tables.
    std::unique_ptr<TJvMemoryData> jobFields()
    {
        return tableWithOrigins({{"ADI", ftString, "\"YEDEK\".\"ADI\""},
                                 {"GRUBU", ftString, "YEDEK.GRUBU"},
                                 {"NOTLAR", ftBlob, "YEDEK.NOTLAR"},
                                 {"PERYOT", ftInteger, "YEDEK.PERYOT"},
                                 {"SUNUCUTANIMI", ftString, "YEDEKSUNUCU.SUNUCUTANIMI"},
                                 {"HESAP", ftFloat, ""}});
    }

    ScopedProgramFolder folder;
    TQoGenelCmp g;
    QPointer<TF_FiltreListeF> form;
    TsTabSheet* sheet = nullptr;
    QList<TCustomComboBox*> combos;
    QList<TsCheckBox*> checks;
    QList<QPair<QObject*, QChar>> keys;
};

// ---------------------------------------------------------------- the sort page

TEST_F(FilterSettings, TheSortPageHoldsTheFrameInOrderAtItsIndexAndPassesKeysOn)
{
    TQoFormBaseF other;
    auto* pages = new TsPageControl(&other);
    for (const char* name : {"TabA", "TabB"}) {
        auto* s = new TsTabSheet(&other);
        s->setObjectName(QString::fromLatin1(name));
        s->SetPageControl(pages);
    }
    TsTabSheet* page = g.CreateFilterSortPage(pages, 1, {});
    EXPECT_EQ(page->objectName(), QStringLiteral("TabSIRA"));
    EXPECT_EQ(page->PageIndex(), 1);
    EXPECT_EQ(page->Caption(), QStringLiteral("Sıralama"));
    EXPECT_EQ(pages->Pages(2)->objectName(), QStringLiteral("TabB"));

    QObject* sortFrame = frame();
    ASSERT_NE(sortFrame, nullptr);
    EXPECT_TRUE(sortFrame->inherits("TFR_FiltreSiralama"));
    QStringList order;
    for (QObject* c : ui::components(sortFrame))
        order << c->objectName();
    EXPECT_EQ(order, QStringList({"Label1", "ComboSIRA1", "CheckTERS1", "ComboSIRA2", "CheckTERS2", "ComboSIRA3",
                                  "CheckTERS3", "ComboSIRA4", "CheckTERS4", "ComboSIRA5", "CheckTERS5"}));
    EXPECT_EQ(sortFrame->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Sıralanacak Alanlar"));
    EXPECT_EQ(checks[4]->text(), QStringLiteral("Ters"));

    form->pages->SetActivePage(sheet);
    form->show();
    QApplication::processEvents();
    for (QWidget* w : QList<QWidget*>{sortFrame->findChild<QLabel*>(QStringLiteral("Label1")), checks[0], checks[4], combos[0]})
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString(); // no clipped text
    QTest::keyClick(combos[2], Qt::Key_A);
    QTest::keyClick(checks[0], Qt::Key_B);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].first, combos[2]);
    EXPECT_EQ(keys[0].second, QChar(u'a'));
    EXPECT_EQ(keys[1].first, checks[0]);

    const QString widest = QStringLiteral("YEDEKSUNUCU.SUNUCUTANIMI (YEDEKSUNUCU)");
    combos[0]->Items().Assign({QStringLiteral("Yok"), widest});
    combos[0]->showPopup();
    combos[0]->hidePopup();
    EXPECT_EQ(combos[0]->DropDownWidth(), g.GetTextWidth(combos[0]->window(), widest) + 40);
}

TEST_F(FilterSettings, SortCombosListTheOriginsInTurkishOrderWithTheTableWhenThereAreTwo)
{
    auto twoTables = jobFields();
    g.FFormSiralamaComboAktar(twoTables.get(), {combos[0], nullptr, combos[2]});
    const QStringList expected = {"Yok", "YEDEK.ADI (YEDEK)", "YEDEK.GRUBU (YEDEK)", "YEDEK.PERYOT (YEDEK)",
                                  "YEDEKSUNUCU.SUNUCUTANIMI (YEDEKSUNUCU)"};
    EXPECT_EQ(comboItems(combos[0]), expected);
    EXPECT_EQ(fieldList(combos[0]),
              QStringList({"", "YEDEK.ADI", "YEDEK.GRUBU", "YEDEK.PERYOT", "YEDEKSUNUCU.SUNUCUTANIMI"}));
    EXPECT_EQ(comboItems(combos[2]), expected); // copies
    EXPECT_EQ(fieldList(combos[2]), fieldList(combos[0]));

    // One table: no table names; Turkish order without regard to case; custom fields by their titles.
    general_db_test::AnyDatabase titles(false);
    titles.conn().ExecSQL(QStringLiteral("CREATE TABLE OZELALAN (BLKODU INTEGER, BASLIK VARCHAR(40))"));
    titles.conn().ExecSQL(QStringLiteral("INSERT INTO OZELALAN VALUES (7, 'çalışma saati')"));
    auto query = testing_support::adQuery(titles.conn(), QStringLiteral("SELECT * FROM OZELALAN"));
    query->Open();
    g.OzelAlanQuery = query.get();
    auto oneTable = tableWithOrigins({{"IKINCI", ftString, "YEDEK.ikinci"},
                                      {"ILK", ftString, "YEDEK.İLK"},
                                      {"CAN", ftString, "YEDEK.CAN"},
                                      {"OZELALANTANIM_7", ftString, "YEDEK.OZELALANTANIM_7"},
                                      {"DIGER", ftString, "YEDEK.ÇAM"}});
    g.FFormSiralamaComboAktar(oneTable.get(), {combos[1]});
    EXPECT_EQ(comboItems(combos[1]),
              QStringList({"Yok", "çalışma saati", "YEDEK.CAN", "YEDEK.ÇAM", "YEDEK.ikinci", "YEDEK.İLK"}));
    EXPECT_EQ(fieldList(combos[1])[1], QStringLiteral("YEDEK.OZELALANTANIM_7"));
    g.OzelAlanQuery = nullptr;
}

TEST_F(FilterSettings, SortingAComboSplitsEachCaptionAtItsFirstMarker)
{
    auto* lang = static_cast<TQoLangComboBox*>(combos[0]);
    lang->Items().Assign({QStringLiteral("b"), QStringLiteral("a/*x"), QStringLiteral("C")});
    lang->SetFieldListText({QStringLiteral("B.B"), QStringLiteral("A.A"), QStringLiteral("C.C")});
    g.FFormSiraComboSirala(lang);
    EXPECT_EQ(comboItems(lang), QStringList({"a", "b", "C"}));
    EXPECT_EQ(fieldList(lang), QStringList({"x/*A.A", "B.B", "C.C"}));

    TsComboBox plain; // no parallel list: left alone
    plain.Items().Assign({QStringLiteral("b"), QStringLiteral("a")});
    g.FFormSiraComboSirala(&plain);
    EXPECT_EQ(comboItems(&plain), QStringList({"b", "a"}));
}

// ---------------------------------------------------------------- the record file

TEST_F(FilterSettings, ASortChoiceIsOneRecordOfTheFileLaidOutByteForByte)
{
    auto table = jobFields();
    g.FFormSiralamaComboAktar(table.get(), combos);
    combos[0]->SetItemIndex(2); // YEDEK.GRUBU
    checks[0]->SetChecked(true);
    combos[1]->SetItemIndex(1); // YEDEK.ADI
    checks[4]->SetChecked(true);
    g.FFormSiralamaKaydet(frame(), combos, checks, QStringLiteral("X"));

    QByteArray expected(541, '\0');
    const auto put = [&](int at, const QByteArray& text) {
        expected[at] = char(text.size());
        expected.replace(at + 1, text.size(), text);
    };
    put(0, "XTF_FiltreListeF"); // the frame keys by its form's class
    put(31, "YEDEK.GRUBU");
    put(132, "YEDEK.ADI");
    expected[536] = 1;
    expected[540] = 1;
    EXPECT_EQ(readBytes(sortFile()), expected);

    // Another key appends; saving again rewrites the first record in place.
    g.FFormSiralamaKaydet(frame(), combos, checks, QString());
    EXPECT_EQ(readBytes(sortFile()).size(), 2 * 541);
    combos[0]->SetItemIndex(0);
    checks[0]->SetChecked(false);
    g.FFormSiralamaKaydet(frame(), combos, checks, QStringLiteral("X"));
    const QByteArray file = readBytes(sortFile());
    ASSERT_EQ(file.size(), 2 * 541);
    EXPECT_EQ(file[31], '\0');
    EXPECT_EQ(file[536], '\0');
    EXPECT_EQ(file.mid(541, 16), QByteArray("\x0FTF_FiltreListeF"));

    // Loading: the stored choice back; a key without a record clears everything.
    for (TCustomComboBox* c : combos)
        c->SetItemIndex(3);
    g.FFormSiralamaYukle(frame(), combos, checks, QStringLiteral("X"));
    EXPECT_EQ(combos[0]->ItemIndex(), 0);
    EXPECT_EQ(combos[1]->ItemIndex(), 1);
    EXPECT_EQ(combos[2]->ItemIndex(), 0);
    EXPECT_TRUE(checks[4]->Checked());
    checks[1]->SetChecked(true);
    g.FFormSiralamaYukle(frame(), combos, checks, QStringLiteral("Yeni"));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(combos[k]->ItemIndex(), 0);
        EXPECT_FALSE(checks[k]->Checked());
    }
}

TEST_F(FilterSettings, KeysAreCutToThirtyCharactersSoLongClassNamesShareARecord)
{
    TF_CokUzunBirListeFormununSinifAdiF first;
    TF_CokUzunBirListeFormununSinifAdiIkinciF second;
    auto table = jobFields();
    g.FFormSiralamaComboAktar(table.get(), combos);
    combos[0]->SetItemIndex(3);
    g.FFormSiralamaKaydet(&first, combos, checks, QString());
    const QByteArray file = readBytes(sortFile());
    ASSERT_EQ(file.size(), 541);
    EXPECT_EQ(file.mid(0, 31), QByteArray("\x1E") + QByteArray("TF_CokUzunBirListeFormununSinifAdiF").left(30));
    combos[0]->SetItemIndex(0);
    g.FFormSiralamaYukle(&second, combos, checks, QString());
    EXPECT_EQ(combos[0]->ItemIndex(), 3);
    g.FFormSiralamaKaydet(&second, combos, checks, QString());
    EXPECT_EQ(readBytes(sortFile()).size(), 541);
}

TEST_F(FilterSettings, AnOutsideRecordFileAddsNothingToTheOrderAndIsReadOnlyWhereItHoldsWholeRecords)
{
    auto table = jobFields();
    g.FFormSiralamaComboAktar(table.get(), combos);
    const auto record = [](const QByteArray& key, const QList<QByteArray>& fields, int lengthByte = -1) {
        QByteArray r(541, '\0');
        r[0] = char(key.size());
        r.replace(1, key.size(), key);
        for (int k = 0; k < fields.size(); ++k) {
            const int at = 31 + 101 * k;
            r[at] = char(lengthByte >= 0 ? lengthByte : fields[k].size());
            r.replace(at + 1, fields[k].size(), fields[k]);
        }
        return r;
    };
    struct Case {
        const char* what;
        QByteArray file;
        QList<int> selected;
    };
    const QByteArray longEntry = "YEDEK.ADI" + QByteArray(120, 'Z');
    const Case cases[] = {
        {"a field the combo lacks", record("TF_FiltreListeF", {"YEDEK.ADI; DELETE FROM YEDEK", "YEDEK.GRUBU"}),
         {-1, 2, 0, 0, 0}},
        {"two records and a partial third", record("A", {"YEDEK.ADI"}) + record("TF_FiltreListeF", {"", "YEDEK.ADI"}) +
                                                 record("TF_FiltreListeF", {"YEDEK.GRUBU"}).left(100),
         {0, 1, 0, 0, 0}},
        // The text runs into the next field, whose length byte it overwrites: neither selects anything.
        {"a length byte of 255", record("TF_FiltreListeF", {longEntry}, 255), {-1, -1, 0, 0, 0}},
        {"a partial record only", record("TF_FiltreListeF", {"YEDEK.ADI"}).left(540), {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(sortFile(), c.file);
        for (TCustomComboBox* combo : combos)
            combo->SetItemIndex(4);
        g.FFormSiralamaYukle(frame(), combos, checks, QString());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(combos[k]->ItemIndex(), c.selected[k]) << "combo " << k + 1;
        EXPECT_FALSE(g.FFormSiralamaSQLAktar(form, nullptr, QString()).contains(QLatin1String("DELETE")));
    }
    // Appending after a partial record gives it the place of a whole one.
    g.FFormSiralamaKaydet(frame(), combos, checks, QStringLiteral("P"));
    EXPECT_EQ(readBytes(sortFile()).size(), 541);
}

} // namespace

// Saves a sort choice for a new key to FilterSort.Ini of the program folder args[0] on a disk that takes no
// file past 4 KB. Exit 0 when the save raised, 1 when it claimed success.
QO_TEST_CHILD(saveSortOnAFullDisk)
{
    qo::setExecutablePath(args.value(0));
    testing_support::limitFileSize(4096);
    TQoGenelCmp g;
    TF_CokUzunBirListeFormununSinifAdiF owner;
    try {
        g.FFormSiralamaKaydet(&owner, {}, {}, QStringLiteral("Yeni"));
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

namespace {

TEST_F(FilterSettings, ASaveThatCannotBeWrittenRaisesAndLeavesTheFileAsItWas)
{
    QByteArray before;
    for (int i = 0; i < 7; ++i)
        before += QByteArray(1, char(2)) + QByteArray::number(10 + i) + QByteArray(538, char('a' + i));
    writeBytes(sortFile(), before);
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("saveSortOnAFullDisk", {folder.dir.file(QStringLiteral("prog"))}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << "the save did not raise";
    EXPECT_EQ(readBytes(sortFile()), before);
}

// ---------------------------------------------------------------- the ORDER BY clause

TEST_F(FilterSettings, TheOrderByClauseTakesEachChosenFieldOnceAndReachesEveryQueryKind)
{
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("jobs.fdb"));
    testing_support::createFirebirdDatabase(
        path, {"CREATE TABLE YEDEK (BLKODU INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(50), GRUBU VARCHAR(50), "
               "NOTLAR BLOB SUB_TYPE 0)",
               "INSERT INTO YEDEK VALUES (1, 'Stok', 'Depo', NULL)", "INSERT INTO YEDEK VALUES (2, 'Maaş', 'Muhasebe', NULL)",
               "INSERT INTO YEDEK VALUES (3, 'Cari', 'Muhasebe', NULL)", "INSERT INTO YEDEK VALUES (4, 'Arşiv', 'Depo', NULL)"});
    testing_support::FirebirdConnection conn(path);
    TQoIBQuery q;
    q.SetDatabase(conn.database.get());
    q.SetTransaction(conn.transaction.get());
    q.SQL().SetText(QStringLiteral("SELECT * FROM YEDEK"));
    q.Open();
    g.FFormSiralamaComboAktar(&q, combos);
    EXPECT_EQ(comboItems(combos[0]), QStringList({"Yok", "YEDEK.ADI", "YEDEK.BLKODU", "YEDEK.GRUBU"}));
    q.Close();

    const auto choose = [&](const QString& entry, int k, bool descending) {
        combos[k]->SetItemIndex(int(fieldList(combos[k]).indexOf(entry)));
        checks[k]->SetChecked(descending);
    };
    choose(QStringLiteral("YEDEK.GRUBU"), 0, true);
    choose(QStringLiteral("YEDEK.ADI"), 1, false);
    choose(QStringLiteral("YEDEK.GRUBU"), 3, false); // twice: once in the clause
    const QString clause = QStringLiteral("ORDER BY  YEDEK.GRUBU DESC, YEDEK.ADI");
    EXPECT_EQ(g.FFormSiralamaSQLAktar(form, &q, QString()), clause);
    EXPECT_EQ(q.SQL().Strings(q.SQL().Count() - 1), clause);
    q.Open();
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName(QStringLiteral("ADI"))->AsString();
    EXPECT_EQ(names, QStringList({"Cari", "Maaş", "Arşiv", "Stok"}));
    q.Close();

    general_db_test::AnyDatabase any(false);
    auto ad = testing_support::adQuery(any.conn(), QStringLiteral("SELECT * FROM T"));
    TQoTempData temp;
    EXPECT_EQ(g.FFormSiralamaSQLAktar(form, ad.get(), QString()), clause);
    EXPECT_EQ(g.FFormSiralamaSQLAktar(form, &temp, QString()), clause);
    EXPECT_EQ(ad->SQL().Strings(ad->SQL().Count() - 1), clause);
    EXPECT_EQ(temp.QO_SQL().Text().trimmed(), clause);

    // Nothing chosen: nothing added.
    for (TCustomComboBox* c : combos)
        c->SetItemIndex(0);
    const int lines = ad->SQL().Count();
    EXPECT_EQ(g.FFormSiralamaSQLAktar(form, ad.get(), QString()), QString());
    EXPECT_EQ(ad->SQL().Count(), lines);
}

TEST_F(FilterSettings, AFieldWhoseEntryEndsAnotherIsStillSorted)
{
    auto table = tableWithOrigins({{"B1", ftString, "AA.B"}, {"B2", ftString, "A.B"}});
    g.FFormSiralamaComboAktar(table.get(), combos);
    combos[0]->SetItemIndex(int(fieldList(combos[0]).indexOf(QStringLiteral("AA.B"))));
    combos[1]->SetItemIndex(int(fieldList(combos[1]).indexOf(QStringLiteral("A.B"))));
    EXPECT_EQ(g.FFormSiralamaSQLAktar(form, nullptr, QString()), QStringLiteral("ORDER BY  AA.B, A.B"));
}

// ---------------------------------------------------------------- custom filters

TEST_F(FilterSettings, CustomFiltersAreMadePerFieldType)
{
    struct Edit {
        const char* name;
        int tag;
        int filterType;
        int left;
        int widthLess; // ParentC's width less this, or (negative) the width itself
    };
    struct Case {
        TFieldType type;
        int boxHeight;
        QList<Edit> edits;
    };
    const Case cases[] = {
        {ftString, 45, {{"QoFiltre_YEDEK_F", 1112, 0, 10, 40}}},
        {ftSmallint, 45, {{"QoFiltre_YEDEK_F", 1112, 0, 10, 40}}},
        {ftInteger, 63, {{"QoFiltreCalc_YEDEK_F_1", 1112, 5, 10, 40}, {"QoFiltreCalc_YEDEK_F_2", 0, 4, 10, 40}}},
        {ftFloat, 63, {{"QoFiltreCalc_YEDEK_F_1", 1112, 5, 10, 40}, {"QoFiltreCalc_YEDEK_F_2", 0, 4, 10, 40}}},
        {ftDate, 63, {{"QoFiltreD_YEDEK_F_1", 1112, 5, 10, 40}, {"QoFiltreD_YEDEK_F_2", 0, 4, 10, 40}}},
        {ftTime, 63, {{"QoFiltreT_YEDEK_F_1", 1112, 5, 10, 45}, {"QoFiltreT_YEDEK_F_2", 0, 4, 10, 45}}},
        {ftTimeStamp,
         63,
         {{"QoFiltreD_YEDEK_F_1", 1112, 5, 10, 90},
          {"QoFiltreT_YEDEK_F_1", 0, 5, 225, -45},
          {"QoFiltreD_YEDEK_F_2", 0, 4, 10, 90},
          {"QoFiltreT_YEDEK_F_2", 0, 4, 225, -45}}},
        {ftBlob, 45, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(db::fieldTypeName(c.type).toStdString());
        auto* target = new QWidget(form);
        target->resize(300, 400);
        g.FFormOzelFiltreCreate(QStringLiteral("Alan"), QStringLiteral("YEDEK.F"), c.type, target,
                                [this](QObject* s, QChar& k) { keys << qMakePair(s, k); }, QStringLiteral("G"));
        g.FFormOzelFiltreCreate(QStringLiteral("Alan"), QStringLiteral("YEDEK.F"), c.type, target, {}, {});
        const QList<TsGroupBox*> boxes = target->findChildren<TsGroupBox*>();
        ASSERT_EQ(boxes.size(), c.edits.isEmpty() ? 2 : 1) << "the same field makes one filter";
        TsGroupBox* box = boxes.first();
        EXPECT_EQ(ui::ComponentTag(box), 1111);
        EXPECT_EQ(box->title(), QStringLiteral("Alan"));
        EXPECT_EQ(box->height(), c.boxHeight);
        EXPECT_EQ(ui::ownerOf(box), form.data());
        const QList<TCustomEdit*> edits = box->findChildren<TCustomEdit*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(edits.size(), c.edits.size());
        for (const Edit& e : c.edits) {
            SCOPED_TRACE(e.name);
            auto* edit = box->findChild<TCustomEdit*>(QString::fromLatin1(e.name));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(ui::ComponentTag(edit), e.tag);
            EXPECT_EQ(ui::GetPropValue(edit, QStringLiteral("F_FilterType")).toInt(), e.filterType);
            EXPECT_EQ(ui::GetPropValue(edit, QStringLiteral("F_FieldName")).toString(), QStringLiteral("YEDEK.F"));
            EXPECT_EQ(ui::GetPropValue(edit, QStringLiteral("F_FiltreGrubu")).toString(), QStringLiteral("G"));
            EXPECT_TRUE(ui::GetPropValue(edit, QStringLiteral("F_Customized")).toBool());
            EXPECT_EQ(edit->x(), e.left);
            EXPECT_EQ(edit->width(), e.widthLess < 0 ? -e.widthLess : 300 - e.widthLess);
            keys.clear();
            QChar typed = u'k';
            edit->OnKeyPress(edit, typed);
            ASSERT_EQ(keys.size(), 1);
            EXPECT_EQ(keys[0].first, edit);
        }
        if (c.type == ftSmallint) {
            EXPECT_EQ(ui::GetPropValue(edits[0], QStringLiteral("F_FieldType")).toInt(), int(QoEdit::ftInteger));
        }
        if (c.type == ftFloat) {
            EXPECT_EQ(ui::GetPropValue(edits[0], QStringLiteral("DecimalPlaces")).toInt(), 2);
        }
        if (c.type == ftTimeStamp) {
            auto* date = box->findChild<TQoFiltreDateEdit*>(QStringLiteral("QoFiltreD_YEDEK_F_1"));
            EXPECT_EQ(date->F_QoFltTimeEdit(), box->findChild<TQoFiltreTimeEdit*>(QStringLiteral("QoFiltreT_YEDEK_F_1")));
        }
        delete target;
    }
}

TEST_F(FilterSettings, TypedKeysReachTheHandlerAndTwoBoundsSelectTheRowsBetween)
{
    testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("jobs.fdb"));
    testing_support::createFirebirdDatabase(path, {"CREATE TABLE YEDEK (BLKODU INTEGER NOT NULL PRIMARY KEY, PERYOT INTEGER)",
                                                   "INSERT INTO YEDEK VALUES (1, 1)", "INSERT INTO YEDEK VALUES (2, 3)",
                                                   "INSERT INTO YEDEK VALUES (3, 5)", "INSERT INTO YEDEK VALUES (4, 7)"});
    g.FFormOzelFiltreCreate(QStringLiteral("Peryot"), QStringLiteral("YEDEK.PERYOT"), ftInteger, form->scroll,
                            [this](QObject* s, QChar& k) { keys << qMakePair(s, k); }, QStringLiteral("OZEL"));
    auto* lower = form->findChild<TQoFiltreCalcEdit*>(QStringLiteral("QoFiltreCalc_YEDEK_PERYOT_1"));
    auto* upper = form->findChild<TQoFiltreCalcEdit*>(QStringLiteral("QoFiltreCalc_YEDEK_PERYOT_2"));
    ASSERT_TRUE(lower && upper);
    form->show();
    QTest::keyClicks(lower, QStringLiteral("3"));
    lower->SetValue(3);
    upper->SetValue(5);
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys[0].first, lower);

    testing_support::FirebirdConnection conn(path);
    TQoIBQuery q;
    q.SetDatabase(conn.database.get());
    q.SetTransaction(conn.transaction.get());
    q.SQL().SetText(QStringLiteral("SELECT BLKODU FROM YEDEK WHERE 1=1"));
    g.FFormSQLKodAktar(&q, form, QStringLiteral("OZEL"));
    q.SQL().Add(QStringLiteral("ORDER BY BLKODU"));
    q.Open();
    QList<int> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << q.FieldByName(QStringLiteral("BLKODU"))->AsInteger();
    EXPECT_EQ(rows, QList<int>({2, 3}));
}

TEST_F(FilterSettings, SavedCustomFiltersComeBackInFileOrderOnlyForFieldsTheFormStillLists)
{
    auto table = jobFields();
    g.FFormSiralamaComboAktar(table.get(), combos);
    g.FFormOzelFiltreCreate(QStringLiteral("Peryot"), QStringLiteral("YEDEK.PERYOT"), ftInteger, form->scroll, {}, {});
    g.FFormOzelFiltreCreate(QStringLiteral("Adı"), QStringLiteral("YEDEK.ADI"), ftString, form->scroll, {}, {});
    g.FFormOzelFiltreCreate(QStringLiteral("Sunucu"), QStringLiteral("YEDEKSUNUCU.SUNUCUTANIMI"), ftString, form->scroll,
                            {}, {});
    auto* foreign = new TsGroupBox(form); // another box stays
    ui::SetComponentTag(foreign, 7);
    g.FFormAyarKaydet(form, QString());
    EXPECT_TRUE(form->findChildren<QLineEdit*>(QStringLiteral("QoFiltre_YEDEK_ADI")).isEmpty());
    EXPECT_EQ(form->findChildren<TsGroupBox*>().size(), 1);
    TMemIniFile saved(iniFile(QStringLiteral("FilterCustField.ini")));
    TStringList lines;
    saved.ReadSectionValues(QStringLiteral("TF_FiltreListeF"), lines);
    EXPECT_EQ(lines.ToStringList(), QStringList({"QoFiltreCalc_YEDEK_PERYOT_1=YEDEK.PERYOT", "QoFiltre_YEDEK_ADI=YEDEK.ADI",
                                                 "QoFiltre_YEDEKSUNUCU_SUNUCUTANIMI=YEDEKSUNUCU.SUNUCUTANIMI"}));

    // The server table's field left the dataset; the rest return in file order, each in its table's group.
    auto fewer = tableWithOrigins({{"ADI", ftString, "YEDEK.ADI"}, {"PERYOT", ftInteger, "YEDEK.PERYOT"}});
    g.FFormAyarYukle(form, {"YEDEKSUNUCU", "YEDEK"}, {"S", "Y"}, fewer.get(), {}, QString());
    QStringList titles;
    for (QObject* c : ui::components(form))
        if (auto* box = qobject_cast<TsGroupBox*>(c); box && ui::ComponentTag(box) == 1111)
            titles << box->title();
    EXPECT_EQ(titles, QStringList({"YEDEK.PERYOT", "YEDEK.ADI"}));
    EXPECT_EQ(ui::GetPropValue(form->findChild<QObject*>(QStringLiteral("QoFiltre_YEDEK_ADI")), "F_FiltreGrubu").toString(),
              QStringLiteral("Y"));
}

TEST_F(FilterSettings, TheCriterionComboListsTheSortFieldsAndSelectsTheStoredOne)
{
    auto table = jobFields();
    g.FFormSiralamaComboAktar(table.get(), combos);
    delete form->scroll;
    auto* criterion = new TQoLangComboBox(form);
    criterion->setObjectName(QStringLiteral("ComboOZEL"));
    QList<QObject*> changes;
    criterion->OnChange = [&](QObject* sender) {
        changes << sender;
        throw Exception(QStringLiteral("handler error"));
    };
    g.FFormOzelKriterYukle(form, combos[0], {}, table.get(), {}, {});
    EXPECT_EQ(comboItems(criterion), comboItems(combos[0]).mid(1));
    EXPECT_EQ(criterion->ItemIndex(), -1);
    criterion->SetItemIndex(1);
    g.FFormOzelKriterKaydet(form);
    EXPECT_EQ(TMemIniFile(iniFile(QStringLiteral("FilterCustCriter.ini")))
                  .ReadString(QStringLiteral("TF_FiltreListeF"), QStringLiteral("Value"), QString()),
              QStringLiteral("YEDEK.GRUBU"));
    criterion->SetItemIndex(-1);
    changes.clear();
    EXPECT_NO_THROW(g.FFormOzelKriterYukle(form, combos[0], {}, table.get(), {}, {}));
    EXPECT_EQ(criterion->ItemIndex(), 1);
    EXPECT_EQ(changes, QList<QObject*>({form.data()}));
}

// ---------------------------------------------------------------- the operator customisation

TEST_F(FilterSettings, CustomisedOperatorsAreStoredAndOnlyValidOnesComeBack)
{
    form->adi->F_Customized = true;
    form->adi->F_FilterType = QoFiltreEdit::ftLike1;
    form->adi->F_Ayirac = u';';
    form->peryot->F_Customized = true;
    form->peryot->F_FilterType = QoFiltreEdit::dftBuyuk;
    g.FFormOzellestirmeKaydet(form, QString());
    TMemIniFile stored(iniFile(QStringLiteral("FilterCustCriter.ini")));
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("TF_FiltreListeF"), QStringLiteral("QoFiltreADI"), -1), 6);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("TF_FiltreListeF_Ayirac"), QStringLiteral("QoFiltreADI"), -1), 59);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("TF_FiltreListeF_Ayirac"), QStringLiteral("ComboHEDEF"), -1), 44);
    EXPECT_FALSE(stored.ValueExists(QStringLiteral("TF_FiltreListeF"), QStringLiteral("ComboHEDEF")));

    struct Case {
        int stored;
        bool likeRight;
        int textLoads;  // the text filter's operator after loading (it starts at 0)
        int numberLoads; // the number filter's (it starts at 0)
    };
    const Case cases[] = {
        {3, true, 3, 3},   {8, true, 8, 0},   {8, false, 6, 0}, {9, false, 7, 0}, {10, true, 0, 0},
        {12, true, 0, 0},  {6, true, 6, 0},   {13, true, 13, 0}, {99, true, 0, 0}, {-1, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TMemIniFile file(iniFile(QStringLiteral("FilterCustCriter.ini")));
        file.WriteInteger(QStringLiteral("TF_FiltreListeF"), QStringLiteral("QoFiltreADI"), c.stored);
        file.WriteInteger(QStringLiteral("TF_FiltreListeF"), QStringLiteral("CalcPERYOT"), c.stored);
        file.WriteInteger(QStringLiteral("TF_FiltreListeF_Ayirac"), QStringLiteral("QoFiltreADI"), c.stored == -1 ? 0x1F600 : 124);
        file.UpdateFile();
        form->adi->F_FilterType = QoFiltreEdit::ftEsit;
        form->adi->F_Ayirac = u',';
        form->peryot->F_FilterType = QoFiltreEdit::dftEsit;
        g.Yetki_SQLLikeYY = c.likeRight;
        g.FFormOzellestirmeYukle(form, QString());
        EXPECT_EQ(int(form->adi->F_FilterType), c.textLoads);
        EXPECT_EQ(int(form->peryot->F_FilterType), c.numberLoads);
        EXPECT_EQ(form->adi->F_Ayirac, c.stored == -1 ? QChar(u',') : QChar(u'|'));
    }
    g.Yetki_SQLLikeYY = true;

    // Criteria loaded by name own the operators: closing the form leaves the file alone.
    const QByteArray before = readBytes(iniFile(QStringLiteral("FilterCustCriter.ini")));
    form->SetNesneOzellestirmeYuklendi(true);
    form->adi->F_FilterType = QoFiltreEdit::ftNotLike1;
    g.FFormAyarKaydet(form, QString());
    EXPECT_EQ(readBytes(iniFile(QStringLiteral("FilterCustCriter.ini"))), before);
}

// ---------------------------------------------------------------- the input box

TEST(InputBox, TheSeamSeesTheRequestAndTypesTheAnswer)
{
    ScopedDialogSeam seam;
    seam.onRequest = [](const qo::DialogRequest& r) { static_cast<QInputDialog*>(r.Dialog)->setTextValue("Haftalik"); };
    QString value = QStringLiteral("eski");
    EXPECT_TRUE(qo::InputQuery(QStringLiteral("Başlık"), QStringLiteral("Kayıt Adı"), value));
    EXPECT_EQ(value, QStringLiteral("Haftalik"));
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests[0].Kind, qo::DialogKind::Input);
    EXPECT_EQ(seam.requests[0].Caption, QStringLiteral("Başlık"));
    EXPECT_EQ(seam.requests[0].Text, QStringLiteral("Kayıt Adı"));

    ScopedDialogSeam cancel(qo::IDCANCEL);
    cancel.onRequest = seam.onRequest;
    value = QStringLiteral("eski");
    EXPECT_FALSE(qo::InputQuery(QStringLiteral("Başlık"), QStringLiteral("Kayıt Adı"), value));
    EXPECT_EQ(value, QStringLiteral("eski"));
    EXPECT_EQ(qo::InputBox(QStringLiteral("B"), QStringLiteral("P"), QStringLiteral("varsayılan")), QStringLiteral("varsayılan"));

    cancel.onRequest = [](const qo::DialogRequest& r) {
        auto* line = r.Dialog->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    };
    qo::InputQuery(QStringLiteral("B"), QStringLiteral("Şifre"), value, true);
}

// ---------------------------------------------------------------- named and default criteria

TEST_F(FilterSettings, ANamedSetHoldsEachControlsValueAndComesBackAfterTheClearAction)
{
    const QString file = iniFile(QStringLiteral("FFormKriter_Liste.ini"));
    form->adi->SetText(QStringLiteral("Muhasebe"));
    form->grubu->SetItemIndex(2);
    form->hedef->SetText(QStringLiteral("/yedek/"));
    form->peryot->SetValue(12.5);
    form->son->SetText(QStringLiteral("11.11.1111"));
    form->tipi->SetItemIndex(1);
    {
        ScopedDialogSeam seam;
        seam.onRequest = [](const qo::DialogRequest& r) {
            if (r.Kind == qo::DialogKind::Input)
                static_cast<QInputDialog*>(r.Dialog)->setTextValue("Haftalik");
        };
        g.FFormPopupKriteriKaydet(form, file, QString());
        ASSERT_EQ(seam.requests.size(), 1);
        EXPECT_EQ(seam.requests[0].Text, QStringLiteral("Kayıt Adı"));
    }
    TMemIniFile saved(file);
    TStringList lines;
    saved.ReadSectionValues(QStringLiteral("TF_FiltreListeF|Haftalik"), lines);
    EXPECT_EQ(lines.ToStringList(), QStringList({"QoFiltreADI=Muhasebe", "ComboGRUBU=2", "ComboHEDEF=/yedek/",
                                                 "CalcPERYOT=12.5", "DateSON=Date", "LangTIPI=1"}));

    // Overwriting asks first; No leaves the file byte for byte.
    const QByteArray before = readBytes(file);
    form->adi->SetText(QStringLiteral("Depo"));
    {
        ScopedDialogSeam no(qo::IDNO);
        g.FFormPopupKriteriKaydet(form, file, QStringLiteral("TF_FiltreListeF|Haftalik"));
        EXPECT_EQ(no.texts(), QStringList({"Seçilen kayıt değiştirilsin mi?"}));
    }
    EXPECT_EQ(readBytes(file), before);

    // A number edit holding 0 is not written; loading clears first, so it ends at 0.
    form->peryot->SetValue(0);
    form->son->SetDate(EncodeDate(2024, 3, 5));
    {
        ScopedDialogSeam yes(qo::IDYES);
        g.FFormPopupKriteriKaydet(form, file, QStringLiteral("TF_FiltreListeF|Haftalik"));
    }
    {
        TMemIniFile edit(file);
        edit.WriteString(QStringLiteral("TF_FiltreListeF|Haftalik"), QStringLiteral("CalcPERYOT"), "12.5");
        edit.WriteString(QStringLiteral("TF_FiltreListeF|Haftalik"), QStringLiteral("DateSON"), "Date");
        edit.DeleteKey(QStringLiteral("TF_FiltreListeF|Haftalik"), QStringLiteral("ComboHEDEF"));
        edit.UpdateFile();
    }
    form->hedef->SetText(QStringLiteral("kalır mı"));
    form->adi->SetText(QString());
    SetNowSource([] { return EncodeDate(2026, 12, 16) + 0.5; });
    g.FFormPopupKriteriYukle(form, file, QStringLiteral("TF_FiltreListeF|Haftalik"));
    SetNowSource(nullptr);
    EXPECT_EQ(form->cleared, 1);
    EXPECT_EQ(form->adi->Text(), QStringLiteral("Depo"));
    EXPECT_EQ(form->grubu->ItemIndex(), 2);
    EXPECT_EQ(form->hedef->Text().trimmed(), QString()); // cleared, not in the set
    EXPECT_DOUBLE_EQ(form->peryot->Value(), 12.5);
    EXPECT_EQ(form->son->Date(), EncodeDate(2026, 12, 16));
    EXPECT_EQ(form->tipi->ItemIndex(), 1);
    EXPECT_TRUE(form->NesneOzellestirmeYuklendi());
}

TEST_F(FilterSettings, OverwritingASetKeepsItsOpeningMark)
{
    const QString file = iniFile(QStringLiteral("FFormKriter_Liste.ini"));
    const QString section = QStringLiteral("TF_FiltreListeF|Haftalik");
    const QString mark = QStringLiteral("DefaultChecked");
    // The mark as the extra popup left it: none, off, on, and the value that never loads.
    for (const char* stored : {static_cast<const char*>(nullptr), "0", "1", "2"}) {
        SCOPED_TRACE(stored ? stored : "no mark");
        QFile::remove(file);
        {
            TMemIniFile edit(file);
            edit.WriteString(section, QStringLiteral("QoFiltreADI"), QStringLiteral("Eski"));
            if (stored)
                edit.WriteString(section, mark, QString::fromLatin1(stored));
            edit.WriteString(section, QStringLiteral("ComboHEDEF"), QStringLiteral("/eski/"));
            edit.UpdateFile();
        }
        form->adi->SetText(QStringLiteral("Yeni"));
        {
            ScopedDialogSeam yes(qo::IDYES);
            g.FFormPopupKriteriKaydet(form, file, section);
        }
        const TMemIniFile saved(file);
        EXPECT_EQ(saved.ReadString(section, QStringLiteral("QoFiltreADI"), {}), QStringLiteral("Yeni"));
        EXPECT_FALSE(saved.ValueExists(section, QStringLiteral("ComboHEDEF"))); // the old values went
        EXPECT_EQ(saved.ValueExists(section, mark), stored != nullptr);
        if (stored)
            EXPECT_EQ(saved.ReadString(section, mark, {}), QString::fromLatin1(stored));
    }

    // A set marked for the opening still loads when the form's settings load.
    TQoFFormExtPopup popup;
    popup.SetQoGenel(&g);
    popup.SetKriterAdi(QStringLiteral("Liste"));
    {
        TMemIniFile edit(popup.KriterDosyaAdi());
        edit.WriteInteger(section, mark, 1);
        edit.UpdateFile();
    }
    form->adi->SetText(QStringLiteral("Depo"));
    {
        ScopedDialogSeam yes(qo::IDYES);
        g.FFormPopupKriteriKaydet(form, popup.KriterDosyaAdi(), section);
    }
    form->adi->SetText(QString());
    popup.VarsayilanKriterYukle(form);
    EXPECT_EQ(form->adi->Text(), QStringLiteral("Depo"));
}

TEST_F(FilterSettings, ABlankOrCancelledNameWritesNothing)
{
    const QString file = iniFile(QStringLiteral("FFormKriter_Liste.ini"));
    {
        ScopedDialogSeam cancel(qo::IDCANCEL);
        g.FFormPopupKriteriKaydet(form, file, QString());
    }
    EXPECT_FALSE(QFile::exists(file));
    ScopedDialogSeam blank;
    blank.onRequest = [](const qo::DialogRequest& r) {
        if (r.Kind == qo::DialogKind::Input)
            static_cast<QInputDialog*>(r.Dialog)->setTextValue("   ");
    };
    EXPECT_THROW(g.FFormPopupKriteriKaydet(form, file, QString()), EAbort);
    EXPECT_EQ(blank.texts().last(), QStringLiteral("Geçersiz kayıt adı."));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FilterSettings, TestValuesFillEveryFilterKind)
{
    SetNowSource([] { return EncodeDate(2026, 12, 16) + 0.5; });
    g.FFormRasgeleVeriDoldur(form);
    SetNowSource(nullptr);
    // The filters sit on a sheet, which is no frame: they are the form's own components.
    EXPECT_EQ(form->adi->Text(), QStringLiteral("123"));
    EXPECT_EQ(form->hedef->Text(), QStringLiteral("123"));
    EXPECT_EQ(form->grubu->ItemIndex(), 1);
    EXPECT_GE(form->peryot->Value(), 1);
    EXPECT_LE(form->peryot->Value(), 99);
    EXPECT_EQ(form->peryot->Value(), std::floor(form->peryot->Value()));
    EXPECT_GE(form->son->Date(), EncodeDate(2026, 12, 16) - 100);
    EXPECT_LE(form->son->Date(), EncodeDate(2026, 12, 15));
}

TEST_F(FilterSettings, DefaultSetsOfTheFormLoadWhenItsSettingsLoad)
{
    TQoFFormExtPopup popup;
    popup.SetQoGenel(&g);
    popup.SetKriterAdi(QStringLiteral("Liste"));
    EXPECT_EQ(popup.KriterDosyaAdi(), iniFile(QStringLiteral("FFormKriter_Liste.ini")));
    popup.VarsayilanKriterYukle(form); // no file: nothing
    EXPECT_EQ(form->cleared, 0);

    TMemIniFile file(popup.KriterDosyaAdi());
    const std::pair<const char*, int> sections[] = {
        {"TF_FiltreListeF|A", 1}, {"TF_FiltreListeF|B", 2}, {"TF_FiltreListeFX|C", 1}, {"TF_DigerF|D", 1}};
    for (const auto& [section, flag] : sections) {
        file.WriteInteger(QString::fromLatin1(section), QStringLiteral("DefaultChecked"), flag);
        file.WriteString(QString::fromLatin1(section), QStringLiteral("QoFiltreADI"), QString::fromLatin1(section));
    }
    file.UpdateFile();
    struct Case {
        const char* prefix;
        QString loaded;
    };
    for (const Case& c : {Case{"", QStringLiteral("TF_FiltreListeF|A")}, Case{"X", QStringLiteral("TF_FiltreListeFX|C")}}) {
        form->SetFormPrefix(QString::fromLatin1(c.prefix));
        form->adi->SetText(QString());
        const int clearedBefore = form->cleared;
        popup.VarsayilanKriterYukle(form);
        EXPECT_EQ(form->adi->Text(), c.loaded);
        EXPECT_EQ(form->cleared, clearedBefore + 1) << "exactly one set loads";
    }

    // Through the settings' load, once FormGoster stored the popup.
    form->SetFormPrefix(QString());
    form->adi->SetText(QString());
    g.SetQoFFormExtPopup(&popup);
    g.FFormAyarYukle(form, {}, {}, nullptr, {}, QString());
    EXPECT_EQ(form->adi->Text(), QStringLiteral("TF_FiltreListeF|A"));
}

// ---------------------------------------------------------------- the filter-options button

struct OpenedForm {
    template <class T>
    QPointer<T> open(TQoGenelCmp& g, QObject* popup)
    {
        QPointer<T> form;
        g.FormGoster(T::staticMetaObject, form, true, false, {}, {}, nullptr, false, false, popup, -1, false,
                     nullptr, {});
        return form;
    }
};

// The texts of the popup's entries, a sub-menu's as "title/entry".
QStringList menuTexts(TMenuItem* root, const QString& path = {})
{
    QStringList texts;
    for (int i = 0; i < root->Count(); ++i) {
        const QString text = path + root->Items(i)->Caption();
        texts << text;
        texts << menuTexts(root->Items(i), text + u'/');
    }
    return texts;
}

TMenuItem* menuItem(TMenuItem* root, const QString& sub, const QString& entry)
{
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == sub)
            for (int j = 0; j < root->Items(i)->Count(); ++j)
                if (root->Items(i)->Items(j)->Caption() == entry)
                    return root->Items(i)->Items(j);
    return nullptr;
}

TEST_F(FilterSettings, TheFilterOptionsButtonDropsTheFormsSavedSetsDownOnCtrlG)
{
    TQoFFormExtPopup popup;
    popup.SetQoGenel(&g);
    popup.SetKriterAdi(QStringLiteral("Liste"));
    TMemIniFile file(popup.KriterDosyaAdi());
    file.WriteString(QStringLiteral("TF_FiltreListeF|Haftalik"), QStringLiteral("QoFiltreADI"), QStringLiteral("Depo"));
    file.WriteString(QStringLiteral("TF_FiltreListeF|Aylik"), QStringLiteral("QoFiltreADI"), QStringLiteral("Stok"));
    file.WriteString(QStringLiteral("TF_DigerF|Yillik"), QStringLiteral("QoFiltreADI"), QStringLiteral("Maaş"));
    file.UpdateFile();

    QPointer<TF_FiltreListeF> listForm = OpenedForm().open<TF_FiltreListeF>(g, &popup);
    ASSERT_TRUE(listForm);
    const auto cleanup = qScopeGuard([&] { delete listForm.data(); });
    EXPECT_EQ(g.QoFFormExtPopup(), &popup);
    auto* button = listForm->status->findChild<TsSpeedButton*>(QStringLiteral("Button_FiltreKaydet"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), QStringLiteral("Filtreleme Seçenekleri"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Filtreleme Seçenekleri (Ctrl+G)"));
    EXPECT_EQ(button->size(), QSize(180, 17));
    listForm->resize(600, 400);
    QApplication::processEvents();
    EXPECT_GT(button->x(), listForm->status->width() / 2) << "at the right end";

    QApplication::setActiveWindow(listForm->window());
    listForm->adi->setFocus();
    QStringList shown;
    QTimer::singleShot(0, &popup, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = menuTexts(popup.PopupMenu()->Items());
            menu->close();
        }
    });
    QTest::keyClick(listForm->adi, Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(shown, QStringList({"Kriterleri Kaydet...", "Haftalik", "Haftalik/Yükle", "Haftalik/Üzerine Kaydet",
                                  "Haftalik/Açılışta Yükle", "Haftalik/Sil", "Aylik", "Aylik/Yükle",
                                  "Aylik/Üzerine Kaydet", "Aylik/Açılışta Yükle", "Aylik/Sil"}));

    TMenuItem* root = popup.PopupMenu()->Items();
    ASSERT_NE(menuItem(root, "Aylik", "Yükle"), nullptr);
    menuItem(root, "Aylik", "Yükle")->trigger();
    EXPECT_EQ(listForm->adi->Text(), QStringLiteral("Stok"));
    menuItem(root, "Aylik", "Açılışta Yükle")->trigger();
    EXPECT_EQ(TMemIniFile(popup.KriterDosyaAdi()).ReadString("TF_FiltreListeF|Aylik", "DefaultChecked", {}), "1");
    menuItem(root, "Aylik", "Açılışta Yükle")->trigger();
    EXPECT_EQ(TMemIniFile(popup.KriterDosyaAdi()).ReadString("TF_FiltreListeF|Aylik", "DefaultChecked", {}), "0");
    {
        ScopedDialogSeam yes(qo::IDYES);
        menuItem(root, "Haftalik", "Sil")->trigger();
        EXPECT_EQ(yes.texts(), QStringList({"Kayıt silinsin mi?"}));
    }
    EXPECT_FALSE(TMemIniFile(popup.KriterDosyaAdi()).SectionExists("TF_FiltreListeF|Haftalik"));

    // A blank name ends in the entry's handler: the application's error handler sees nothing.
    int errors = 0;
    TApplication* app = TApplication::Instance();
    ASSERT_NE(app, nullptr);
    const auto oldHandler = app->OnException;
    app->OnException = [&](const std::exception&) { ++errors; };
    {
        ScopedDialogSeam blank;
        blank.onRequest = [](const qo::DialogRequest& r) {
            if (r.Kind == qo::DialogKind::Input)
                static_cast<QInputDialog*>(r.Dialog)->setTextValue(" ");
        };
        EXPECT_NO_THROW(root->Items(0)->trigger());
        EXPECT_EQ(blank.texts().last(), QStringLiteral("Geçersiz kayıt adı."));
    }
    app->OnException = oldHandler;
    EXPECT_EQ(errors, 0);
}

TEST_F(FilterSettings, CardFormsAndFormsWithoutAStatusBarGetNoButton)
{
    TQoFFormExtPopup popup;
    QPointer<TK_FiltreKartF> card = OpenedForm().open<TK_FiltreKartF>(g, &popup);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QObject*>(QStringLiteral("Button_FiltreKaydet")), nullptr);
    EXPECT_EQ(g.QoFFormExtPopup(), nullptr);
    delete card.data();

    QPointer<TF_DurumCubuksuzF> noBar = OpenedForm().open<TF_DurumCubuksuzF>(g, &popup);
    ASSERT_TRUE(noBar);
    EXPECT_EQ(noBar->findChild<QObject*>(QStringLiteral("Button_FiltreKaydet")), nullptr);
    EXPECT_EQ(g.QoFFormExtPopup(), nullptr);
    delete noBar.data();

    QPointer<TF_FiltreListeF> noPopup = OpenedForm().open<TF_FiltreListeF>(g, nullptr);
    EXPECT_EQ(noPopup->findChild<QObject*>(QStringLiteral("Button_FiltreKaydet")), nullptr);
    delete noPopup.data();
}

} // namespace

#include "QoGenelFilterSettingsTest.moc"
