// The general component's filter collection over the real filter edits, on a table shaped like the job
// table in an embedded Firebird database: typed values reach the SQL quoted, the main form's filter bar,
// dates and times through the library's query, groups, frames, custom filters, clearing.

#include "QoFiltreEdit.h"
#include "QoGenelFilters.h"

#include "ComponentOwners.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "QoAdQuery.h"
#include "QoDatabaseFixture.h"
#include "QoIBQuery.h"
#include "ReportedErrors.h"
#include "TestSupport.h"

#include <QTest>
#include <QVBoxLayout>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

QString filterBarText(const char* text)
{
    return QString::fromUtf8(text);
}

// Stands in for the data grid's filter group and selection condition (the grid lives in a library above
// the general component, which knows it by its class name only).
class TQORXDBGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString F_FilterGroup MEMBER F_FilterGroup)
public:
    using QWidget::QWidget;
    QString F_FilterGroup;
    QString Selection;
    Q_INVOKABLE QString GetSelectedFilterCode(const QString& group)
    {
        return group == F_FilterGroup ? Selection : QString();
    }
};

const QStringList kDatabase = {
    filterBarText("CREATE TABLE YEDEKSUNUCU (BLKODU BIGINT NOT NULL PRIMARY KEY, SUNUCUTANIMI VARCHAR(50))"),
    filterBarText("CREATE TABLE YEDEK (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(50), GRUBU VARCHAR(50), TIPI SMALLINT, "
      "OTOMATIK_YEDEK SMALLINT, YEDEKSUNUCUBLKODU BIGINT, TARIH TIMESTAMP, SAAT TIMESTAMP, TUTAR NUMERIC(15,2))"),
    filterBarText("INSERT INTO YEDEKSUNUCU VALUES (1, 'Sunucu')"),
    filterBarText("INSERT INTO YEDEK VALUES (1, 'Muhasebe''nin', 'Muhasebe', 2, 1, 1, '2024-03-04 10:00:00', "
      "'2024-01-01 08:00:00', 12.5)"),
    filterBarText("INSERT INTO YEDEK VALUES (2, 'x#004y', 'Genel', 1, 0, NULL, '2024-03-05 08:00:00', '2024-01-01 09:05:00', 0)"),
    filterBarText("INSERT INTO YEDEK VALUES (3, 'a''b', 'Genel', 2, 0, NULL, '2024-03-05 09:05:00', '2024-01-01 09:05:00', NULL)"),
    filterBarText("INSERT INTO YEDEK VALUES (4, 'Stok', 'Muhasebe', 2, 1, 1, '2024-03-06 00:00:00', '2024-01-01 10:00:00', 3)"),
    filterBarText("INSERT INTO YEDEK VALUES (5, 'Web', NULL, 3, 1, NULL, NULL, NULL, 7)"),
    filterBarText("INSERT INTO YEDEK VALUES (6, 'Satis', 'Genel', 4, 1, NULL, '2024-03-01 12:00:00', '2024-01-01 23:00:00', 0)"),
};

class FilterBar : public ::testing::Test {
protected:
    FilterBar()
    {
        testing_support::createFirebirdDatabase(path, kDatabase);
        conn = std::make_unique<testing_support::FirebirdConnection>(path);
        new QVBoxLayout(&form);
    }
    ~FilterBar() override
    {
        ibQuery.reset();
        adQuery.reset();
        adConn.reset();
        conn.reset();
    }

    template <class T>
    T* add(T* control, const char* field = nullptr)
    {
        form.layout()->addWidget(control);
        if constexpr (std::is_base_of_v<TQoFiltreCommon, T>)
            if (field)
                control->F_FieldName = filterBarText(field);
        return control;
    }
    // The main form's refresh: the base text, the collected conditions, the order.
    QString collectInto(TDataSet& ds, TStringList& sql, const QString& group = {})
    {
        sql.Clear();
        sql.Add(filterBarText("SELECT * FROM YEDEK"));
        sql.Add(filterBarText("LEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = YEDEKSUNUCU.BLKODU)"));
        sql.Add(filterBarText("WHERE 1=1"));
        const QString returned = qo::FFormSQLKodAktar(&ds, &form, group);
        sql.Add(filterBarText("ORDER BY YEDEK.BLKODU"));
        return returned;
    }
    // The names of the rows the form's filters select, through the local database's query.
    QStringList rows(const QString& group = {})
    {
        ibQuery = std::make_unique<TQoIBQuery>();
        ibQuery->SetDatabase(conn->database.get());
        ibQuery->SetTransaction(conn->transaction.get());
        EXPECT_EQ(collectInto(*ibQuery, ibQuery->SQL(), group), QString());
        return names(*ibQuery);
    }
    // The same through the library's query on the "IB" driver (it resolves every marker, "#005" too).
    QStringList adRows()
    {
        if (!adConn) {
            adConn = testing_support::firebirdConnection(path);
            adConn->Open();
        }
        adQuery = testing_support::adQuery(*adConn, {});
        collectInto(*adQuery, adQuery->SQL());
        return names(*adQuery);
    }
    static QStringList names(TDataSet& ds)
    {
        ds.Open();
        QStringList result;
        for (ds.First(); !ds.Eof(); ds.Next())
            result << ds.FieldByName(filterBarText("ADI"))->AsString();
        ds.Close();
        return result;
    }
    int rowCount() { return conn->scalar(filterBarText("SELECT COUNT(*) FROM YEDEK")).toInt(); }

    testing_support::TempDir dir;
    QString path = dir.file(filterBarText("filters.fdb"));
    std::unique_ptr<testing_support::FirebirdConnection> conn;
    std::unique_ptr<TQoIBQuery> ibQuery;
    std::unique_ptr<TQoAdConnection> adConn;
    std::unique_ptr<TQoAdQuery> adQuery;
    TForm form;
};

} // namespace

// ---------------------------------------------------------------- typed values

TEST_F(FilterBar, TypedApostrophesAndMarkersFindTheRowsTheyNameAndNothingElse)
{
    struct Row {
        const char* Name;
        TFilterType Type;
        const char* Text;
        QStringList Found;
    };
    const Row rows_[] = {
        {"contains an apostrophe", ftLike2, "Muhasebe'", {filterBarText("Muhasebe'nin")}},
        {"equal with an apostrophe", ftEsit, "Muhasebe'nin", {filterBarText("Muhasebe'nin")}},
        {"an attempt to widen the condition", ftEsit, "x' OR 1=1 OR ''='", {}},
        {"a typed marker starts a name", ftLike1, "x#004", {filterBarText("x#004y")}},
        {"a typed marker inside a name", ftLike2, "#004y", {filterBarText("x#004y")}},
        {"a typed marker never starting with", ftNotLike1, "x#004", {filterBarText("Muhasebe'nin"), filterBarText("a'b"), filterBarText("Stok"), filterBarText("Web"), filterBarText("Satis")}},
    };
    auto* edit = add(new TQoFiltreEdit(&form), "ADI");
    for (const Row& r : rows_) {
        edit->F_FilterType = r.Type;
        edit->SetText(filterBarText(r.Text));
        EXPECT_EQ(rows(), r.Found) << r.Name;
        EXPECT_EQ(adRows(), r.Found) << r.Name;
    }
    EXPECT_EQ(rowCount(), 6);

    // Two filters each holding half a marker pair: neither pairs with the other.
    edit->F_FilterType = ftLike1;
    edit->SetText(filterBarText("x#004"));
    auto* second = add(new TQoFiltreEdit(&form), "ADI");
    second->F_FilterType = ftLike2;
    second->SetText(filterBarText("#004y"));
    EXPECT_EQ(rows(), QStringList({filterBarText("x#004y")}));
}

TEST_F(FilterBar, WholeNumberFilterGivesNoConditionForPastedText)
{
    auto* edit = add(new TQoFiltreEdit(&form), "TIPI");
    edit->F_FieldType = QoEdit::ftInteger;
    const QStringList all = {filterBarText("Muhasebe'nin"), filterBarText("x#004y"), filterBarText("a'b"), filterBarText("Stok"), filterBarText("Web"), filterBarText("Satis")};
    for (const char* pasted : {"3 OR 1=1", "3,x"}) {
        edit->SetText({});
        edit->PasteText(filterBarText(pasted));
        EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << pasted;
        EXPECT_EQ(rows(), all) << pasted;
    }
    edit->SetText(filterBarText("3,4"));
    EXPECT_EQ(rows(), QStringList({filterBarText("Web"), filterBarText("Satis")}));
}

TEST_F(FilterBar, ReadySqlTakesTheTypedTextQuotedAndOnlyAPlainCollation)
{
    auto* edit = add(new TQoFiltreEdit(&form), "ADI");
    edit->F_SQLCode = filterBarText("AND ADI%c LIKE '%v%'");
    edit->SetText(filterBarText("a'b"));
    edit->F_Collate = filterBarText("PXW_TURK");
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND ADI COLLATE PXW_TURK LIKE 'a''b%'\r\n"));
    EXPECT_EQ(rows(), QStringList({filterBarText("a'b")}));
    edit->F_Collate = filterBarText("X Y");
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND ADI LIKE 'a''b%'\r\n"));
    EXPECT_EQ(rows(), QStringList({filterBarText("a'b")}));
}

// ---------------------------------------------------------------- the main form's filter bar

TEST_F(FilterBar, MainFormFilterBarAddsOneLinePerChosenFilterAndClearsBack)
{
    auto* name = add(new TQoFiltreEdit(&form), "ADI");
    name->setObjectName(filterBarText("QoFiltreEdit1"));
    name->F_FilterType = ftLike2;
    auto* group = add(new TQoFiltreComboBox(&form), "GRUBU");
    group->setObjectName(filterBarText("ComboGrup"));
    group->Items().Assign({filterBarText(" "), filterBarText("Genel"), filterBarText("Muhasebe")});
    auto* type = add(new TQoFiltreLangCombo(&form), "TIPI");
    type->setObjectName(filterBarText("QoFiltreLangCombo1"));
    type->SetStyle(csDropDownList);
    type->Items().BeginUpdate();
    type->Items().Assign({filterBarText("Hepsi"), filterBarText("Dosya"), filterBarText("Firebird"), filterBarText("MS SQLServer"), filterBarText("MySql")});
    type->Items().EndUpdate();
    type->SetValuesText({filterBarText(""), filterBarText("1"), filterBarText("2"), filterBarText("3"), filterBarText("4")});
    auto* automatic = add(new TQoFiltreLangCombo(&form), "OTOMATIK_YEDEK");
    automatic->setObjectName(filterBarText("QoFiltreLangCombo2"));
    automatic->SetStyle(csDropDownList);
    automatic->Items().Assign({filterBarText("Hepsi"), filterBarText("Aktif"), filterBarText("Pasif")});
    automatic->SetValuesText({filterBarText(""), filterBarText("1"), filterBarText("0")});
    auto* sort1 = add(new TQoFiltreLangCombo(&form));
    sort1->setObjectName(filterBarText("ComboboxSiralama"));
    sort1->SetStyle(csDropDownList);
    sort1->Items().Assign({filterBarText("Sıralama Yok"), filterBarText("Yedekleme Adı"), filterBarText("Grubu")});
    sort1->SetValuesText({filterBarText("YEDEK.BLKODU"), filterBarText("YEDEK.ADI"), filterBarText("YEDEK.GRUBU")});
    auto* sort2 = add(new TQoFiltreLangCombo(&form));
    sort2->setObjectName(filterBarText("ComboboxSiralama2"));
    sort2->SetStyle(csDropDownList);
    sort2->Items().Assign({filterBarText("Sıralama Yok"), filterBarText("Yedekleme Adı")});
    sort2->SetValuesText({filterBarText("YEDEK.BLKODU"), filterBarText("YEDEK.ADI")});
    for (TQoFiltreLangCombo* list : {type, automatic, sort1, sort2})
        list->SetItemIndex(0);
    group->SetItemIndex(0);

    const QStringList all = {filterBarText("Muhasebe'nin"), filterBarText("x#004y"), filterBarText("a'b"), filterBarText("Stok"), filterBarText("Web"), filterBarText("Satis")};
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "\"Hepsi\" adds nothing";
    EXPECT_EQ(rows(), all);

    type->SetItemIndex(2);
    automatic->SetItemIndex(1);
    sort1->SetItemIndex(2);
    sort2->SetItemIndex(1);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND TIPI IN(2)\r\n AND OTOMATIK_YEDEK IN(1)\r\n"));
    EXPECT_EQ(rows(), QStringList({filterBarText("Muhasebe'nin"), filterBarText("Stok")}));
    EXPECT_EQ(ibQuery->SQL().Text(), filterBarText("SELECT * FROM YEDEK\r\nLEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = "
                                       "YEDEKSUNUCU.BLKODU)\r\nWHERE 1=1\r\n AND TIPI IN(2)\r\n AND OTOMATIK_YEDEK "
                                       "IN(1)\r\nORDER BY YEDEK.BLKODU\r\n"));

    name->SetText(filterBarText("ok"));
    group->SetText(filterBarText("Muhasebe"));
    EXPECT_EQ(rows(), QStringList({filterBarText("Stok")}));
    // Another dataset than the two query classes receives nothing.
    TDataSet other;
    EXPECT_EQ(qo::FFormSQLKodAktar(&other, &form, {}), QString());

    // Clearing: a disabled filter keeps its value; every other filter goes back.
    auto* disabled = add(new TQoFiltreEdit(&form), "GRUBU");
    disabled->SetText(filterBarText("kept"));
    disabled->setEnabled(false);
    sort2->F_ItemIndex = 1;
    sort2->SetItemIndex(0);
    qo::FFormTemizle(&form, {});
    EXPECT_EQ(name->Text(), QString());
    EXPECT_EQ(group->Text(), filterBarText(" "));
    EXPECT_EQ(type->ItemIndex(), 0);
    EXPECT_EQ(automatic->ItemIndex(), 0);
    EXPECT_EQ(sort1->ItemIndex(), 0);
    EXPECT_EQ(sort2->ItemIndex(), 1);
    EXPECT_EQ(disabled->Text(), filterBarText("kept"));
    disabled->SetText({});
    EXPECT_EQ(rows(), all);

    // A disabled form (its wait state) still clears its own enabled filters.
    name->SetText(filterBarText("x"));
    form.setEnabled(false);
    qo::FFormTemizle(&form, {});
    EXPECT_EQ(name->Text(), QString());
}

// ---------------------------------------------------------------- dates, times and numbers

TEST_F(FilterBar, DateTimeAndNumberFiltersSelectTheirRowsThroughTheLibraryQuery)
{
    auto* date = add(new TQoFiltreDateEdit(&form), "TARIH");
    auto* time = add(new TQoFiltreTimeEdit(&form), "SAAT");
    auto* number = add(new TQoFiltreCalcEdit(&form), "TUTAR");
    date->F_FilterType = dftBuyukEsit;
    date->SetDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)>='5.Mar.2024'\r\n"));
    EXPECT_EQ(adRows(), QStringList({filterBarText("x#004y"), filterBarText("a'b"), filterBarText("Stok")}));

    date->SetF_QoFltTimeEdit(time);
    time->SetF_QoFltDateEdit(date);
    time->SetTime(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND TARIH >='5.Mar.2024 9.5.0'\r\n"));
    EXPECT_EQ(adRows(), QStringList({filterBarText("a'b"), filterBarText("Stok")}));

    date->SetDate(0);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "no date: nothing from either";

    date->SetF_QoFltTimeEdit(nullptr);
    time->SetF_QoFltDateEdit(nullptr);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND #005SAAT#005='9.5.0'\r\n"));
    EXPECT_EQ(adRows(), QStringList({filterBarText("x#004y"), filterBarText("a'b")}));
    time->SetTime(1.0);

    number->F_FilterType = dftEsit;
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "0 is no number";
    number->F_FilterType = dftEmpty;
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), filterBarText(" AND COALESCE(TUTAR,0)=0\r\n"));
    EXPECT_EQ(adRows(), QStringList({filterBarText("x#004y"), filterBarText("a'b"), filterBarText("Satis")}));
    number->F_FilterType = dftBuyuk;
    number->SetValue(5);
    EXPECT_EQ(adRows(), QStringList({filterBarText("Muhasebe'nin"), filterBarText("Web")}));

    // Clearing empties them all.
    date->SetDate(EncodeDate(2024, 3, 5));
    time->SetTime(EncodeTime(9, 5, 0, 0));
    qo::FFormTemizle(&form, {});
    EXPECT_EQ(date->Date(), 0.0);
    EXPECT_EQ(time->Time(), 1.0);
    EXPECT_EQ(number->Value(), 0.0);
}

// A date the filter cannot read never leaves the list unfiltered: leaving the edit refuses it with the message
// Enter gives and collecting the conditions raises it again; a partly typed date is completed on leaving as on
// Enter, and a date before 1900 filters as typed.
TEST_F(FilterBar, ADateFilterRefusesWhatItCannotReadAndCompletesAPartlyTypedDate)
{
    testing_support::ReportedErrors reported;
    // The clock at 10 March 2024 while the edit is made: a date typed without its year is of 2024.
    SetNowSource([] { return EncodeDate(2024, 3, 10); });
    auto* date = add(new TQoFiltreDateEdit(&form), "TARIH");
    SetNowSource(nullptr);
    auto* other = add(new TQoFiltreEdit(&form), "ADI");
    date->F_FilterType = dftBuyukEsit;
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        const char* typed;
        const char* refused; // the message, or nullptr
        QStringList names;   // the rows then found
    } cases[] = {
        {"290225", "'29.02.25' is not a valid date", {}},
        {"3102", "'31.02.' is not a valid date", {}},
        {"0513", "'05.13.' is not a valid date", {}},
        {"30121899", "'30.12.1899' is not a valid date", {}},
        {"05031850", nullptr, {"Muhasebe'nin", "x#004y", "a'b", "Stok", "Satis"}},
        // 4 March of the edit's year
        {"0403", nullptr, {"Muhasebe'nin", "x#004y", "a'b", "Stok"}},
        {"05032024", nullptr, {"x#004y", "a'b", "Stok"}},
    };
    for (const bool byTab : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (byTab ? " Tab" : " click"));
            date->SetDate(0);
            date->setFocus();
            ASSERT_TRUE(date->hasFocus());
            date->setCursorPosition(0);
            QTest::keyClicks(date, QString::fromLatin1(c.typed));
            if (byTab)
                QTest::keyClick(date, Qt::Key_Tab);
            else
                QTest::mouseClick(other, Qt::LeftButton);
            EXPECT_TRUE(other->hasFocus());
            if (c.refused) {
                EXPECT_EQ(reported.take(), QStringList{QString::fromLatin1(c.refused)});
                EXPECT_EQ(date->displayText().trimmed(), QString::fromLatin1(c.refused).section(u'\'', 1, 1));
                EXPECT_THROW(qo::FFormSQLKodAktar(nullptr, &form, {}), EConvertError);
                continue;
            }
            EXPECT_EQ(reported.take(), QStringList{});
            EXPECT_EQ(adRows(), c.names);
        }
    }
}

TEST(FilterBarSqlServer, FragmentsReadAsSqlServerWantsThemOnceTheQueryRewritesThem)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = filterBarText("ADI");
    edit.SetText(filterBarText("ab"));
    edit.F_FilterType = ftLike1;
    EXPECT_EQ(ConvertQuerySQLForDriver(filterBarText("MSSQL"), edit.GetFilterCode({}, {})), filterBarText(" AND ADI LIKE 'ab%%' "));
    edit.F_FilterType = ftNotLike1;
    EXPECT_EQ(ConvertQuerySQLForDriver(filterBarText("MSSQL"), edit.GetFilterCode({}, {})),
              filterBarText(" AND (ADI NOT LIKE 'ab%'  OR ADI IS NULL)"));
    // The combo writes the Firebird joint of a broken marker; the query turns it into SQL Server's.
    TQoFiltreComboBox combo;
    combo.F_FieldName = filterBarText("GRUBU");
    combo.SetText(filterBarText("x#004y"));
    EXPECT_EQ(ConvertQuerySQLForDriver(filterBarText("MSSQL"), combo.GetFilterCode({}, {})), filterBarText(" AND GRUBU='x#'+'004y' "));
    TQoFiltreDateEdit date;
    date.F_FieldName = filterBarText("TARIH");
    date.DatabaseType = 1;
    date.SetDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(ConvertQuerySQLForDriver(filterBarText("MSSQL"), date.GetFilterCode({}, {})),
              filterBarText(" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)='5.Mar.2024'"));
    TQoFiltreTimeEdit time;
    time.F_FieldName = filterBarText("SAAT");
    time.DatabaseType = 1;
    time.SetTime(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(ConvertQuerySQLForDriver(filterBarText("MSSQL"), time.GetFilterCode({}, {})), filterBarText(" AND CAST(SAAT AS TIME)='9:5:0'"));
}

// ---------------------------------------------------------------- groups, frames, custom filters, the grid

TEST_F(FilterBar, GroupsFramesCustomFiltersAndTheGrid)
{
    auto* a = add(new TQoFiltreEdit(&form), "ADI");
    a->F_FiltreGrubu = filterBarText("A");
    a->F_FilterType = ftIsNotNull;
    auto* frame = new TFrame(&form);
    form.layout()->addWidget(frame);
    auto* inFrame = new TQoFiltreEdit(frame);
    inFrame->F_FieldName = filterBarText("GRUBU");
    inFrame->F_FiltreGrubu = filterBarText("B");
    inFrame->SetText(filterBarText("Genel"));
    auto* custom = new TQoFiltreCustom(&form);
    QStringList asked;
    custom->FilterEvent = [&asked](const QString& group, QString& result) {
        asked << group;
        if (group == filterBarText("B"))
            result = filterBarText(" AND TIPI=2");
    };
    auto* grid = add(new TQORXDBGrid(&form));
    grid->F_FilterGroup = filterBarText("B");
    grid->Selection = filterBarText(" AND YEDEK.BLKODU IN (2,3)");

    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(a, filterBarText("A")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(a, filterBarText("a")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(a, filterBarText("  ")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(custom, filterBarText("Z")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(grid, filterBarText("B")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(grid, filterBarText("A")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(&form, {}));

    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, filterBarText("A")), filterBarText(" AND ADI IS NOT NULL\r\n"));
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, filterBarText("a")), QString());
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, filterBarText("B")),
              filterBarText(" AND GRUBU='Genel' \r\n AND TIPI=2\r\n AND YEDEK.BLKODU IN (2,3)\r\n"));
    EXPECT_EQ(rows(filterBarText("B")), QStringList({filterBarText("a'b")}));
    // The blank group: every control is asked, and each answers only for its own group.
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString());
    EXPECT_EQ(asked, QStringList({filterBarText("A"), filterBarText("a"), filterBarText("B"), filterBarText("B"), filterBarText("")}));

    // Clearing one group leaves the other; controls in the frame are cleared with their group.
    a->SetText(filterBarText("keep"));
    qo::FFormTemizle(&form, filterBarText("B"));
    EXPECT_EQ(inFrame->Text(), QString());
    EXPECT_EQ(a->Text(), filterBarText("keep"));

    EXPECT_FALSE(qo::QoFiltreCompCustomized(a));
    a->F_Customized = true;
    EXPECT_TRUE(qo::QoFiltreCompCustomized(a));
    EXPECT_FALSE(qo::QoFiltreCompCustomized(grid));
}

#include "FilterBarTest.moc"
