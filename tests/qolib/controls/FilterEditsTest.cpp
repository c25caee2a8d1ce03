// The filter edits on their own: the conditions each control writes for its content, groups, the links
// between controls, keys and text following. The conditions against a database: FilterBarTest.cpp.

#include "QoFiltreEdit.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// ---------------------------------------------------------------- groups

TEST(FilterEdits, AControlAnswersOnlyARequestForExactlyItsOwnGroup)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = S("ADI");
    edit.F_FilterType = ftIsNull;
    TQoFiltreComboBox combo;
    combo.F_FieldName = S("GRUBU");
    combo.SetText(S("Muhasebe"));
    TQoFiltreLangCombo lang;
    lang.F_FieldName = S("TIPI");
    lang.Items().Assign({S("Hepsi"), S("Firebird")});
    lang.SetValuesText({S(""), S("2")});
    lang.SetItemIndex(1);
    TQoFiltreDateEdit date;
    date.F_FieldName = S("TARIH");
    date.F_FilterType = dftIsNull;
    TQoFiltreTimeEdit time;
    time.F_FieldName = S("SAAT");
    time.F_FilterType = dftIsNotNull;
    TQoFiltreCalcEdit calc;
    calc.F_FieldName = S("TUTAR");
    calc.F_FilterType = dftEmpty;

    const std::vector<std::pair<QObject*, const char*>> controls = {
        {&edit, " AND ADI IS NULL"},
        {&combo, " AND GRUBU='Muhasebe' "},
        {&lang, " AND TIPI IN(2)"},
        {&date, " AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP) IS NULL"},
        {&time, " AND #005SAAT#005 IS NOT NULL"},
        {&calc, " AND COALESCE(TUTAR,0)=0"},
    };
    for (const auto& [control, expected] : controls) {
        control->setProperty("F_FiltreGrubu", S("A"));
        auto code = [&](const QString& group) {
            QString result;
            EXPECT_TRUE(QMetaObject::invokeMethod(control, "GetFilterCode", Q_RETURN_ARG(QString, result),
                                                  Q_ARG(QString, QString()), Q_ARG(QString, group)));
            return result;
        };
        auto* service = qobject_cast<IQoFilterService*>(control);
        ASSERT_NE(service, nullptr) << control->metaObject()->className();
        EXPECT_EQ(code(S("A")), S(expected)) << control->metaObject()->className();
        EXPECT_NE(service->GetFilterCodeEx({}, S("A")), nullptr) << control->metaObject()->className();
        for (const char* other : {"B", "a", "", "A "}) {
            EXPECT_EQ(code(S(other)), QString()) << control->metaObject()->className() << " group " << other;
            EXPECT_EQ(service->GetFilterCodeEx({}, S(other)), nullptr) << control->metaObject()->className();
        }
    }
}

// ---------------------------------------------------------------- the text filter

TEST(FilterEdits, TextFilterWritesItsValuesOrItsReadySql)
{
    struct Row {
        const char* Text;
        const char* SqlCode;
        const char* Collate;
        const char* Expected;
        int Dialect = 0;
    };
    const Row rows[] = {
        {"abc", "", "", " AND ADI LIKE '%abc%' "},
        {"  abc  ", "", "", " AND ADI LIKE '%abc%' "},
        {"Muhasebe'", "", "", " AND ADI LIKE '%Muhasebe''%' "},
        {"x#004", "", "", " AND ADI LIKE '%x#'||'004%' "},
        {"x#004", "", "", " AND ADI LIKE '%x#'+'004%' ", 1},
        {"", "", "", ""},
        // Ready SQL: the text between the template's apostrophes is quoted.
        {"a'b", "AND ADI LIKE '%v%'", "", " AND ADI LIKE 'a''b%'"},
        {"a'b", "AND ADI LIKE '%V%'", "", " AND ADI LIKE 'a''b%'"},
        {" ab ", "AND ADI LIKE '%v%'", "", " AND ADI LIKE ' ab %'"},
        {"x", "AND ADI%c = '%v'", "PXW_TURK", " AND ADI COLLATE PXW_TURK = 'x'"},
        {"x", "AND ADI%C = '%v'", "X Y", " AND ADI = 'x'"},
        {"x", "AND ADI%c = '%v'", "", " AND ADI = 'x'"},
        {"x", "AND ADI%c = '%v'", "PXW; DROP", " AND ADI = 'x'"},
        // Outside apostrophes only a number goes in.
        {"12", "AND TIPI = %v", "", " AND TIPI = 12"},
        {" -1.5 ", "AND TUTAR > %v", "", " AND TUTAR > -1.5"},
        {"3 OR 1=1", "AND TIPI = %v", "", ""},
        {"1'", "AND (ADI = '%v' OR TIPI = %v)", "", ""},
        // A doubled apostrophe in the template stays inside its literal.
        {"z", "AND ADI = 'it''s %v'", "", " AND ADI = 'it''s z'"},
        // Ready SQL without a text: the text filter's own condition, which a blank text does not give.
        {"", "AND ADI LIKE '%v%'", "", ""},
    };
    for (const Row& r : rows) {
        TQoFiltreEdit edit;
        edit.F_FieldName = S("ADI");
        edit.F_FilterType = ftLike2;
        edit.F_SQLCode = S(r.SqlCode);
        edit.F_Collate = S(r.Collate);
        edit.DatabaseType = qint16(r.Dialect);
        edit.SetText(S(r.Text));
        EXPECT_EQ(edit.GetFilterCode({}, {}), S(r.Expected)) << r.Text << " | " << r.SqlCode << " | " << r.Collate;
    }
}

TEST(FilterEdits, TextFilterOnAWholeNumberFieldGivesNothingForTextThatIsNoNumber)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = S("TIPI");
    edit.F_FieldType = QoEdit::ftInteger;
    for (const char* pasted : {"3 OR 1=1", "3,x", "1;2", "0x1"}) {
        edit.SetText(S(pasted));
        EXPECT_EQ(edit.GetFilterCode({}, {}), QString()) << pasted;
    }
    edit.SetText(S("3, 4"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), S(" AND (TIPI=3 OR TIPI=4)"));
    edit.F_FilterType = ftLike1;
    edit.SetText(S("3'"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), S(" AND TIPI LIKE '3''%'"));
    // A field named in the request takes the place of F_FieldName.
    edit.F_FilterType = ftEsit;
    edit.SetText(S("5"));
    EXPECT_EQ(edit.GetFilterCode(S("YEDEK.TIPI"), {}), S(" AND YEDEK.TIPI=5"));
}

TEST(FilterEdits, WholeNumberFilterRefusesLettersAndItsSeparatorFromTheKeyboard)
{
    TForm form;
    new QVBoxLayout(&form);
    auto* edit = new TQoFiltreEdit(&form);
    form.layout()->addWidget(edit);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    QString seen;
    edit->OnKeyPress = [&seen](QObject*, QChar& Key) { seen += Key; };

    QTest::keyClicks(edit, S("a1,b2"));
    EXPECT_EQ(edit->Text(), S("a1,b2")); // a text field takes everything
    edit->SetText({});
    edit->F_FieldType = QoEdit::ftInteger;
    seen.clear();
    QTest::keyClicks(edit, S("a1,b2;-3 "));
    EXPECT_EQ(edit->Text(), S("123"));
    EXPECT_EQ(seen, S("a1,b2;-3 ")); // the user's handler still sees every key
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), S("12"));
}

TEST(FilterEdits, TextFilterKeepsLineBreaksSetByCodeAndDropsPastedOnes)
{
    TQoFiltreEdit edit;
    edit.SetText(S("a\r\nb"));
    EXPECT_EQ(edit.Text(), S("a\r\nb"));
    edit.SetText({});
    edit.PasteText(S("c\r\nd"));
    EXPECT_EQ(edit.Text(), S("cd"));
}

TEST(FilterEdits, SyncEditFollowsEveryChangeAndItsRemovalLeavesTheFilterWorkingAlone)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = S("ADI");
    auto* sync = new TQoFiltreEdit;
    edit.SetSyncEdit(sync);
    for (const char* text : {"a", "ab", "", "x,y"}) {
        edit.SetText(S(text));
        EXPECT_EQ(sync->Text(), S(text));
    }
    EXPECT_EQ(edit.property("SyncEdit").value<TQoFiltreEdit*>(), sync);
    delete sync;
    EXPECT_EQ(edit.SyncEdit(), nullptr);
    edit.SetText(S("z"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), S(" AND ADI='z' "));
}

TEST(FilterEdits, TextFilterCriteria)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = S("ADI");
    edit.F_FilterType = ftLike2;
    edit.SetText(S("a,b"));
    auto c = edit.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FieldName, S("ADI"));
    EXPECT_EQ(c->CompOperator, afcoLike2);
    EXPECT_EQ(c->Values, QStringList({S("a"), S("b")}));
    edit.F_SQLCode = S("ADI LIKE '%V%'");
    edit.SetText(S("ISTANBUL"));
    c = edit.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->FieldName, QString());
    EXPECT_EQ(c->Values, QStringList({S("ADI LIKE 'ıstanbul%'")}));
}

// ---------------------------------------------------------------- combos

TEST(FilterEdits, ComboFilterWritesItsTextOrTheReadySqlOfItsItem)
{
    TQoFiltreComboBox combo;
    combo.F_FieldName = S("GRUBU");
    combo.Items().Assign({S("a"), S("b'c")});
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetFilterCode({}, {}), S(" AND GRUBU='b''c' "));
    combo.SetText(S(" "));
    EXPECT_EQ(combo.GetFilterCode({}, {}), QString());

    combo.F_SQLCode = true;
    combo.SetValuesText({S("TIPI IN (1,2)")});
    combo.SetItemIndex(0);
    EXPECT_EQ(combo.GetFilterCode({}, {}), S(" AND TIPI IN (1,2)"));
    auto c = combo.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->Values, QStringList({S("TIPI IN (1,2)")}));
    // An item without a Values entry gives no condition (and no error) ...
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetFilterCode({}, {}), QString());
    // ... while the criterion reads the entry and meets the list's index error.
    EXPECT_THROW(combo.GetFilterCodeEx({}, {}), Exception);
    combo.SetItemIndex(-1);
    EXPECT_EQ(combo.GetFilterCode({}, {}), QString());
    EXPECT_EQ(combo.GetFilterCodeEx({}, {}), nullptr);
}

TEST(FilterEdits, ValueListComboComparesTheChosenValue)
{
    struct Row {
        TDateFilterType Type;
        const char* Value;
        const char* Expected;
    };
    const Row rows[] = {
        {dftEsit, "2", " AND TIPI IN(2)"},
        {dftEsit, "1,2", " AND TIPI IN(1,2)"},
        {dftKucuk, "2", " AND TIPI<2"},
        {dftBuyuk, "2", " AND TIPI>2"},
        {dftEsitDegil, "2", " AND TIPI<>2"},
        {dftKucukEsit, "2", " AND TIPI<=2"},
        {dftBuyukEsit, "2", " AND TIPI>=2"},
        {dftIsNull, "2", " AND TIPI IS NULL"},
        {dftIsNotNull, "2", " AND TIPI IS NOT NULL"},
        {dftEmpty, "2", ""},   // no comparison: no condition
        {dftIsNull, " ", ""},  // the null tests also need a value
        {dftEsit, "", ""},     // "Hepsi"
    };
    for (const Row& r : rows) {
        TQoFiltreLangCombo lang;
        lang.F_FieldName = S("TIPI");
        lang.F_FilterType = r.Type;
        lang.Items().Assign({S("Hepsi"), S("Firebird")});
        lang.SetValuesText({S(""), S(r.Value)});
        lang.SetItemIndex(1);
        EXPECT_EQ(lang.GetFilterCode({}, {}), S(r.Expected)) << int(r.Type) << " " << r.Value;
    }
}

TEST(FilterEdits, ValueListWithoutAFieldGivesNoConditionWhateverIsChosen)
{
    TQoFiltreLangCombo sort;
    sort.Items().BeginUpdate();
    sort.Items().Assign({S("Adı"), S("Grubu"), S("")});
    sort.Items().EndUpdate();
    sort.SetValuesText({S("ADI"), S("GRUBU"), S("TIPI")});
    for (int i = -1; i < 3; ++i) {
        sort.SetItemIndex(i);
        EXPECT_EQ(sort.GetFilterCode({}, {}), QString()) << i;
        EXPECT_EQ(sort.GetFilterCodeEx({}, {}), nullptr) << i;
    }
    // As a plain value list it still reads and chooses values.
    sort.SetItemIndex(1);
    EXPECT_EQ(sort.GetValue(), S("GRUBU"));
    sort.SetValue(S("adi"), 2);
    EXPECT_EQ(sort.ItemIndex(), 0);
    sort.SetValue(S("NONE"), 2);
    EXPECT_EQ(sort.ItemIndex(), 2);
    sort.SetValue(S("NONE"), -1);
    EXPECT_EQ(sort.ItemIndex(), 2);
    // An item without a text gives no condition even with a field.
    sort.F_FieldName = S("X");
    EXPECT_EQ(sort.GetFilterCode({}, {}), QString());
}

// ---------------------------------------------------------------- date, time and number

TEST(FilterEdits, DateTimeAndNumberFiltersWriteTheirConditions)
{
    const double march5 = EncodeDate(2024, 3, 5);
    const double nineOhFive = EncodeTime(9, 5, 0, 0);
    struct Row {
        const char* Name;
        TDateFilterType Type;
        TFiltreDateType Kind;
        int Dialect;
        double Date;     // 0: none
        double Time;     // 1.0: none
        bool Linked;     // the time edit is linked to the date edit
        const char* DateCode;
        const char* TimeCode;
    };
    const Row rows[] = {
        {"date alone", dftBuyukEsit, dtTimeStamp, 0, march5, 1.0, false,
         " AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)>='5.Mar.2024'", ""},
        {"date alone, SQL Server", dftEsit, dtTimeStamp, 1, march5, 1.0, false,
         " AND DATEADD(DAY,DATEDIFF(DAY,0,TARIH),0)='5.Mar.2024'", ""},
        {"date of a date field", dftKucuk, dtDateOrTime, 0, march5, 1.0, false, " AND TARIH<'5.Mar.2024'", ""},
        {"another database type", dftEsit, dtTimeStamp, 7, march5, 1.0, false, " AND TARIH='5.Mar.2024'", ""},
        {"date and linked time", dftBuyukEsit, dtTimeStamp, 0, march5, nineOhFive, true,
         " AND TARIH >='5.Mar.2024 9.5.0'", ""},
        {"date and linked time, SQL Server", dftKucukEsit, dtTimeStamp, 1, march5, nineOhFive, true,
         " AND TARIH <='5.Mar.2024 9:5:0'", ""},
        {"empty date, linked time", dftEsit, dtTimeStamp, 0, 0, nineOhFive, true, "", ""},
        {"linked, no time", dftEsitDegil, dtTimeStamp, 0, march5, 1.0, true,
         " AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)<>'5.Mar.2024'", ""},
        {"time alone", dftEsit, dtTimeStamp, 0, 0, nineOhFive, false, "", " AND #005SAAT#005='9.5.0'"},
        {"time of a time field", dftEsit, dtDateOrTime, 0, 0, nineOhFive, false, "", " AND SAAT='9.5.0'"},
        {"time alone, SQL Server", dftBuyuk, dtTimeStamp, 1, 0, nineOhFive, false, "", " AND #005SAAT#005>'9:5:0'"},
        {"nothing", dftEsit, dtTimeStamp, 0, 0, 1.0, false, "", ""},
        {"null tests need no value", dftIsNull, dtTimeStamp, 0, 0, 1.0, false,
         " AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP) IS NULL", " AND #005SAAT#005 IS NULL"},
        {"empty test", dftEmpty, dtDateOrTime, 0, 0, 1.0, false, " AND COALESCE(TARIH,0)=0", " AND COALESCE(SAAT,0)=0"},
        {"linked null test", dftIsNotNull, dtTimeStamp, 0, 0, nineOhFive, true, " AND TARIH IS NOT NULL", ""},
    };
    for (const Row& r : rows) {
        TQoFiltreDateEdit date;
        date.F_FieldName = S("TARIH");
        date.F_FilterType = r.Type;
        date.F_FieldType = r.Kind;
        date.DatabaseType = qint16(r.Dialect);
        date.SetDate(r.Date);
        TQoFiltreTimeEdit time;
        time.F_FieldName = S("SAAT");
        time.F_FilterType = r.Type;
        time.F_FieldType = r.Kind;
        time.DatabaseType = qint16(r.Dialect);
        time.SetTime(r.Time);
        if (r.Linked) {
            date.SetF_QoFltTimeEdit(&time);
            time.SetF_QoFltDateEdit(&date);
        }
        EXPECT_EQ(date.GetFilterCode({}, {}), S(r.DateCode)) << r.Name;
        EXPECT_EQ(time.GetFilterCode({}, {}), S(r.TimeCode)) << r.Name;
    }
    // A field that casts itself is not marked.
    TQoFiltreTimeEdit time;
    time.F_FieldName = S("CAST(SAAT AS TIME)");
    time.SetTime(nineOhFive);
    EXPECT_EQ(time.GetFilterCode({}, {}), S(" AND CAST(SAAT AS TIME)='9.5.0'"));
}

TEST(FilterEdits, NumberFilterWritesItsValueAsSqlNumberText)
{
    struct Row {
        TDateFilterType Type;
        double Value;
        const char* Expected;
    };
    const Row rows[] = {
        {dftBuyuk, 12.5, " AND TUTAR>12.5"},
        {dftEsit, -3, " AND TUTAR=-3"},
        {dftKucukEsit, 0.25, " AND TUTAR<=0.25"},
        {dftEsit, 0, ""},
        {dftEmpty, 0, " AND COALESCE(TUTAR,0)=0"},
        {dftIsNull, 5, " AND TUTAR IS NULL"},
        {dftIsNotNull, 0, " AND TUTAR IS NOT NULL"},
    };
    for (const Row& r : rows) {
        TQoFiltreCalcEdit calc;
        calc.F_FieldName = S("TUTAR");
        calc.F_FilterType = r.Type;
        calc.SetValue(r.Value);
        EXPECT_EQ(calc.GetFilterCode({}, {}), S(r.Expected)) << int(r.Type) << " " << r.Value;
    }
    TQoFiltreCalcEdit calc;
    calc.F_FilterType = dftBuyukEsit;
    EXPECT_EQ(calc.FiltreKoduBul(S("4")), S(">=4"));
    calc.F_FilterType = dftIsNull;
    EXPECT_EQ(calc.FiltreKoduBul(S("4")), QString());
}

TEST(FilterEdits, RemovingALinkedDateOrTimeEditClearsTheLinkAndTheOtherWorksAlone)
{
    const double march5 = EncodeDate(2024, 3, 5);
    TQoFiltreDateEdit date;
    date.F_FieldName = S("TARIH");
    date.SetDate(march5);
    auto* time = new TQoFiltreTimeEdit;
    time->F_FieldName = S("SAAT");
    time->SetTime(EncodeTime(9, 5, 0, 0));
    date.SetF_QoFltTimeEdit(time);
    time->SetF_QoFltDateEdit(&date);
    EXPECT_EQ(date.GetFilterCode({}, {}), S(" AND TARIH ='5.Mar.2024 9.5.0'"));
    delete time;
    EXPECT_EQ(date.F_QoFltTimeEdit(), nullptr);
    EXPECT_EQ(date.GetFilterCode({}, {}), S(" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Mar.2024'"));

    TQoFiltreTimeEdit other;
    other.F_FieldName = S("SAAT");
    other.SetTime(EncodeTime(9, 5, 0, 0));
    auto* linked = new TQoFiltreDateEdit;
    other.SetF_QoFltDateEdit(linked);
    EXPECT_EQ(other.GetFilterCode({}, {}), QString());
    delete linked;
    EXPECT_EQ(other.F_QoFltDateEdit(), nullptr);
    EXPECT_EQ(other.GetFilterCode({}, {}), S(" AND #005SAAT#005='9.5.0'"));
}

TEST(FilterEdits, DateEditHoldsZeroForNoDateAndShowsItBlank)
{
    TQoFiltreDateEdit date;
    EXPECT_EQ(date.Date(), 0.0);
    EXPECT_EQ(date.text().trimmed(), QString());
    date.SetDate(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
    EXPECT_EQ(date.Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(date.text(), S("05.03.2024"));
    EXPECT_TRUE(date.calendarPopup());
    date.setProperty("Date", 0.0);
    EXPECT_EQ(date.Date(), 0.0);
    EXPECT_EQ(date.text().trimmed(), QString());
}

TEST(FilterEdits, DateAndTimeCriteriaCarryTheConditionWithoutItsAnd)
{
    TQoFiltreDateEdit date;
    date.F_FieldName = S("TARIH");
    EXPECT_EQ(date.GetFilterCodeEx({}, {}), nullptr);
    date.SetDate(EncodeDate(2024, 3, 5));
    auto c = date.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->Values, QStringList({S(" CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Mar.2024'")}));
}

TEST(FilterEdits, CustomFilterAsksItsHandlerForEveryGroup)
{
    TQoFiltreCustom custom;
    EXPECT_EQ(custom.GetFilterCode(S("A")), QString());
    QStringList asked;
    custom.FilterEvent = [&asked](const QString& group, QString& result) {
        asked << group;
        EXPECT_EQ(result, QString());
        result = S(" AND GRUP_") + group + S("=1");
    };
    EXPECT_EQ(custom.GetFilterCode(S("A")), S(" AND GRUP_A=1"));
    EXPECT_EQ(custom.GetFilterCode(S("")), S(" AND GRUP_=1"));
    EXPECT_EQ(asked, QStringList({S("A"), S("")}));
}

TEST(FilterEdits, PublishedSettingsAreReadAndWrittenByName)
{
    TQoFiltreEdit edit;
    EXPECT_TRUE(edit.setProperty("F_FilterType", int(ftLike2)));
    EXPECT_EQ(edit.F_FilterType, ftLike2);
    EXPECT_TRUE(edit.setProperty("F_Ayirac", QChar(u';')));
    EXPECT_EQ(edit.F_Ayirac, QChar(u';'));
    EXPECT_TRUE(edit.setProperty("F_FieldType", int(QoEdit::ftInteger)));
    EXPECT_EQ(edit.F_FieldType, QoEdit::ftInteger);
    EXPECT_TRUE(edit.setProperty("DatabaseType", 1));
    EXPECT_EQ(edit.DatabaseType, 1);
    EXPECT_EQ(edit.property("About").toString(), S("s1.03"));
    EXPECT_FALSE(edit.ShowButton());
    TQoFiltreDateEdit date;
    EXPECT_TRUE(date.setProperty("F_FieldType", int(dtDateOrTime)));
    EXPECT_EQ(date.F_FieldType, dtDateOrTime);
    EXPECT_EQ(date.property("About").toString(), S("s1.02"));
    EXPECT_EQ(QString::fromLatin1(IID_IQoFilterService), S("{3841D802-C5BD-4B4E-8B74-DAA0D20D11DE}"));
}
