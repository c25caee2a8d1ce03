// The filter edits on their own: the conditions each control writes for its content, groups, the links
// between controls, keys and text following. The conditions against a database: FilterBarTest.cpp.

#include "QoFiltreEdit.h"
#include "QoFiltreEditBuilder.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString filterEditsText(const char* text)
{
    return QString::fromUtf8(text);
}

// One control of class T on a form shown offscreen (keys and popups need a window).
template <class T>
struct OnShownForm {
    TForm form;
    T* control = new T(&form);
    OnShownForm()
    {
        new QVBoxLayout(&form);
        form.layout()->addWidget(control);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

} // namespace

// ---------------------------------------------------------------- groups

TEST(FilterEdits, AControlAnswersOnlyARequestForExactlyItsOwnGroup)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = filterEditsText("ADI");
    edit.F_FilterType = ftIsNull;
    TQoFiltreComboBox combo;
    combo.F_FieldName = filterEditsText("GRUBU");
    combo.SetText(filterEditsText("Muhasebe"));
    TQoFiltreLangCombo lang;
    lang.F_FieldName = filterEditsText("TIPI");
    lang.Items().Assign({filterEditsText("Hepsi"), filterEditsText("Firebird")});
    lang.SetValuesText({filterEditsText(""), filterEditsText("2")});
    lang.SetItemIndex(1);
    TQoFiltreDateEdit date;
    date.F_FieldName = filterEditsText("TARIH");
    date.F_FilterType = dftIsNull;
    TQoFiltreTimeEdit time;
    time.F_FieldName = filterEditsText("SAAT");
    time.F_FilterType = dftIsNotNull;
    TQoFiltreCalcEdit calc;
    calc.F_FieldName = filterEditsText("TUTAR");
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
        control->setProperty("F_FiltreGrubu", filterEditsText("A"));
        auto code = [control = control](const QString& group) {
            QString result;
            EXPECT_TRUE(QMetaObject::invokeMethod(control, "GetFilterCode", Q_RETURN_ARG(QString, result),
                                                  Q_ARG(QString, QString()), Q_ARG(QString, group)));
            return result;
        };
        auto* service = qobject_cast<IQoFilterService*>(control);
        ASSERT_NE(service, nullptr) << control->metaObject()->className();
        EXPECT_EQ(code(filterEditsText("A")), filterEditsText(expected)) << control->metaObject()->className();
        EXPECT_NE(service->GetFilterCodeEx({}, filterEditsText("A")), nullptr) << control->metaObject()->className();
        for (const char* other : {"B", "a", "", "A "}) {
            EXPECT_EQ(code(filterEditsText(other)), QString()) << control->metaObject()->className() << " group " << other;
            EXPECT_EQ(service->GetFilterCodeEx({}, filterEditsText(other)), nullptr) << control->metaObject()->className();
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
        edit.F_FieldName = filterEditsText("ADI");
        edit.F_FilterType = ftLike2;
        edit.F_SQLCode = filterEditsText(r.SqlCode);
        edit.F_Collate = filterEditsText(r.Collate);
        edit.DatabaseType = qint16(r.Dialect);
        edit.SetText(filterEditsText(r.Text));
        EXPECT_EQ(edit.GetFilterCode({}, {}), filterEditsText(r.Expected)) << r.Text << " | " << r.SqlCode << " | " << r.Collate;
    }
}

TEST(FilterEdits, TextFilterOnAWholeNumberFieldGivesNothingForTextThatIsNoNumber)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = filterEditsText("TIPI");
    edit.F_FieldType = QoEdit::ftInteger;
    for (const char* pasted : {"3 OR 1=1", "3,x", "1;2", "0x1"}) {
        edit.SetText(filterEditsText(pasted));
        EXPECT_EQ(edit.GetFilterCode({}, {}), QString()) << pasted;
    }
    edit.SetText(filterEditsText("3, 4"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), filterEditsText(" AND (TIPI=3 OR TIPI=4)"));
    edit.F_FilterType = ftLike1;
    edit.SetText(filterEditsText("3'"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), filterEditsText(" AND TIPI LIKE '3''%'"));
    // A field named in the request takes the place of F_FieldName.
    edit.F_FilterType = ftEsit;
    edit.SetText(filterEditsText("5"));
    EXPECT_EQ(edit.GetFilterCode(filterEditsText("YEDEK.TIPI"), {}), filterEditsText(" AND YEDEK.TIPI=5"));
}

TEST(FilterEdits, WholeNumberFilterRefusesLettersAndItsSeparatorFromTheKeyboard)
{
    OnShownForm<TQoFiltreEdit> shown;
    TQoFiltreEdit* edit = shown.control;
    edit->setFocus();
    QString seen;
    edit->OnKeyPress = [&seen](QObject*, QChar& Key) { seen += Key; };

    QTest::keyClicks(edit, filterEditsText("a1,b2"));
    EXPECT_EQ(edit->Text(), filterEditsText("a1,b2")); // a text field takes everything
    edit->SetText({});
    edit->F_FieldType = QoEdit::ftInteger;
    seen.clear();
    QTest::keyClicks(edit, filterEditsText("a1,b2;-3 "));
    EXPECT_EQ(edit->Text(), filterEditsText("123"));
    EXPECT_EQ(seen, filterEditsText("a1,b2;-3 ")); // the user's handler still sees every key
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), filterEditsText("12"));
}

TEST(FilterEdits, TextFilterKeepsLineBreaksSetByCodeAndDropsPastedOnes)
{
    TQoFiltreEdit edit;
    edit.SetText(filterEditsText("a\r\nb"));
    EXPECT_EQ(edit.Text(), filterEditsText("a\r\nb"));
    edit.SetText({});
    edit.PasteText(filterEditsText("c\r\nd"));
    EXPECT_EQ(edit.Text(), filterEditsText("cd"));
}

TEST(FilterEdits, SyncEditFollowsEveryChangeAndItsRemovalLeavesTheFilterWorkingAlone)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = filterEditsText("ADI");
    auto* sync = new TQoFiltreEdit;
    edit.SetSyncEdit(sync);
    for (const char* text : {"a", "ab", "", "x,y"}) {
        edit.SetText(filterEditsText(text));
        EXPECT_EQ(sync->Text(), filterEditsText(text));
    }
    EXPECT_EQ(edit.property("SyncEdit").value<TQoFiltreEdit*>(), sync);
    delete sync;
    EXPECT_EQ(edit.SyncEdit(), nullptr);
    edit.SetText(filterEditsText("z"));
    EXPECT_EQ(edit.GetFilterCode({}, {}), filterEditsText(" AND ADI='z' "));
}

TEST(FilterEdits, TextFilterCriteria)
{
    TQoFiltreEdit edit;
    edit.F_FieldName = filterEditsText("ADI");
    edit.F_FilterType = ftLike2;
    edit.SetText(filterEditsText("a,b"));
    auto c = edit.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->FieldName, filterEditsText("ADI"));
    EXPECT_EQ(c->CompOperator, afcoLike2);
    EXPECT_EQ(c->Values, QStringList({filterEditsText("a"), filterEditsText("b")}));
    edit.F_SQLCode = filterEditsText("ADI LIKE '%V%'");
    edit.SetText(filterEditsText("ISTANBUL"));
    c = edit.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->FieldName, QString());
    EXPECT_EQ(c->Values, QStringList({filterEditsText("ADI LIKE 'ıstanbul%'")}));
}

// ---------------------------------------------------------------- combos

TEST(FilterEdits, ComboFilterWritesItsTextOrTheReadySqlOfItsItem)
{
    TQoFiltreComboBox combo;
    combo.F_FieldName = filterEditsText("GRUBU");
    combo.Items().Assign({filterEditsText("a"), filterEditsText("b'c")});
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.GetFilterCode({}, {}), filterEditsText(" AND GRUBU='b''c' "));
    combo.SetText(filterEditsText(" "));
    EXPECT_EQ(combo.GetFilterCode({}, {}), QString());

    combo.F_SQLCode = true;
    combo.SetValuesText({filterEditsText("TIPI IN (1,2)")});
    combo.SetItemIndex(0);
    EXPECT_EQ(combo.GetFilterCode({}, {}), filterEditsText(" AND TIPI IN (1,2)"));
    auto c = combo.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->Values, QStringList({filterEditsText("TIPI IN (1,2)")}));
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
        lang.F_FieldName = filterEditsText("TIPI");
        lang.F_FilterType = r.Type;
        lang.Items().Assign({filterEditsText("Hepsi"), filterEditsText("Firebird")});
        lang.SetValuesText({filterEditsText(""), filterEditsText(r.Value)});
        lang.SetItemIndex(1);
        EXPECT_EQ(lang.GetFilterCode({}, {}), filterEditsText(r.Expected)) << int(r.Type) << " " << r.Value;
    }
}

TEST(FilterEdits, ValueListWithoutAFieldGivesNoConditionWhateverIsChosen)
{
    TQoFiltreLangCombo sort;
    sort.Items().BeginUpdate();
    sort.Items().Assign({filterEditsText("Adı"), filterEditsText("Grubu"), filterEditsText("")});
    sort.Items().EndUpdate();
    sort.SetValuesText({filterEditsText("ADI"), filterEditsText("GRUBU"), filterEditsText("TIPI")});
    for (int i = -1; i < 3; ++i) {
        sort.SetItemIndex(i);
        EXPECT_EQ(sort.GetFilterCode({}, {}), QString()) << i;
        EXPECT_EQ(sort.GetFilterCodeEx({}, {}), nullptr) << i;
    }
    // As a plain value list it still reads and chooses values.
    sort.SetItemIndex(1);
    EXPECT_EQ(sort.GetValue(), filterEditsText("GRUBU"));
    sort.SetValue(filterEditsText("adi"), 2);
    EXPECT_EQ(sort.ItemIndex(), 0);
    sort.SetValue(filterEditsText("NONE"), 2);
    EXPECT_EQ(sort.ItemIndex(), 2);
    sort.SetValue(filterEditsText("NONE"), -1);
    EXPECT_EQ(sort.ItemIndex(), 2);
    // An item without a text gives no condition even with a field.
    sort.F_FieldName = filterEditsText("X");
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
        date.F_FieldName = filterEditsText("TARIH");
        date.F_FilterType = r.Type;
        date.F_FieldType = r.Kind;
        date.DatabaseType = qint16(r.Dialect);
        date.SetDate(r.Date);
        TQoFiltreTimeEdit time;
        time.F_FieldName = filterEditsText("SAAT");
        time.F_FilterType = r.Type;
        time.F_FieldType = r.Kind;
        time.DatabaseType = qint16(r.Dialect);
        time.SetTime(r.Time);
        if (r.Linked) {
            date.SetF_QoFltTimeEdit(&time);
            time.SetF_QoFltDateEdit(&date);
        }
        EXPECT_EQ(date.GetFilterCode({}, {}), filterEditsText(r.DateCode)) << r.Name;
        EXPECT_EQ(time.GetFilterCode({}, {}), filterEditsText(r.TimeCode)) << r.Name;
    }
    // A field that casts itself is not marked.
    TQoFiltreTimeEdit time;
    time.F_FieldName = filterEditsText("CAST(SAAT AS TIME)");
    time.SetTime(nineOhFive);
    EXPECT_EQ(time.GetFilterCode({}, {}), filterEditsText(" AND CAST(SAAT AS TIME)='9.5.0'"));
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
        calc.F_FieldName = filterEditsText("TUTAR");
        calc.F_FilterType = r.Type;
        calc.SetValue(r.Value);
        EXPECT_EQ(calc.GetFilterCode({}, {}), filterEditsText(r.Expected)) << int(r.Type) << " " << r.Value;
    }
    TQoFiltreCalcEdit calc;
    calc.F_FilterType = dftBuyukEsit;
    EXPECT_EQ(calc.FiltreKoduBul(filterEditsText("4")), filterEditsText(">=4"));
    calc.F_FilterType = dftIsNull;
    EXPECT_EQ(calc.FiltreKoduBul(filterEditsText("4")), QString());
}

TEST(FilterEdits, RemovingALinkedDateOrTimeEditClearsTheLinkAndTheOtherWorksAlone)
{
    const double march5 = EncodeDate(2024, 3, 5);
    TQoFiltreDateEdit date;
    date.F_FieldName = filterEditsText("TARIH");
    date.SetDate(march5);
    auto* time = new TQoFiltreTimeEdit;
    time->F_FieldName = filterEditsText("SAAT");
    time->SetTime(EncodeTime(9, 5, 0, 0));
    date.SetF_QoFltTimeEdit(time);
    time->SetF_QoFltDateEdit(&date);
    EXPECT_EQ(date.GetFilterCode({}, {}), filterEditsText(" AND TARIH ='5.Mar.2024 9.5.0'"));
    delete time;
    EXPECT_EQ(date.F_QoFltTimeEdit(), nullptr);
    EXPECT_EQ(date.GetFilterCode({}, {}), filterEditsText(" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Mar.2024'"));

    TQoFiltreTimeEdit other;
    other.F_FieldName = filterEditsText("SAAT");
    other.SetTime(EncodeTime(9, 5, 0, 0));
    auto* linked = new TQoFiltreDateEdit;
    other.SetF_QoFltDateEdit(linked);
    EXPECT_EQ(other.GetFilterCode({}, {}), QString());
    delete linked;
    EXPECT_EQ(other.F_QoFltDateEdit(), nullptr);
    EXPECT_EQ(other.GetFilterCode({}, {}), filterEditsText(" AND #005SAAT#005='9.5.0'"));
}

TEST(FilterEdits, DateEditHoldsZeroForNoDateAndShowsItBlank)
{
    TQoFiltreDateEdit date;
    // Blank: only the separators of the date mask show.
    const QString blank = filterEditsText("  .  .    ");
    EXPECT_EQ(date.Date(), 0.0);
    EXPECT_EQ(date.displayText(), blank);
    date.SetDate(EncodeDateTime(2024, 3, 5, 14, 0, 0, 0));
    EXPECT_EQ(date.Date(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(date.text(), filterEditsText("05.03.2024"));
    EXPECT_EQ(date.displayText(), filterEditsText("05.03.2024"));
    EXPECT_TRUE(date.calendarPopup());
    date.setProperty("Date", 0.0);
    EXPECT_EQ(date.Date(), 0.0);
    EXPECT_EQ(date.displayText(), blank);
}

TEST(FilterEdits, AnEmptyDateEditOpensItsCalendarOnTheCurrentMonth)
{
    OnShownForm<TQoFiltreDateEdit> shown;
    TQoFiltreDateEdit* date = shown.control;
    const QDate today = QDate::currentDate();
    // The arrow: the edit's drop-down button at its right side.
    QAbstractButton* arrow = date->Button();
    ASSERT_TRUE(arrow->isVisible());
    ASSERT_GE(arrow->x(), date->width() - arrow->width() - 4);
    QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(arrow->width() - 4, arrow->height() / 2));
    QCalendarWidget* calendar = date->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    calendar->window()->close();
    // A set date opens its own month.
    date->SetDate(EncodeDate(2020, 7, 9));
    QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(arrow->width() - 4, arrow->height() / 2));
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2020);
    EXPECT_EQ(calendar->monthShown(), 7);
    calendar->window()->close();
}

TEST(FilterEdits, ADayTypedIntoTheDateFilterFiltersOnThatDayOfTheCurrentMonth)
{
    OnShownForm<TQoFiltreDateEdit> shown;
    TQoFiltreDateEdit* date = shown.control;
    date->F_FieldName = filterEditsText("TARIH");
    date->setFocus();
    QTest::keyClicks(date, filterEditsText("7"));
    EXPECT_EQ(date->Date(), 0.0);
    EXPECT_THROW(date->GetFilterCode({}, {}), EConvertError) << "a partly typed date is no filter of its own";
    QTest::keyClick(date, Qt::Key_Return);
    const TDateTime expected = EncodeDate(date->GecerliYil, date->GecerliAy, 7);
    EXPECT_EQ(date->Date(), expected);
    EXPECT_EQ(date->GetFilterCode({}, {}),
              filterEditsText(" AND CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='") + FilterDateText(expected) + u'\'');
}

TEST(FilterEdits, DateAndTimeCriteriaCarryTheConditionWithoutItsAnd)
{
    TQoFiltreDateEdit date;
    date.F_FieldName = filterEditsText("TARIH");
    EXPECT_EQ(date.GetFilterCodeEx({}, {}), nullptr);
    date.SetDate(EncodeDate(2024, 3, 5));
    auto c = date.GetFilterCodeEx({}, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompOperator, afcoSQLCode);
    EXPECT_EQ(c->Values, QStringList({filterEditsText(" CAST(CAST(TARIH AS DATE) AS TIMESTAMP)='5.Mar.2024'")}));
}

TEST(FilterEdits, CustomFilterAsksItsHandlerForEveryGroup)
{
    TQoFiltreCustom custom;
    EXPECT_EQ(custom.GetFilterCode(filterEditsText("A")), QString());
    QStringList asked;
    custom.FilterEvent = [&asked](const QString& group, QString& result) {
        asked << group;
        EXPECT_EQ(result, QString());
        result = filterEditsText(" AND GRUP_") + group + filterEditsText("=1");
    };
    EXPECT_EQ(custom.GetFilterCode(filterEditsText("A")), filterEditsText(" AND GRUP_A=1"));
    EXPECT_EQ(custom.GetFilterCode(filterEditsText("")), filterEditsText(" AND GRUP_=1"));
    EXPECT_EQ(asked, QStringList({filterEditsText("A"), filterEditsText("")}));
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
    EXPECT_EQ(edit.property("About").toString(), filterEditsText("s1.03"));
    EXPECT_FALSE(edit.ShowButton());
    TQoFiltreDateEdit date;
    EXPECT_TRUE(date.setProperty("F_FieldType", int(dtDateOrTime)));
    EXPECT_EQ(date.F_FieldType, dtDateOrTime);
    EXPECT_EQ(date.property("About").toString(), filterEditsText("s1.02"));
    EXPECT_EQ(QString::fromLatin1(IID_IQoFilterService), filterEditsText("{3841D802-C5BD-4B4E-8B74-DAA0D20D11DE}"));
}
