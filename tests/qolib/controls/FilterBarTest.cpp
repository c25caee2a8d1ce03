// The general component's filter collection over the real filter edits, on a table shaped like the job
// table in an embedded Firebird database: typed values reach the SQL quoted, the main form's filter bar,
// dates and times through the library's query, groups, frames, custom filters, clearing.

#include "QoFiltreEdit.h"
#include "QoGenelFilters.h"

#include "ComponentOwners.h"
#include "DateUtils.h"
#include "FirebirdFixture.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "QoAdQuery.h"
#include "QoDatabaseFixture.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <QVBoxLayout>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

QString S(const char* text)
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
    S("CREATE TABLE YEDEKSUNUCU (BLKODU BIGINT NOT NULL PRIMARY KEY, SUNUCUTANIMI VARCHAR(50))"),
    S("CREATE TABLE YEDEK (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(50), GRUBU VARCHAR(50), TIPI SMALLINT, "
      "OTOMATIK_YEDEK SMALLINT, YEDEKSUNUCUBLKODU BIGINT, TARIH TIMESTAMP, SAAT TIMESTAMP, TUTAR NUMERIC(15,2))"),
    S("INSERT INTO YEDEKSUNUCU VALUES (1, 'Sunucu')"),
    S("INSERT INTO YEDEK VALUES (1, 'Muhasebe''nin', 'Muhasebe', 2, 1, 1, '2024-03-04 10:00:00', "
      "'2024-01-01 08:00:00', 12.5)"),
    S("INSERT INTO YEDEK VALUES (2, 'x#004y', 'Genel', 1, 0, NULL, '2024-03-05 08:00:00', '2024-01-01 09:05:00', 0)"),
    S("INSERT INTO YEDEK VALUES (3, 'a''b', 'Genel', 2, 0, NULL, '2024-03-05 09:05:00', '2024-01-01 09:05:00', NULL)"),
    S("INSERT INTO YEDEK VALUES (4, 'Stok', 'Muhasebe', 2, 1, 1, '2024-03-06 00:00:00', '2024-01-01 10:00:00', 3)"),
    S("INSERT INTO YEDEK VALUES (5, 'Web', NULL, 3, 1, NULL, NULL, NULL, 7)"),
    S("INSERT INTO YEDEK VALUES (6, 'Satis', 'Genel', 4, 1, NULL, '2024-03-01 12:00:00', '2024-01-01 23:00:00', 0)"),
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
                control->F_FieldName = S(field);
        return control;
    }
    // The main form's refresh: the base text, the collected conditions, the order.
    QString collectInto(TDataSet& ds, TStringList& sql, const QString& group = {})
    {
        sql.Clear();
        sql.Add(S("SELECT * FROM YEDEK"));
        sql.Add(S("LEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = YEDEKSUNUCU.BLKODU)"));
        sql.Add(S("WHERE 1=1"));
        const QString returned = qo::FFormSQLKodAktar(&ds, &form, group);
        sql.Add(S("ORDER BY YEDEK.BLKODU"));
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
            result << ds.FieldByName(S("ADI"))->AsString();
        ds.Close();
        return result;
    }
    int rowCount() { return conn->scalar(S("SELECT COUNT(*) FROM YEDEK")).toInt(); }

    testing_support::TempDir dir;
    QString path = dir.file(S("filters.fdb"));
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
        {"contains an apostrophe", ftLike2, "Muhasebe'", {S("Muhasebe'nin")}},
        {"equal with an apostrophe", ftEsit, "Muhasebe'nin", {S("Muhasebe'nin")}},
        {"an attempt to widen the condition", ftEsit, "x' OR 1=1 OR ''='", {}},
        {"a typed marker starts a name", ftLike1, "x#004", {S("x#004y")}},
        {"a typed marker inside a name", ftLike2, "#004y", {S("x#004y")}},
        {"a typed marker never starting with", ftNotLike1, "x#004", {S("Muhasebe'nin"), S("a'b"), S("Stok"), S("Web"), S("Satis")}},
    };
    auto* edit = add(new TQoFiltreEdit(&form), "ADI");
    for (const Row& r : rows_) {
        edit->F_FilterType = r.Type;
        edit->SetText(S(r.Text));
        EXPECT_EQ(rows(), r.Found) << r.Name;
        EXPECT_EQ(adRows(), r.Found) << r.Name;
    }
    EXPECT_EQ(rowCount(), 6);

    // Two filters each holding half a marker pair: neither pairs with the other.
    edit->F_FilterType = ftLike1;
    edit->SetText(S("x#004"));
    auto* second = add(new TQoFiltreEdit(&form), "ADI");
    second->F_FilterType = ftLike2;
    second->SetText(S("#004y"));
    EXPECT_EQ(rows(), QStringList({S("x#004y")}));
}

TEST_F(FilterBar, WholeNumberFilterGivesNoConditionForPastedText)
{
    auto* edit = add(new TQoFiltreEdit(&form), "TIPI");
    edit->F_FieldType = QoEdit::ftInteger;
    const QStringList all = {S("Muhasebe'nin"), S("x#004y"), S("a'b"), S("Stok"), S("Web"), S("Satis")};
    for (const char* pasted : {"3 OR 1=1", "3,x"}) {
        edit->SetText({});
        edit->PasteText(S(pasted));
        EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << pasted;
        EXPECT_EQ(rows(), all) << pasted;
    }
    edit->SetText(S("3,4"));
    EXPECT_EQ(rows(), QStringList({S("Web"), S("Satis")}));
}

TEST_F(FilterBar, ReadySqlTakesTheTypedTextQuotedAndOnlyAPlainCollation)
{
    auto* edit = add(new TQoFiltreEdit(&form), "ADI");
    edit->F_SQLCode = S("AND ADI%c LIKE '%v%'");
    edit->SetText(S("a'b"));
    edit->F_Collate = S("PXW_TURK");
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND ADI COLLATE PXW_TURK LIKE 'a''b%'\r\n"));
    EXPECT_EQ(rows(), QStringList({S("a'b")}));
    edit->F_Collate = S("X Y");
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND ADI LIKE 'a''b%'\r\n"));
    EXPECT_EQ(rows(), QStringList({S("a'b")}));
}

// ---------------------------------------------------------------- the main form's filter bar

TEST_F(FilterBar, MainFormFilterBarAddsOneLinePerChosenFilterAndClearsBack)
{
    auto* name = add(new TQoFiltreEdit(&form), "ADI");
    name->setObjectName(S("QoFiltreEdit1"));
    name->F_FilterType = ftLike2;
    auto* group = add(new TQoFiltreComboBox(&form), "GRUBU");
    group->setObjectName(S("ComboGrup"));
    group->Items().Assign({S(" "), S("Genel"), S("Muhasebe")});
    auto* type = add(new TQoFiltreLangCombo(&form), "TIPI");
    type->setObjectName(S("QoFiltreLangCombo1"));
    type->SetStyle(csDropDownList);
    type->Items().BeginUpdate();
    type->Items().Assign({S("Hepsi"), S("Dosya"), S("Firebird"), S("MS SQLServer"), S("MySql")});
    type->Items().EndUpdate();
    type->SetValuesText({S(""), S("1"), S("2"), S("3"), S("4")});
    auto* automatic = add(new TQoFiltreLangCombo(&form), "OTOMATIK_YEDEK");
    automatic->setObjectName(S("QoFiltreLangCombo2"));
    automatic->SetStyle(csDropDownList);
    automatic->Items().Assign({S("Hepsi"), S("Aktif"), S("Pasif")});
    automatic->SetValuesText({S(""), S("1"), S("0")});
    auto* sort1 = add(new TQoFiltreLangCombo(&form));
    sort1->setObjectName(S("ComboboxSiralama"));
    sort1->SetStyle(csDropDownList);
    sort1->Items().Assign({S("Sıralama Yok"), S("Yedekleme Adı"), S("Grubu")});
    sort1->SetValuesText({S("YEDEK.BLKODU"), S("YEDEK.ADI"), S("YEDEK.GRUBU")});
    auto* sort2 = add(new TQoFiltreLangCombo(&form));
    sort2->setObjectName(S("ComboboxSiralama2"));
    sort2->SetStyle(csDropDownList);
    sort2->Items().Assign({S("Sıralama Yok"), S("Yedekleme Adı")});
    sort2->SetValuesText({S("YEDEK.BLKODU"), S("YEDEK.ADI")});
    for (TQoFiltreLangCombo* list : {type, automatic, sort1, sort2})
        list->SetItemIndex(0);
    group->SetItemIndex(0);

    const QStringList all = {S("Muhasebe'nin"), S("x#004y"), S("a'b"), S("Stok"), S("Web"), S("Satis")};
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "\"Hepsi\" adds nothing";
    EXPECT_EQ(rows(), all);

    type->SetItemIndex(2);
    automatic->SetItemIndex(1);
    sort1->SetItemIndex(2);
    sort2->SetItemIndex(1);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND TIPI IN(2)\r\n AND OTOMATIK_YEDEK IN(1)\r\n"));
    EXPECT_EQ(rows(), QStringList({S("Muhasebe'nin"), S("Stok")}));
    EXPECT_EQ(ibQuery->SQL().Text(), S("SELECT * FROM YEDEK\r\nLEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = "
                                       "YEDEKSUNUCU.BLKODU)\r\nWHERE 1=1\r\n AND TIPI IN(2)\r\n AND OTOMATIK_YEDEK "
                                       "IN(1)\r\nORDER BY YEDEK.BLKODU\r\n"));

    name->SetText(S("ok"));
    group->SetText(S("Muhasebe"));
    EXPECT_EQ(rows(), QStringList({S("Stok")}));
    // Another dataset than the two query classes receives nothing.
    TDataSet other;
    EXPECT_EQ(qo::FFormSQLKodAktar(&other, &form, {}), QString());

    // Clearing: a disabled filter keeps its value; every other filter goes back.
    auto* disabled = add(new TQoFiltreEdit(&form), "GRUBU");
    disabled->SetText(S("kept"));
    disabled->setEnabled(false);
    sort2->F_ItemIndex = 1;
    sort2->SetItemIndex(0);
    qo::FFormTemizle(&form, {});
    EXPECT_EQ(name->Text(), QString());
    EXPECT_EQ(group->Text(), S(" "));
    EXPECT_EQ(type->ItemIndex(), 0);
    EXPECT_EQ(automatic->ItemIndex(), 0);
    EXPECT_EQ(sort1->ItemIndex(), 0);
    EXPECT_EQ(sort2->ItemIndex(), 1);
    EXPECT_EQ(disabled->Text(), S("kept"));
    disabled->SetText({});
    EXPECT_EQ(rows(), all);

    // A disabled form (its wait state) still clears its own enabled filters.
    name->SetText(S("x"));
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
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)>='5.Mar.2024'\r\n"));
    EXPECT_EQ(adRows(), QStringList({S("x#004y"), S("a'b"), S("Stok")}));

    date->SetF_QoFltTimeEdit(time);
    time->SetF_QoFltDateEdit(date);
    time->SetTime(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND TARIH >='5.Mar.2024 9.5.0'\r\n"));
    EXPECT_EQ(adRows(), QStringList({S("a'b"), S("Stok")}));

    date->SetDate(0);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "no date: nothing from either";

    date->SetF_QoFltTimeEdit(nullptr);
    time->SetF_QoFltDateEdit(nullptr);
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND #005SAAT#005='9.5.0'\r\n"));
    EXPECT_EQ(adRows(), QStringList({S("x#004y"), S("a'b")}));
    time->SetTime(1.0);

    number->F_FilterType = dftEsit;
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString()) << "0 is no number";
    number->F_FilterType = dftEmpty;
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), S(" AND COALESCE(TUTAR,0)=0\r\n"));
    EXPECT_EQ(adRows(), QStringList({S("x#004y"), S("a'b"), S("Satis")}));
    number->F_FilterType = dftBuyuk;
    number->SetValue(5);
    EXPECT_EQ(adRows(), QStringList({S("Muhasebe'nin"), S("Web")}));

    // Clearing empties them all.
    date->SetDate(EncodeDate(2024, 3, 5));
    time->SetTime(EncodeTime(9, 5, 0, 0));
    qo::FFormTemizle(&form, {});
    EXPECT_EQ(date->Date(), 0.0);
    EXPECT_EQ(time->Time(), 1.0);
    EXPECT_EQ(number->Value(), 0.0);
}

TEST(FilterBarSqlServer, FragmentsReadAsSqlServerWantsThemOnceTheQueryRewritesThem)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = S("ADI");
    edit.SetText(S("ab"));
    edit.F_FilterType = ftLike1;
    EXPECT_EQ(ConvertQuerySQLForDriver(S("MSSQL"), edit.GetFilterCode({}, {})), S(" AND ADI LIKE 'ab%%' "));
    edit.F_FilterType = ftNotLike1;
    EXPECT_EQ(ConvertQuerySQLForDriver(S("MSSQL"), edit.GetFilterCode({}, {})),
              S(" AND (ADI NOT LIKE 'ab%'  OR ADI IS NULL)"));
    // The combo writes the Firebird joint of a broken marker; the query turns it into SQL Server's.
    TQoFiltreComboBox combo;
    combo.F_FieldName = S("GRUBU");
    combo.SetText(S("x#004y"));
    EXPECT_EQ(ConvertQuerySQLForDriver(S("MSSQL"), combo.GetFilterCode({}, {})), S(" AND GRUBU='x#'+'004y' "));
    TQoFiltreDateEdit date;
    date.F_FieldName = S("TARIH");
    date.DatabaseType = 1;
    date.SetDate(EncodeDate(2024, 3, 5));
    EXPECT_EQ(ConvertQuerySQLForDriver(S("MSSQL"), date.GetFilterCode({}, {})),
              S(" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)='5.Mar.2024'"));
    TQoFiltreTimeEdit time;
    time.F_FieldName = S("SAAT");
    time.DatabaseType = 1;
    time.SetTime(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(ConvertQuerySQLForDriver(S("MSSQL"), time.GetFilterCode({}, {})), S(" AND CAST(SAAT AS TIME)='9:5:0'"));
}

// ---------------------------------------------------------------- groups, frames, custom filters, the grid

TEST_F(FilterBar, GroupsFramesCustomFiltersAndTheGrid)
{
    auto* a = add(new TQoFiltreEdit(&form), "ADI");
    a->F_FiltreGrubu = S("A");
    a->F_FilterType = ftIsNotNull;
    auto* frame = new TFrame(&form);
    form.layout()->addWidget(frame);
    auto* inFrame = new TQoFiltreEdit(frame);
    inFrame->F_FieldName = S("GRUBU");
    inFrame->F_FiltreGrubu = S("B");
    inFrame->SetText(S("Genel"));
    auto* custom = new TQoFiltreCustom(&form);
    QStringList asked;
    custom->FilterEvent = [&asked](const QString& group, QString& result) {
        asked << group;
        if (group == S("B"))
            result = S(" AND TIPI=2");
    };
    auto* grid = add(new TQORXDBGrid(&form));
    grid->F_FilterGroup = S("B");
    grid->Selection = S(" AND YEDEK.BLKODU IN (2,3)");

    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(a, S("A")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(a, S("a")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(a, S("  ")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(custom, S("Z")));
    EXPECT_TRUE(qo::CompFiltreGrubuKontrol(grid, S("B")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(grid, S("A")));
    EXPECT_FALSE(qo::CompFiltreGrubuKontrol(&form, {}));

    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, S("A")), S(" AND ADI IS NOT NULL\r\n"));
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, S("a")), QString());
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, S("B")),
              S(" AND GRUBU='Genel' \r\n AND TIPI=2\r\n AND YEDEK.BLKODU IN (2,3)\r\n"));
    EXPECT_EQ(rows(S("B")), QStringList({S("a'b")}));
    // The blank group: every control is asked, and each answers only for its own group.
    EXPECT_EQ(qo::FFormSQLKodAktar(nullptr, &form, {}), QString());
    EXPECT_EQ(asked, QStringList({S("A"), S("a"), S("B"), S("B"), S("")}));

    // Clearing one group leaves the other; controls in the frame are cleared with their group.
    a->SetText(S("keep"));
    qo::FFormTemizle(&form, S("B"));
    EXPECT_EQ(inFrame->Text(), QString());
    EXPECT_EQ(a->Text(), S("keep"));

    EXPECT_FALSE(qo::QoFiltreCompCustomized(a));
    a->F_Customized = true;
    EXPECT_TRUE(qo::QoFiltreCompCustomized(a));
    EXPECT_FALSE(qo::QoFiltreCompCustomized(grid));
}

#include "FilterBarTest.moc"
